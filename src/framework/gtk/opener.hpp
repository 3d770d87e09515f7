#pragma once
#include "framework/app.hpp"

namespace tessvane::framework::gtk {

// Opens addresses with the desktop's default handlers; callable from any thread.
class DesktopOpener : public Opener {
 public:
  Status open_url(const std::string& url) override;
  Status reveal(const std::filesystem::path& file) override;
};

}  // namespace tessvane::framework::gtk
