// The tray icon as a StatusNotifierItem of our own on the session bus, with
// its menu served as com.canonical.dbusmenu. Tray hosts (the panels of KDE,
// XFCE, LXQt, GNOME's AppIndicator extension, ...) find it through
// org.kde.StatusNotifierWatcher. Doing it ourselves, rather than through
// libayatana-appindicator, is what lets a left click on the icon reach us:
// the library serves neither the item's Activate call nor a way to hear it.
//
// Everything here runs on the main thread: the item is exported from it,
// so GDBus delivers its calls to the main loop.
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <unistd.h>

#include <atomic>
#include <map>

#include "base/glib_ptr.hpp"
#include "platform/app.hpp"
#include "platform/desktop.hpp"
#include "platform/hand_pace.hpp"
#include "platform/runtime.hpp"

// The interface descriptions (resources/dbus), embedded at build time.
#include "platform_files.hpp"

namespace zorv::shell {

namespace {

// Object paths for the item and its menu; the item's Menu property hands kMenuPath to hosts.
constexpr const char* kItemPath = "/StatusNotifierItem";
constexpr const char* kMenuPath = "/MenuBar";
// The watcher's well-known name is also its interface name in the RegisterStatusNotifierItem call.
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";

// What one call of the menu may ask: a host asks about the few items it
// shows and sends the events of one gesture. A call beyond these is
// refused whole (InvalidArgs), before anything is looked at.
constexpr gsize kMaxIdsPerCall = 256;  // ids, and property names
constexpr gsize kMaxEventsPerGroup = 32;

// The interfaces served (resources/dbus), each parsed once; null when its
// description does not parse or lacks the interface.
GDBusInterfaceInfo* interface_info(std::string_view xml, const char* name) {
  // Parse errors are discarded; a null result makes start() fail with "bad tray interface
  // description".
  OwnedPtr<GDBusNodeInfo, g_dbus_node_info_unref> node(g_dbus_node_info_new_for_xml(xml.data(), nullptr));
  if (!node) return nullptr;
  // The interface outlives its node: it is kept for the whole run.
  GDBusInterfaceInfo* info = g_dbus_node_info_lookup_interface(node.get(), name);
  // The lookup returns a pointer owned by the node, so without this extra reference it would
  // dangle once node's destructor unrefs the node.
  if (info) g_dbus_interface_info_ref(info);
  return info;
}

GDBusInterfaceInfo* item_interface() {
  // A function-local static: parsed on the first call and cached for the rest of the run, even
  // when the result is null.
  static GDBusInterfaceInfo* info = interface_info(files::status_notifier_item_xml(), "org.kde.StatusNotifierItem");
  return info;
}

GDBusInterfaceInfo* menu_interface() {
  static GDBusInterfaceInfo* info = interface_info(files::dbusmenu_xml(), "com.canonical.dbusmenu");
  return info;
}

// dbusmenu labels take "_" as the mark of a mnemonic; ours have none.
std::string menu_label(const std::string& text) {
  std::string out;
  for (char c : text) {
    // Each underscore is doubled so that hosts show it literally: "a_b" becomes "a__b".
    if (c == '_') out += '_';
    out += c;
  }
  return out;
}

// One pixmap of a(iiay): ARGB32 in network byte order, as the
// StatusNotifierItem wants it.
GVariant* pixmap_of(const TrayImage& image) {
  // Same size as the input; if the size is not a multiple of 4, the trailing bytes are left at
  // zero.
  std::vector<std::uint8_t> argb(image.rgba.size());
  for (std::size_t i = 0; i + 3 < image.rgba.size(); i += 4) {
    // RGBA to ARGB: bytes R,G,B,A become A,R,G,B.
    argb[i] = image.rgba[i + 3];
    argb[i + 1] = image.rgba[i];
    argb[i + 2] = image.rgba[i + 1];
    argb[i + 3] = image.rgba[i + 2];
  }
  // The bytes are copied into the variant, so argb may go out of scope on return.
  GVariant* bytes = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1);
  return g_variant_new("(ii@ay)", image.width, image.height, bytes);
}

// The icon at its own size and at small sizes, so that a host picks a
// picture near the size it draws instead of shrinking 512 pixels itself.
std::vector<TrayImage> icon_sizes(const TrayImage& image) {
  std::vector<TrayImage> out;
  // The buffer must be exactly width*height*4 bytes; otherwise no sizes are produced and
  // IconPixmap comes out empty.
  if (image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4)
    return out;
  // Wraps the caller's pixels without copying and with no destroy callback; that holds because
  // image outlives source within this call.
  GObjectPtr<GdkPixbuf> source(gdk_pixbuf_new_from_data(image.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, image.width,
                                                        image.height, image.width * 4, nullptr, nullptr));
  for (int size : {22, 32, 48, 64}) {
    // Only sizes below the image in at least one dimension are made; a 32x32 icon yields 22 plus
    // itself, and a 16x16 icon only itself.
    if (size >= image.width && size >= image.height) break;
    // The longer side becomes size and the shorter side is scaled in proportion, at least 1: a
    // 512x256 icon at size 22 gives 22x11.
    int w = image.width >= image.height ? size : std::max(1, size * image.width / image.height);
    int h = image.height >= image.width ? size : std::max(1, size * image.height / image.width);
    GObjectPtr<GdkPixbuf> scaled(gdk_pixbuf_scale_simple(source.get(), w, h, GDK_INTERP_BILINEAR));
    if (!scaled) continue;
    TrayImage small;
    small.width = w;
    small.height = h;
    small.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    // Scaled rows can be padded, so each row is copied from the pixbuf's stride into a tight w*4
    // row.
    const int stride = gdk_pixbuf_get_rowstride(scaled.get());
    const guchar* px = gdk_pixbuf_read_pixels(scaled.get());
    for (int y = 0; y < h; ++y)
      std::copy_n(px + static_cast<std::size_t>(y) * stride, static_cast<std::size_t>(w) * 4,
                  small.rgba.begin() + static_cast<std::ptrdiff_t>(y) * w * 4);
    out.push_back(std::move(small));
  }
  // The original comes last, so icons_ runs from smallest to largest.
  out.push_back(image);
  return out;
}

// One exported tray item. It registers the item and menu objects on the session bus, owns a
// per-process bus name, and registers with the watcher whenever the watcher appears. The public
// setters hop to the main thread and signal hosts to re-read. D-Bus calls reach it through static
// trampolines that take this as user data. A null bus_ marks a tray that was removed or failed to
// start, and every setter and deferred handler checks it.
class SniTray final : public Tray, public std::enable_shared_from_this<SniTray> {
 public:
  SniTray(AppHandle app, TraySpec spec) : app_(std::move(app)), spec_(std::move(spec)) {
    // Icon sizes are computed once here and again in set_icon, so property reads only convert
    // them.
    if (spec_.icon) icons_ = icon_sizes(*spec_.icon);
  }
  // Unexporting in the destructor stops the registrations and the name watch, both of which hold a
  // raw this.
  ~SniTray() override { unexport(); }

