// Owners for GLib and GObject memory, so that no path forgets an unref.
//
//   GObjectPtr<GFile> file(g_file_new_for_path(p));   // g_object_unref
//   GCharPtr uri(g_file_get_uri(file.get()));          // g_free
//   GErrorPtr err;  call(..., out_ptr(err));          // g_error_free
//
// Each is a std::unique_ptr with a one-line deleter; a null pointer is fine.
#pragma once

#include <glib-object.h>
#include <glib.h>

#include <memory>
#include <string>

namespace zorv {

struct GFreeDeleter {
  void operator()(void* p) const { g_free(p); }
};
struct GObjectDeleter {
  void operator()(void* p) const {
    if (p) g_object_unref(p);
  }
};
struct GErrorDeleter {
  void operator()(GError* e) const {
    if (e) g_error_free(e);
  }
};
struct GVariantDeleter {
  void operator()(GVariant* v) const {
    if (v) g_variant_unref(v);
  }
};
struct GBytesDeleter {
  void operator()(GBytes* b) const {
    if (b) g_bytes_unref(b);
  }
};
struct GStrvDeleter {
  void operator()(gchar** v) const { g_strfreev(v); }
};

using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;
using GVariantPtr = std::unique_ptr<GVariant, GVariantDeleter>;
using GBytesPtr = std::unique_ptr<GBytes, GBytesDeleter>;
using GStrvPtr = std::unique_ptr<gchar*, GStrvDeleter>;

// Takes a new strong reference on a GObject.
template <class T>
GObjectPtr<T> ref_object(T* object) {
  return GObjectPtr<T>(object ? static_cast<T*>(g_object_ref(object)) : nullptr);
}

// Lets a C function fill an owner through its T** out-parameter:
//   g_file_get_contents(path, out_ptr(contents), &length, out_ptr(err));
template <class T, class D>
class OutPtr {
 public:
  explicit OutPtr(std::unique_ptr<T, D>& owner) : owner_(owner) {}
  ~OutPtr() { owner_.reset(raw_); }
  operator T**() { return &raw_; }

 private:
  std::unique_ptr<T, D>& owner_;
  T* raw_ = nullptr;
};
template <class T, class D>
OutPtr<T, D> out_ptr(std::unique_ptr<T, D>& owner) {
  return OutPtr<T, D>(owner);
}

// The text of an owned C string; empty for null.
inline std::string to_string(const GCharPtr& s) { return s ? std::string(s.get()) : std::string(); }

}  // namespace zorv
