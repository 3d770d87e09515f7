/*
 * Fills a UserFolders from GLib's lookups of the home, base and special user directories; any
 * directory GLib cannot name is left as an empty string.
 */
#include "framework/gtk/user_folders.hpp"

#include <glib.h>

namespace tessvane::framework::gtk {
namespace {

std::string text(const char* value) { return value ? value : ""; }

// g_get_user_special_dir gives null for a directory with no setting, such as no Videos entry, and
// text turns that null into "".
std::string special(GUserDirectory directory) { return text(g_get_user_special_dir(directory)); }

}  // namespace

UserFolders user_folders() {
  UserFolders folders;
  folders.home = text(g_get_home_dir());
  folders.config = text(g_get_user_config_dir());
  folders.data = text(g_get_user_data_dir());
  folders.cache = text(g_get_user_cache_dir());
  folders.state = text(g_get_user_state_dir());
  folders.temp = text(g_get_tmp_dir());
  folders.download = special(G_USER_DIRECTORY_DOWNLOAD);
  folders.document = special(G_USER_DIRECTORY_DOCUMENTS);
  folders.desktop = special(G_USER_DIRECTORY_DESKTOP);
  folders.picture = special(G_USER_DIRECTORY_PICTURES);
  folders.video = special(G_USER_DIRECTORY_VIDEOS);
  folders.audio = special(G_USER_DIRECTORY_MUSIC);
  return folders;
}

}  // namespace tessvane::framework::gtk