  Result<void> start();

  const std::string& id() const override { return spec_.id; }
  // hosted_ is atomic, so this read does not hop to the main thread.
  bool hosted() const override { return hosted_.load(); }

  Result<void> set_menu(const TrayMenu& menu) override {
    // The captured shared_ptr keeps the tray alive until the lambda runs on the main thread.
    return call_on_main([self = shared_from_this(), menu]() -> Result<void> {
      if (!self->bus_) return Error(ErrorKind::Other, "the tray was removed");
      self->spec_.menu = menu;
      // A new revision and LayoutUpdated for parent 0 ask hosts to refetch the whole menu;
      // GetLayout reports the same revision.
      ++self->revision_;
      self->emit(kMenuPath, "com.canonical.dbusmenu", "LayoutUpdated", g_variant_new("(ui)", self->revision_, 0));
      return {};
    });
  }
  Result<void> set_icon(const TrayImage& icon) override {
    return call_on_main([self = shared_from_this(), icon]() -> Result<void> {
      if (!self->bus_) return Error(ErrorKind::Other, "the tray was removed");
      // NewIcon carries no data; hosts re-read IconPixmap, which is built from icons_.
      self->icons_ = icon_sizes(icon);
      self->emit(kItemPath, "org.kde.StatusNotifierItem", "NewIcon", nullptr);
      return {};
    });
  }
  Result<void> set_tooltip(const std::string& text) override {
    return call_on_main([self = shared_from_this(), text]() -> Result<void> {
      if (!self->bus_) return Error(ErrorKind::Other, "the tray was removed");
      self->spec_.title = text;
      // The title feeds both the Title and ToolTip properties, so both signals are sent.
      self->emit(kItemPath, "org.kde.StatusNotifierItem", "NewToolTip", nullptr);
      self->emit(kItemPath, "org.kde.StatusNotifierItem", "NewTitle", nullptr);
      return {};
    });
  }
  void remove() override {
    // A second remove finds bus_ null and does nothing.
    call_on_main([self = shared_from_this()] { self->unexport(); });
  }

