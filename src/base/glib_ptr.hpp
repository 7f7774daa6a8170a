// Owners for GLib and GObject memory, so that no path forgets an unref.
//
//   GObjectPtr<GFile> file(g_file_new_for_path(p));   // g_object_unref
//   GCharPtr uri(g_file_get_uri(file.get()));          // g_free
//   GErrorPtr err;  call(..., out_ptr(err));          // g_error_free
//   OwnedPtr<GDir, g_dir_close> dir(g_dir_open(...)); // any C free function
//
// Each is a std::unique_ptr with a one-line deleter; a null pointer is fine.
// This is the one family of owners of the UI side. The web-process extension
// is C-style code and uses g_autoptr; here the owners are C++ values that can
// be returned, moved, kept as members and put in containers, which the
// cleanup attribute behind g_autoptr cannot be.
//
// A GVariant that a function returns may be floating (g_variant_new_*) or a
// full reference (g_variant_get_child_value, call results): owned_variant
// takes either. Passing a floating GVariant on to a GLib call that sinks it
// needs no owner at all.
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

// The owner for whatever one C function frees: OwnedPtr<GDir, g_dir_close>,
// OwnedPtr<GdkEvent, gdk_event_free>. The free function is not called for
// null.
template <auto Free>
struct FreeWith {
  template <class T>
  void operator()(T* p) const {
    if (p) Free(p);
  }
};
template <class T, auto Free>
using OwnedPtr = std::unique_ptr<T, FreeWith<Free>>;

// A GList that owns its elements, each freed with FreeItem.
template <auto FreeItem>
struct GListFullDeleter {
  void operator()(GList* l) const { g_list_free_full(l, reinterpret_cast<GDestroyNotify>(FreeItem)); }
};
template <auto FreeItem>
using GListPtr = std::unique_ptr<GList, GListFullDeleter<FreeItem>>;

using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;
template <class T>
using GObjectPtr = std::unique_ptr<T, GObjectDeleter>;
using GErrorPtr = std::unique_ptr<GError, GErrorDeleter>;
using GVariantPtr = std::unique_ptr<GVariant, GVariantDeleter>;
using GBytesPtr = std::unique_ptr<GBytes, GBytesDeleter>;
using GStrvPtr = std::unique_ptr<gchar*, GStrvDeleter>;
using GVariantIterPtr = OwnedPtr<GVariantIter, g_variant_iter_free>;
using GSourcePtr = OwnedPtr<GSource, g_source_unref>;
using GMainContextPtr = OwnedPtr<GMainContext, g_main_context_unref>;
using GMainLoopPtr = OwnedPtr<GMainLoop, g_main_loop_unref>;
using GDirPtr = OwnedPtr<GDir, g_dir_close>;

// Owns a GVariant a function returned: a floating one is sunk, a full
// reference is taken as it is.
inline GVariantPtr owned_variant(GVariant* v) { return GVariantPtr(v ? g_variant_take_ref(v) : nullptr); }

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
