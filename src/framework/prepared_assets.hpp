#pragma once
#include <chrono>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "framework/asset_protocol.hpp"

namespace tessvane::framework {

// Files decompressed ahead of their requests. When a page is served, the files its
// markup loads are decoded at once, on threads of their own, while the page is still
// on its way and being read: the editor component is megabytes, and its request comes
// only once the page has started. A request takes its file's answer, once; an answer
// no request took is dropped after `kept_for`.
class PreparedAssets {
 public:
  // Long enough for any page to ask for what it loads; an answer older than this was
  // for a page that went away first, or that had the file already.
  static constexpr std::chrono::seconds kept_for{30};

  // Starts decoding ASSET unless it is already under way.
  void prepare(const ResolvedAsset& asset);
  // Prepares each embedded file that the page HTML links; says whether there was any.
  bool prepare_links_of(const Assets& assets, std::string_view html);
  // The answer prepared for KEY, waited for if still being decoded; nothing when none
  // was prepared (or it was taken already).
  std::optional<Result<ServedAsset>> take(std::string_view key);
  // Lets go of the answers no request took within `kept_for`.
  void drop_stale();

 private:
  struct Entry {
    std::future<Result<ServedAsset>> answer;
    std::chrono::steady_clock::time_point started;
  };
  std::mutex mutex_;
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace tessvane::framework