 private:
  static void method_call(GDBusConnection*, const char* sender, const char* path, const char* interface,
                          const char* method, GVariant* params, GDBusMethodInvocation* invocation, gpointer data);
  static GVariant* get_property(GDBusConnection*, const char* sender, const char* path, const char* interface,
                                const char* property, GError** error, gpointer data);
  static void watcher_appeared(GDBusConnection*, const char*, const char*, gpointer data);
  static void watcher_vanished(GDBusConnection*, const char*, gpointer data);

  void item_call(const char* method, GVariant* params, GDBusMethodInvocation* invocation);
  void menu_call(const char* method, GVariant* params, GDBusMethodInvocation* invocation);
  GVariant* item_property(const char* property);
  GVariant* menu_property(const char* property);

  // Menu ids: 0 is the root, item i of the menu is i + 1.
  const TrayMenuItem* item_of(int id) const {
    // Rejects 0 and ids past the last item: with 3 items, only ids 1 to 3 map.
    if (id < 1 || static_cast<std::size_t>(id) > spec_.menu.items.size()) return nullptr;
    return &spec_.menu.items[static_cast<std::size_t>(id - 1)];
  }
  GVariant* item_properties(int id, GVariant* wanted);
  GVariant* layout_of(int id, int depth, GVariant* wanted);
  void activate_item(int id);
  void deliver_icon_event(TrayIconEvent event);
  void register_with_watcher();
  // Signals go out with no destination; once the tray is removed, they are dropped.
  void emit(const char* path, const char* interface, const char* signal, GVariant* params) {
    if (bus_)
      g_dbus_connection_emit_signal(bus_.get(), nullptr, path, interface, signal, params, nullptr);
    else if (params) {
      GVariantPtr dropped(g_variant_ref_sink(params));  // consumed, as emitting would
    }
  }
  void unexport() {
    if (!bus_) return;
    // The watch is dropped first, so its callbacks, which take a raw this, stop firing.
    if (watch_) g_bus_unwatch_name(watch_);
    for (unsigned id : registrations_) g_dbus_connection_unregister_object(bus_.get(), id);
    if (!bus_name_.empty()) {
      // Giving the name up is what tells the watcher (and the host) that
      // the item is gone.
      GVariantPtr r(g_dbus_connection_call_sync(
          bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
          g_variant_new("(s)", bus_name_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, nullptr));
    }
    // bus_ is reset last; every later setter and queued handler then sees a removed tray.
    watch_ = 0;
    registrations_.clear();
    bus_.reset();
  }

  // Handed back to the on_icon and on_menu handlers.
  AppHandle app_;
  // Holds the id, title, menu and handlers; set_menu and set_tooltip replace the menu and title.
  TraySpec spec_;
  // Empty when the icon is missing or its buffer size does not match.
  std::vector<TrayImage> icons_;
  GObjectPtr<GDBusConnection> bus_;
  // Empty until RequestName succeeds; unexport releases the name only when it is set, so start
  // clears it on failure.
  std::string bus_name_;
  // Ids of the item and menu objects, unregistered in unexport.
  std::vector<unsigned> registrations_;
  // Watch id for the watcher's name, 0 when there is none.
  unsigned watch_ = 0;
  // Starts at 1 and is raised by each set_menu.
  unsigned revision_ = 1;
  // Set by the NameHasOwner check and by a successful registration reply; cleared when the watcher
  // vanishes.
  std::atomic<bool> hosted_{false};
  // Each item acts at most once in HandPace::kInterval, however many clicks
  // arrive: no more than a person clicking the menu could ask for (at most
  // four new windows a second).
  std::map<int, HandPace> pace_;
};

Result<void> SniTray::start() {
  GErrorPtr err;
  // No session bus fails start with NotFound, before anything is exported.
  bus_.reset(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, out_ptr(err)));
  if (!bus_)
    return Error(ErrorKind::NotFound,
                 std::string("no session bus to export the tray on: ") + (err ? err->message : "unknown error"));
  // There is no set_property handler, so properties are read-only to callers.
  static const GDBusInterfaceVTable vtable = {&SniTray::method_call, &SniTray::get_property, nullptr, {}};
  GDBusInterfaceInfo* item = item_interface();
  GDBusInterfaceInfo* menu = menu_interface();
  if (!item || !menu) return Error(ErrorKind::Other, "bad tray interface description");
  // Both objects share one vtable and pass this; method_call and get_property tell them apart by
  // interface name.
  for (const auto& [path, info] : {std::pair{kItemPath, item}, std::pair{kMenuPath, menu}}) {
    unsigned id = g_dbus_connection_register_object(bus_.get(), path, info, &vtable, this, nullptr, out_ptr(err));
    if (!id) {
      std::string message = err ? err->message : "cannot export the tray";
      // A failure on the second object unregisters the first before returning.
      unexport();
      return Error(ErrorKind::Other, message);
    }
    registrations_.push_back(id);
  }
  // The name a StatusNotifierItem goes by: org.kde.StatusNotifierItem-PID-N.
  static std::atomic<unsigned> counter{0};
  // The counter keeps names distinct within one process: a second tray becomes ...-PID-2.
  bus_name_ = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
  GVariantPtr owned(
      g_dbus_connection_call_sync(bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                  "RequestName", g_variant_new("(su)", bus_name_.c_str(), 4u /* do not queue */),
                                  G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, out_ptr(err)));
  guint32 answer = 0;
  if (owned) g_variant_get(owned.get(), "(u)", &answer);
  // Any answer other than 1 fails, including a failed call that leaves answer at 0.
  if (answer != 1 /* primary owner */) {
    std::string message = err ? err->message : "the bus name " + bus_name_ + " is taken";
    // Cleared before unexport, so a name that was never owned is not released.
    bus_name_.clear();
    unexport();
    return Error(ErrorKind::Other, message);
  }
  // Whether a tray host is there now; the registration itself goes out
  // without waiting, since a watcher may ask for our properties before it
  // answers.
  GVariantPtr has_owner(g_dbus_connection_call_sync(
      bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameHasOwner",
      g_variant_new("(s)", kWatcherName), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr));
  gboolean present = FALSE;
  if (has_owner) g_variant_get(has_owner.get(), "(b)", &present);
  hosted_ = present;
  // A watcher present now, or starting later (a panel restarts), gets the
  // item registered.
  watch_ = g_bus_watch_name_on_connection(bus_.get(), kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                          &SniTray::watcher_appeared, &SniTray::watcher_vanished, this, nullptr);
  return {};
}

void SniTray::register_with_watcher() {
  // The async reply can arrive after the tray is gone, so it carries a heap weak_ptr instead of
  // this; the callback deletes it.
  auto* weak = new std::weak_ptr<SniTray>(weak_from_this());
  g_dbus_connection_call(
      bus_.get(), kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
      g_variant_new("(s)", bus_name_.c_str()), nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, 10000, nullptr,
      [](GObject* source, GAsyncResult* result, gpointer data) {
        std::unique_ptr<std::weak_ptr<SniTray>> weak(static_cast<std::weak_ptr<SniTray>*>(data));
        GVariantPtr reply(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr));
        // Only a successful reply changes hosted_; an error leaves it as it was.
        if (auto self = weak->lock(); self && reply) self->hosted_ = true;
      },
      weak);
}

