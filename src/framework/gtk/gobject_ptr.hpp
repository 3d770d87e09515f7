#pragma once
#include <glib-object.h>
#include <jsc/jsc.h>
#include <webkit2/webkit2.h>

#include <utility>

namespace tessvane::framework::gtk {

// Owns one reference of a GLib-managed value and drops it exactly once, so that no
// code path has to unref by hand.
template <class T, void (*Release)(T*)>
class Owned {
 public:
  Owned() = default;
  // Takes over a reference the caller already holds (a "transfer full" result).
  static Owned adopt(T* value) { return Owned(value); }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned(Owned&& other) noexcept : value_(std::exchange(other.value_, nullptr)) {}
  Owned& operator=(Owned&& other) noexcept {
    if (this != &other) reset(std::exchange(other.value_, nullptr));
    return *this;
  }
  ~Owned() { reset(); }

  T* get() const { return value_; }
  T* operator->() const { return value_; }
  explicit operator bool() const { return value_ != nullptr; }
  void reset(T* value = nullptr) {
    if (value_) Release(value_);
    value_ = value;
  }

 private:
  explicit Owned(T* value) : value_(value) {}
  T* value_ = nullptr;
};

template <class T>
inline void unref_object(T* object) {
  g_object_unref(object);
}
inline void free_text(gchar* text) { g_free(text); }
inline void free_error(GError* error) { g_error_free(error); }
inline void unref_reply(WebKitScriptMessageReply* reply) { webkit_script_message_reply_unref(reply); }
inline void unref_variant(GVariant* variant) { g_variant_unref(variant); }
inline void unref_bytes(GBytes* bytes) { g_bytes_unref(bytes); }
inline void unref_application_info(WebKitApplicationInfo* info) { webkit_application_info_unref(info); }
inline void unref_content_filter(WebKitUserContentFilter* filter) { webkit_user_content_filter_unref(filter); }

template <class T>
using GObjectPtr = Owned<T, unref_object<T>>;
using GTextPtr = Owned<gchar, free_text>;
using GErrorPtr = Owned<GError, free_error>;
using ReplyPtr = Owned<WebKitScriptMessageReply, unref_reply>;
using GVariantPtr = Owned<GVariant, unref_variant>;
using GBytesPtr = Owned<GBytes, unref_bytes>;
using ApplicationInfoPtr = Owned<WebKitApplicationInfo, unref_application_info>;
using ContentFilterPtr = Owned<WebKitUserContentFilter, unref_content_filter>;

template <class T>
GObjectPtr<T> adopt(T* object) {
  return GObjectPtr<T>::adopt(object);
}
// Takes a reference of its own on an object the caller only borrows.
template <class T>
GObjectPtr<T> retain(T* object) {
  return GObjectPtr<T>::adopt(object ? static_cast<T*>(g_object_ref(object)) : nullptr);
}

}  // namespace tessvane::framework::gtk
