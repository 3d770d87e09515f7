/*
 * Fetches and saves a card's artifact over HTTP. Both exchanges get the same limits and follow no
 * redirect. A fetch is anonymous and must stay on the base address's origin. A save posts the
 * content with the API token, and read_save_answer decides what the answer means.
 */
#include "editor/artifacts.hpp"

#include <nlohmann/json.hpp>

#include "editor/same_origin.hpp"
#include "editor/artifact_answers.hpp"
#include "main/base_url.hpp"
#include "platform/http/http_client.hpp"
#include "tray/token.hpp"

namespace tessvane::editor {
namespace {

namespace http = platform::http;

void apply(const ArtifactLimits& limits, http::Request& request) {
  // With no redirect followed, a 3xx comes back as the answer itself, and is_redirect then rejects
  // it.
  request.redirect_limit = 0;
  request.stall_timeout = limits.stall;
  request.total_timeout = limits.whole;
}

}  // namespace

std::expected<std::string, std::string> artifact_fetch_blocking(std::string src, const ArtifactLimits& limits) {
  const std::string base = shell::target_base_url();
  // Checked before any request, so an address on another origin is never contacted.
  if (!same_origin(src, base)) return std::unexpected("artifact src must be on " + base);

  http::Request request;
  request.url = std::move(src);
  apply(limits, request);
  const auto answer = http::send(request);
  if (!answer) return std::unexpected("fetch: " + answer.error().text());
  // Error statuses are reported before redirects, each with the status text.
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
  // Without a token no request is made.
  if (!token) return std::unexpected("no tessvane token — run `tessvane login`");
  const std::string base = shell::target_base_url();

  http::Request request;
  request.method = "POST";
  // Card 42 gives base + "/api/v1/cards/42/file".
  request.url = base + "/api/v1/cards/" + std::to_string(card_id) + "/file";
  request.headers = {{"Authorization", "Bearer " + *token}, {"Content-Type", "application/json"}};
  // The replace handler puts U+FFFD in place of invalid UTF-8 in the content, so dump does not
  // throw.
  request.body = nlohmann::json{{"content", std::move(content)}}.dump(-1, ' ', false,
                                                                     nlohmann::json::error_handler_t::replace);
  // A redirect followed as a GET would drop the upload and still answer 200.
  apply(limits, request);
  const auto answer = http::send(request);
  // Only a transport failure is reported here; every answer the service sends, error statuses
  // included, goes to read_save_answer.
  if (!answer) return std::unexpected("save: " + answer.error().text());

  return read_save_answer(*answer, base);
}

}  // namespace tessvane::editor