void SniTray::watcher_appeared(GDBusConnection*, const char*, const char*, gpointer data) {
  static_cast<SniTray*>(data)->register_with_watcher();
}

void SniTray::watcher_vanished(GDBusConnection*, const char*, gpointer data) {
  // A later appearance registers again and sets hosted_ back.
  static_cast<SniTray*>(data)->hosted_ = false;
}

void SniTray::deliver_icon_event(TrayIconEvent event) {
  // Answer the caller first: the handler may take its time, or end the
  // program.
  post_to_main([self = shared_from_this(), event] {
    // Checking bus_ drops events queued before remove().
    if (self->bus_ && self->spec_.on_icon) self->spec_.on_icon(*self->app_, event);
  });
}

void SniTray::activate_item(int id) {
  const TrayMenuItem* item = item_of(id);
  // Unknown ids, separators and disabled items ignore clicks.
  if (!item || item->separator || !item->enabled) return;
  // Pacing is per menu id; a click the pacer refuses is dropped, not queued.
  if (pace_[id].ask() != HandPace::Verdict::Act) return;
  // Captures the item's own id rather than the pointer, because set_menu can replace the items
  // before the post runs.
  post_to_main([self = shared_from_this(), item_id = item->id] {
    if (self->bus_ && self->spec_.on_menu) self->spec_.on_menu(*self->app_, item_id);
  });
}

