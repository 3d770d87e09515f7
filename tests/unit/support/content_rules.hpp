#pragma once
#include <regex.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace tessvane::testing {

// A content rule list read as WebKit reads it for a top-frame document: the last
// rule whose url-filter matches the address decides, "ignore-previous-rules"
// lifting the blocks before it. A filter is matched without regard to letter case
// unless its rule says it is case-sensitive, as in WebKit, by the C library's
// extended regular expressions: for the constructs WebKit accepts (no alternation,
// no counted repetition) they mean what WebKit's do, and they match in time and
// memory that do not grow with the depth of a repetition.
class ContentRules {
 public:
  explicit ContentRules(const std::string& rule_list) {
    for (const auto& rule : nlohmann::json::parse(rule_list)) {
      const auto& trigger = rule["trigger"];
      const auto filter = trigger["url-filter"].get<std::string>();
      const bool case_sensitive = trigger.value("url-filter-is-case-sensitive", false);
      auto compiled = std::unique_ptr<regex_t, Free>(new regex_t);
      if (regcomp(compiled.get(), filter.c_str(), REG_EXTENDED | REG_NOSUB | (case_sensitive ? 0 : REG_ICASE)) != 0)
        throw std::invalid_argument("a url-filter the reader cannot compile: " + filter);
      rules_.push_back({std::move(compiled), rule["action"]["type"] == "block"});
    }
  }

  bool blocks(const std::string& address) const {
    bool block = false;
    for (const auto& rule : rules_)
      if (regexec(rule.filter.get(), address.c_str(), 0, nullptr, 0) == 0) block = rule.block;
    return block;
  }

 private:
  struct Free {
    void operator()(regex_t* compiled) const {
      regfree(compiled);
      delete compiled;
    }
  };
  struct Rule {
    std::unique_ptr<regex_t, Free> filter;
    bool block;
  };
  std::vector<Rule> rules_;
};

}  // namespace tessvane::testing
