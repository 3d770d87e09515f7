#include "main/main_windows.hpp"

#include <cstdio>

#include "framework/asset_protocol.hpp"
#include "main/base_url.hpp"
#include "platform/text.hpp"

namespace tessvane::shell {
namespace {

constexpr const char* download_failed_title = "Download failed";

// The parser gives a file URL an empty host; no address is on an empty host, so it
// is no host at all (else every hostless URL would match it).
std::optional<std::string> base_host() {
  const auto parsed = platform::url::parse(target_base_url());
  if (!parsed || !parsed->host || parsed->host->empty()) return std::nullopt;
  return parsed->host;
}

bool handle_download_requested(framework::App& app, framework::DownloadRequested& download) {
  if (const auto folder = app.download_dir())
    download.destination = free_download_path(*folder, download.destination);
  return true;
}

// A failed download is told, so that the user knows nothing was saved: one line on
// standard error with its name and the reason, and a desktop notification.
void report_failed_download(framework::App& app, const framework::DownloadFinished& download) {
  const std::string name = platform::utf8_lossy(
      download.path && download.path->has_filename() ? download.path->filename().native() : download.url);
  const std::string line = "download: " + name + " failed: " + download.failure + "\n";
  std::fwrite(line.data(), 1, line.size(), stderr);
  (void)app.notifier().notify(download_failed_title, name);
}

bool handle_download_finished(framework::App& app, const framework::DownloadFinished& download) {
  if (!download.success) report_failed_download(app, download);
  if (download.success && download.path) {
    std::error_code error;
    const auto file = std::filesystem::canonical(std::filesystem::absolute(*download.path, error), error);
    if (!error) (void)app.opener().reveal(file);
  }
  return true;
}

}  // namespace

std::filesystem::path free_download_path(const std::filesystem::path& folder,
                                         const std::filesystem::path& proposed) {
  const std::string name = proposed.has_filename() ? proposed.filename().string() : "download";
  auto taken = [](const std::filesystem::path& candidate) {
    std::error_code error;
    // An entry whose metadata cannot be read counts as free.
    return std::filesystem::exists(candidate, error) && !error;
  };
  std::filesystem::path candidate = folder / name;
  const std::string printable = platform::utf8_lossy(name);
  for (unsigned counter = 1; taken(candidate); ++counter)
    candidate = folder / (std::to_string(counter) + "-" + printable);
  return candidate;
}

bool navigation_allowed(framework::App& app, const std::optional<std::string>& base,
                        const platform::url::Url& url) {
  if (url.scheme == "blob" || url.scheme == "about" || url.scheme == framework::asset_scheme)
    return true;
  if (url.host && base && *url.host == *base) return true;
  (void)app.opener().open_url(url.href());
  return false;
}

framework::Status create_main_window(framework::App& app, const std::string& label) {
  framework::WindowOptions options;
  options.label = label;
  options.page = "index.html";
  options.title = "Tessvane";
  options.inner_width = 1440;
  options.inner_height = 900;
  const auto host = base_host();
  options.web_host = host;
  options.on_navigation = [&app, host](const platform::url::Url& url) { return navigation_allowed(app, host, url); };
  options.background = std::string(splash_background);
  options.on_download = framework::DownloadHandlers{
      [&app](framework::Window&, framework::DownloadRequested& d) { return handle_download_requested(app, d); },
      [&app](framework::Window&, const framework::DownloadFinished& d) { return handle_download_finished(app, d); }};
  return app.build_window(std::move(options));
}

}  // namespace tessvane::shell
