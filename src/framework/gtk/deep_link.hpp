#pragma once
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/app.hpp"
#include "framework/deep_link.hpp"

namespace tessvane::framework::gtk {

// The deep-link facility on GtkApplication: the first instance's own arguments are
// the launch list; a later launch of the program hands its arguments over to the
// running instance, which takes them as the new current list.
class GtkDeepLink : public DeepLink {
 public:
  // `registered`: whether the application registered the facility; without it
  // there is no current list and nobody is told of new ones.
  GtkDeepLink(App& app, bool registered) : app_(app), registered_(registered) {}

  Result<std::optional<std::vector<std::string>>> current() override;
  void on_open_url(std::function<void(const std::string& payload_json)> listener) override;

  // On the main thread: the URLs this process was started with, before the setup
  // hook runs; they are the start-up list and no hand-over.
  void launched(const std::vector<std::string>& uris);
  // On the main thread: URLs handed over by a later launch.
  void received(const std::vector<std::string>& uris);

 private:
  App& app_;
  const bool registered_;
  std::mutex mutex_;
  std::optional<std::vector<std::string>> current_;
  std::vector<std::function<void(const std::string&)>> listeners_;
};

}  // namespace tessvane::framework::gtk
