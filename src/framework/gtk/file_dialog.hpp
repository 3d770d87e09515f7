#pragma once
#include "framework/dialog.hpp"

namespace tessvane::framework::gtk {

// Open panels through GtkFileChooserNative: the desktop's portal where there is one,
// else GTK's own dialog.
class FileDialog : public Dialog {
 public:
  void pick_file(PickedFile done) override;
};

}  // namespace tessvane::framework::gtk
