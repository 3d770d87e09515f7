#include "editor/artifact_answers.hpp"

#include "platform/json_document.hpp"

namespace tessvane::editor {

namespace http = platform::http;

bool is_redirect(int status) { return status >= 300 && status < 400; }

std::string redirect_refusal(const http::Response& answer) {
  const auto location = answer.header("location");
  return location ? "redirect to " + *location + " not followed" : std::string("redirect not followed");
}

std::expected<std::optional<std::string>, std::string> read_save_answer(const http::Response& answer,
                                                                        const std::string& base) {
  const std::string status = std::to_string(answer.status);
  if (answer.status >= 400) return std::unexpected("save " + status + ": " + http::body_text(answer).value_or(""));
  // A redirect followed as a GET would drop the upload and still answer 200.
  if (is_redirect(answer.status)) return std::unexpected("save " + status + ": " + redirect_refusal(answer));
  // The service took the file and has nothing to say about it.
  if (answer.status == 204) return std::nullopt;
  if (answer.body_error) return std::unexpected("save: read: Failed to read JSON: " + *answer.body_error);
  // The answer is a short JSON object; one without end is read up to the text cap.
  if (answer.body_overflow || answer.body.size() > http::text_body_cap)
    return std::unexpected(std::string("save: read: response too big for into_string"));
  // A number beyond the range of a double is the reader's out-of-range error, not a
  // parse error; both are answers that cannot be read.
  const auto parsed = platform::parse_json_document(answer.body);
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