void SniTray::method_call(GDBusConnection*, const char*, const char*, const char* interface, const char* method,
                          GVariant* params, GDBusMethodInvocation* invocation, gpointer data) {
  auto* self = static_cast<SniTray*>(data);
  // Any interface other than dbusmenu goes to the item handler.
  if (g_strcmp0(interface, "com.canonical.dbusmenu") == 0)
    self->menu_call(method, params, invocation);
  else
    self->item_call(method, params, invocation);
}

// Every method name, handled or not, gets an empty success reply.
void SniTray::item_call(const char* method, GVariant*, GDBusMethodInvocation* invocation) {
  const std::string m = method;
  if (m == "Activate") {
    deliver_icon_event({TrayIconEvent::Kind::Click, TrayIconEvent::Button::Left, TrayIconEvent::ButtonState::Up});
  } else if (m == "SecondaryActivate") {
    // SecondaryActivate is reported as a middle click.
    deliver_icon_event({TrayIconEvent::Kind::Click, TrayIconEvent::Button::Middle, TrayIconEvent::ButtonState::Up});
  }
  // ContextMenu: the host draws the menu itself from our dbusmenu. Scroll:
  // nothing to do.
  g_dbus_method_invocation_return_value(invocation, nullptr);
}

GVariant* SniTray::item_properties(int id, GVariant* wanted) {
  GVariantBuilder props;
  g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
  auto want = [wanted](const char* name) {
    // No filter, or an empty one, means every property.
    if (!wanted || g_variant_n_children(wanted) == 0) return true;
    for (gsize i = 0; i < g_variant_n_children(wanted); ++i) {
      const char* w = nullptr;
      g_variant_get_child(wanted, i, "&s", &w);
      if (g_strcmp0(w, name) == 0) return true;
    }
    return false;
  };
  // The root reports only children-display; an unknown nonzero id gets an empty dictionary.
  if (id == 0) {
    if (want("children-display"))
      g_variant_builder_add(&props, "{sv}", "children-display", g_variant_new_string("submenu"));
  } else if (const TrayMenuItem* item = item_of(id)) {
    if (item->separator) {
      if (want("type")) g_variant_builder_add(&props, "{sv}", "type", g_variant_new_string("separator"));
    } else {
      if (want("label"))
        g_variant_builder_add(&props, "{sv}", "label", g_variant_new_string(menu_label(item->label).c_str()));
      if (want("enabled")) g_variant_builder_add(&props, "{sv}", "enabled", g_variant_new_boolean(item->enabled));
    }
    // visible is always TRUE, for separators too.
    if (want("visible")) g_variant_builder_add(&props, "{sv}", "visible", g_variant_new_boolean(TRUE));
  }
  return g_variant_builder_end(&props);
}

// Only the root has children. A depth of -1 never reaches 0 and so means unlimited, 0 means the
// node alone, and each level down subtracts one. For example, depth 1 gives the root with its
// items, and the items themselves have no children.
GVariant* SniTray::layout_of(int id, int depth, GVariant* wanted) {
  GVariantBuilder children;
  g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
  if (id == 0 && depth != 0)
    for (std::size_t i = 0; i < spec_.menu.items.size(); ++i)
      g_variant_builder_add(&children, "v", layout_of(static_cast<int>(i + 1), depth - 1, wanted));
  // Passing &children ends the builder; the floating property dictionary is consumed by the tuple.
  return g_variant_new("(i@a{sv}av)", id, item_properties(id, wanted), &children);
}

