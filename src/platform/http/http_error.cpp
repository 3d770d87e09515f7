/*
 * Builds the texts shown for failures: the name of each error kind, the full error line, and the
 * line for an answer refused by status.
 */
#include "platform/http/http_client.hpp"


namespace tessvane::platform::http {

std::string kind_text(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::BadUrl: return "Bad URL";
    case ErrorKind::UnknownScheme: return "Unknown Scheme";
    case ErrorKind::DnsFailed: return "Dns Failed";
    case ErrorKind::ConnectionFailed: return "Connection Failed";
    case ErrorKind::TooManyRedirects: return "Too Many Redirects";
    case ErrorKind::BadStatus: return "Bad Status";
    case ErrorKind::BadHeader: return "Bad Header";
    case ErrorKind::NetworkError: return "Network Error";
    case ErrorKind::TimedOut: return "Timed Out";
  }
  // Reached only for a value outside the enumerators, which then shows as a network error.
  return "Network Error";
}

std::string Error::text() const {
  std::string out;
  if (url) out = *url + ": ";
  out += kind_text(kind);
  if (!detail.empty()) out += ": " + detail;
  if (!cause.empty()) out += ": " + cause;
  return out;
}

std::string status_error_text(const Response& response) {
  return response.url + ": status code " + std::to_string(response.status);
}

}  // namespace tessvane::platform::http
