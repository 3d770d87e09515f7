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

bool is_redirect(int status) { return status >= 300 && status < 400; }

// A redirect answer's refusal: the address it names is shown, never asked.
std::string redirect_refusal(const http::Response& answer) {
  const auto location = answer.header("location");
  return location ? "redirect to " + *location + " not followed" : std::string("redirect not followed");
}

void apply(const ArtifactLimits& limits, http::Request& request) {
  request.redirect_limit = 0;
  request.stall_timeout = limits.stall;
  request.total_timeout = limits.whole;
}

}  // namespace

std::expected<std::string, std::string> artifact_fetch_blocking(std::string src, const ArtifactLimits& limits) {
  const std::string base = shell::target_base_url();
  if (!same_origin(src, base)) return std::unexpected("artifact src must be on " + base);

  http::Request request;
  request.url = std::move(src);
  apply(limits, request);
  const auto answer = http::send(request);
  if (!answer) return std::unexpected("fetch: " + answer.error().text());
  if (answer->status >= 400) return std::unexpected("fetch: " + http::status_error_text(*answer));
  // A redirect's body is no artifact: taken as the text, one save would write it
  // over the card's file.
  if (is_redirect(answer->status))
    return std::unexpected("fetch: " + http::status_error_text(*answer) + ": " + redirect_refusal(*answer));
  auto text = http::body_text(*answer);
  if (!text) return std::unexpected("read: " + text.error());
  return std::move(*text);
}

std::expected<std::optional<std::string>, std::string> artifact_save_blocking(std::int64_t card_id,
                                                                              std::string content,
                                                                              const ArtifactLimits& limits) {
  const auto token = tray::resolve_token();
  if (!token) return std::unexpected("no tessvane token — run `tessvane login`");
  const std::string base = shell::target_base_url();

  http::Request request;
  request.method = "POST";
  request.url = base + "/api/v1/cards/" + std::to_string(card_id) + "/file";
  request.headers = {{"Authorization", "Bearer " + *token}, {"Content-Type", "application/json"}};
  request.body = nlohmann::json{{"content", std::move(content)}}.dump(-1, ' ', false,
                                                                     nlohmann::json::error_handler_t::replace);
  // A redirect followed as a GET would drop the upload and still answer 200.
  apply(limits, request);
  const auto answer = http::send(request);
  if (!answer) return std::unexpected("save: " + answer.error().text());

  const std::string status = std::to_string(answer->status);
  if (answer->status >= 400) return std::unexpected("save " + status + ": " + http::body_text(*answer).value_or(""));
  if (is_redirect(answer->status)) return std::unexpected("save " + status + ": " + redirect_refusal(*answer));
  // The service took the file and has nothing to say about it.
  if (answer->status == 204) return std::nullopt;
  if (answer->body_error) return std::unexpected("save: read: Failed to read JSON: " + *answer->body_error);
  // The answer is a short JSON object; one without end is read up to the text cap.
  if (answer->body_overflow) return std::unexpected(std::string("save: read: response too big for into_string"));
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