void SniTray::menu_call(const char* method, GVariant* params, GDBusMethodInvocation* invocation) {
  const std::string m = method;
  auto unknown_id = [invocation](int id) {
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                          "no menu item with the id %d", id);
  };
  // Arrays are counted without being read (a length of the message).
  auto too_many = [invocation](GVariant* array, gsize most, const char* what) {
    if (g_variant_n_children(array) <= most) return false;
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                          "at most %" G_GSIZE_FORMAT " %s per call", most, what);
    return true;
  };
  if (m == "GetLayout") {
    gint32 parent = 0, depth = -1;
    GVariant* names = nullptr;
    // The @as form gives a new reference, owned just below; the @ai form does the same further on.
    g_variant_get(params, "(ii@as)", &parent, &depth, &names);
    GVariantPtr owned_names(names);
    // Counts are checked before any id is looked up.
    if (too_many(names, kMaxIdsPerCall, "property names")) return;
    // Parent 0 is the root; any other id must name an item.
    if (parent != 0 && !item_of(parent)) return unknown_id(parent);
    g_dbus_method_invocation_return_value(invocation,
                                          g_variant_new("(u@(ia{sv}av))", revision_, layout_of(parent, depth, names)));
  } else if (m == "GetGroupProperties") {
    GVariant* ids = nullptr;
    GVariant* names = nullptr;
    g_variant_get(params, "(@ai@as)", &ids, &names);
    GVariantPtr owned_ids(ids), owned_names(names);
    if (too_many(ids, kMaxIdsPerCall, "ids") || too_many(names, kMaxIdsPerCall, "property names")) return;
    GVariantBuilder out;
    g_variant_builder_init(&out, G_VARIANT_TYPE("a(ia{sv})"));
    for (gsize i = 0; i < g_variant_n_children(ids); ++i) {
      gint32 id = 0;
      g_variant_get_child(ids, i, "i", &id);
      // Unknown ids are left out of the result rather than reported as errors.
      if (id == 0 || item_of(id)) g_variant_builder_add(&out, "(i@a{sv})", id, item_properties(id, names));
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ia{sv}))", &out));
  } else if (m == "GetProperty") {
    gint32 id = 0;
    const char* name = nullptr;
    g_variant_get(params, "(i&s)", &id, &name);
    if (id != 0 && !item_of(id)) return unknown_id(id);
    // Filtering to the one name leaves props with that entry or none; "label" on a separator is
    // one that is missing.
    const char* names[] = {name, nullptr};
    // ref_sink turns the floating variants into owned references for GVariantPtr.
    GVariantPtr wanted(g_variant_ref_sink(g_variant_new_strv(names, -1)));
    GVariantPtr props(g_variant_ref_sink(item_properties(id, wanted.get())));
    GVariantPtr value(g_variant_lookup_value(props.get(), name, nullptr));
    if (!value) {
      g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                            "the menu item %d has no property %s", id, name);
      return;
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value.get()));
  } else if (m == "Event") {
    gint32 id = 0;
    const char* event = nullptr;
    // Null destinations skip the event's data and timestamp.
    g_variant_get(params, "(i&svu)", &id, &event, nullptr, nullptr);
    if (id != 0 && !item_of(id)) return unknown_id(id);
    // Only "clicked" acts; any other event name is acknowledged with no effect.
    if (g_strcmp0(event, "clicked") == 0) activate_item(id);
    g_dbus_method_invocation_return_value(invocation, nullptr);
  } else if (m == "EventGroup") {
    // get_child_value returns a new reference, owned below.
    GVariant* events = g_variant_get_child_value(params, 0);
    GVariantPtr owned(events);
    if (too_many(events, kMaxEventsPerGroup, "events")) return;
    GVariantBuilder errors;
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    for (gsize i = 0; i < g_variant_n_children(events); ++i) {
      gint32 id = 0;
      const char* event = nullptr;
      g_variant_get_child(events, i, "(i&svu)", &id, &event, nullptr, nullptr);
      // Unknown ids are collected and returned instead of failing the whole group; valid ids in
      // the same group still act.
      if (id != 0 && !item_of(id))
        g_variant_builder_add(&errors, "i", id);
      else if (g_strcmp0(event, "clicked") == 0)
        activate_item(id);
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ai)", &errors));
  } else if (m == "AboutToShow") {
    // Always FALSE: the menu is not rebuilt when it opens.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
  } else if (m == "AboutToShowGroup") {
    GVariant* ids = g_variant_get_child_value(params, 0);
    GVariantPtr owned(ids);
    if (too_many(ids, kMaxIdsPerCall, "ids")) return;
    GVariantBuilder updates, errors;
    g_variant_builder_init(&updates, G_VARIANT_TYPE("ai"));
    g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
    for (gsize i = 0; i < g_variant_n_children(ids); ++i) {
      gint32 id = 0;
      g_variant_get_child(ids, i, "i", &id);
      if (id != 0 && !item_of(id)) g_variant_builder_add(&errors, "i", id);
    }
    // updates stays empty; only unknown ids are reported back.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(aiai)", &updates, &errors));
  } else {
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD, "no method %s",
                                          method);
  }
}

