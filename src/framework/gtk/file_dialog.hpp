#pragma once
#include "framework/app.hpp"
#include "framework/dialog.hpp"

namespace tessvane::framework::gtk {

// Open panels through GtkFileChooserNative: the desktop's portal where there is one,
// else GTK's own dialog.
class FileDialog : public Dialog {
 public:
  explicit FileDialog(App& app) : app_(app) {}
  void pick_file(PickedFile done) override;

 private:
  App& app_;
};

}  // namespace tessvane::framework::gtk
