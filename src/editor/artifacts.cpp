#include "editor/artifacts.hpp"

#include <nlohmann/json.hpp>

#include "editor/same_origin.hpp"
#include "main/base_url.hpp"
#include "platform/http/http_client.hpp"
#include "platform/json_document.hpp"
#include "tray/token.hpp"

namespace tessvane::editor {
namespace {

namespace http = platform::http;

}  // namespace

std::expected<std::string, std::string> artifact_fetch_blocking(std::string src) {
  const std::string base = shell::target_base_url();
  if (!same_origin(src, base)) return std::unexpected("artifact src must be on " + base);

  http::Request request;
  request.url = std::move(src);
  request.redirect_limit = 0;
  request.stall_timeout = artifact_stall_timeout;
  const auto answer = http::send(request);
  if (!answer) return std::unexpected("fetch: " + answer.error().text());
  if (answer->status >= 400) return std::unexpected("fetch: " + http::status_error_text(*answer));
  auto text = http::body_text(*answer);
  if (!text) return std::unexpected("read: " + text.error());
  return std::move(*text);
}

std::expected<std::optional<std::string>, std::string> artifact_save_blocking(std::int64_t card_id,
                                                                              std::string content) {
  const auto token = tray::resolve_token();
  if (!token) return std::unexpected("no tessvane token — run `tessvane login`");
  const std::string base = shell::target_base_url();

  http::Request request;
  request.method = "POST";
  request.url = base + "/api/v1/cards/" + std::to_string(card_id) + "/file";
  request.headers = {{"Authorization", "Bearer " + *token}, {"Content-Type", "application/json"}};
  request.body = nlohmann::json{{"content", std::move(content)}}.dump(-1, ' ', false,
                                                                     nlohmann::json::error_handler_t::replace);
  request.stall_timeout = artifact_stall_timeout;
  // The answer's JSON is read whole; an error answer's text is capped when read.
  request.body_limit = std::nullopt;
  const auto answer = http::send(request);
  if (!answer) return std::unexpected("save: " + answer.error().text());

  if (answer->status >= 400) {
    return std::unexpected("save " + std::to_string(answer->status) + ": " + http::body_text(*answer).value_or(""));
  }
  if (answer->body_error) return std::unexpected("save: read: Failed to read JSON: " + *answer->body_error);
  // A number beyond the range of a double is the reader's out-of-range error, not a
  // parse error; both are answers that cannot be read.
  const auto parsed = platform::parse_json_document(answer->body);
  if (!parsed) return std::unexpected("save: read: Failed to read JSON: " + parsed.error().text);
  const auto& reply = *parsed;

  if (!reply.is_object()) return std::nullopt;
  const auto file_url = reply.find("fileUrl");
  if (file_url == reply.end() || !file_url->is_string()) return std::nullopt;
  const auto& address = file_url->get_ref<const std::string&>();
  if (address.starts_with("http")) return address;
  return base + address;
}

}  // namespace tessvane::editor
