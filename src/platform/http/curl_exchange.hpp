#pragma once
#include <chrono>
#include <expected>
#include <optional>

#include "platform/http/http_client.hpp"

namespace tessvane::platform::http {

// A libcurl handle, made at its first exchange; it keeps the connections that its
// exchanges leave open until it goes.
class CurlHandle {
 public:
  CurlHandle() = default;
  ~CurlHandle();
  CurlHandle(const CurlHandle&) = delete;
  CurlHandle& operator=(const CurlHandle&) = delete;

  // The handle with every option of an earlier exchange cleared; null when libcurl
  // cannot make one.
  void* fresh();

 private:
  void* handle_ = nullptr;
};

// One request and its one answer on `handle`, nothing followed. `hop.url` is already
// in normal form and its headers already checked; `deadline` is when the whole
// exchange (all its hops) must be over.
std::expected<Response, Error> exchange_once(
    CurlHandle& handle, const Request& hop, std::optional<std::chrono::steady_clock::time_point> deadline);

}  // namespace tessvane::platform::http