GVariant* SniTray::item_property(const char* property) {
  const std::string p = property;
  // with_icon false gives an empty array, for properties that carry no picture.
  auto pixmaps = [this](bool with_icon) {
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a(iiay)"));
    if (with_icon)
      for (const auto& image : icons_) g_variant_builder_add_value(&b, pixmap_of(image));
    return g_variant_builder_end(&b);
  };
  if (p == "Category") return g_variant_new_string("ApplicationStatus");
  // Prefers the program name, falling back to the tray's id when none is set.
  if (p == "Id") return g_variant_new_string(g_get_prgname() ? g_get_prgname() : spec_.id.c_str());
  if (p == "Title") return g_variant_new_string(spec_.title.c_str());
  if (p == "Status") return g_variant_new_string("Active");
  if (p == "WindowId") return g_variant_new_int32(0);
  // All names are left empty; the picture is served only as IconPixmap.
  if (p == "IconName" || p == "OverlayIconName" || p == "AttentionIconName" || p == "AttentionMovieName")
    return g_variant_new_string("");
  if (p == "IconPixmap") return pixmaps(true);
  if (p == "OverlayIconPixmap" || p == "AttentionIconPixmap") return pixmaps(false);
  // Empty icon name, no pixmaps, the title as heading and an empty body.
  if (p == "ToolTip") return g_variant_new("(s@a(iiay)ss)", "", pixmaps(false), spec_.title.c_str(), "");
  // FALSE tells hosts the item handles Activate itself instead of being only a menu.
  if (p == "ItemIsMenu") return g_variant_new_boolean(FALSE);
  if (p == "Menu") return g_variant_new_object_path(kMenuPath);
  // Unknown names give null, which get_property turns into UnknownProperty.
  return nullptr;
}

GVariant* SniTray::menu_property(const char* property) {
  const std::string p = property;
  // Reports version 3 of the dbusmenu protocol.
  if (p == "Version") return g_variant_new_uint32(3);
  if (p == "TextDirection")
    return g_variant_new_string(gtk_widget_get_default_direction() == GTK_TEXT_DIR_RTL ? "rtl" : "ltr");
  if (p == "Status") return g_variant_new_string("normal");
  // An empty list: no extra icon paths are offered.
  if (p == "IconThemePath") return g_variant_new_strv(nullptr, 0);
  return nullptr;
}

GVariant* SniTray::get_property(GDBusConnection*, const char*, const char*, const char* interface, const char* property,
                                GError** error, gpointer data) {
  auto* self = static_cast<SniTray*>(data);
  GVariant* value = g_strcmp0(interface, "com.canonical.dbusmenu") == 0 ? self->menu_property(property)
                                                                        : self->item_property(property);
  if (!value) g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
  return value;
}

// Provider that builds and starts SniTray objects on the main thread, where their D-Bus calls are
// delivered.
class StatusNotifierTray final : public TrayProvider {
 public:
  Result<std::shared_ptr<Tray>> create(App& app, TraySpec spec) override {
    return call_on_main([&app, &spec]() -> Result<std::shared_ptr<Tray>> {
      auto tray = std::make_shared<SniTray>(app.handle(), std::move(spec));
      // On a failed start, the tray is dropped here; start has already unexported anything it
      // registered.
      if (auto started = tray->start(); !started) return started.error();
      return std::shared_ptr<Tray>(tray);
    });
  }
};

}  // namespace

// The provider holds no state; each create makes a separate tray with its own bus name.
std::shared_ptr<TrayProvider> make_status_notifier_tray() { return std::make_shared<StatusNotifierTray>(); }

}  // namespace zorv::shell
