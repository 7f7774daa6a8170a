// The notification service: pages' notifications on the desktop.
//
// What a page controls is its title, body and the silent flag. Its icon
// address is neither fetched nor handed to the desktop (the notification
// server would read a file: address from disk on the page's word); every
// notification carries the application's own icon instead, as a file the
// program writes once into a directory of its own (write_notification_icon).
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gtk/gtk.h>

#include <deque>
#include <list>

#include "base/files.hpp"
#include "base/glib_ptr.hpp"
#include "base/log.hpp"
#include "base/text.hpp"
#include "base/utf8.hpp"
#include "base/xdg.hpp"
#include "platform/runtime.hpp"
#include "platform/services/services.hpp"

// The service's page script (notification_page.js), embedded at build time.
#include "platform_files.hpp"

namespace zorv::shell {

namespace {

constexpr int kIconSize = 128;
constexpr const char* kIconFileName = "notification-icon.png";
// An icon file of ours is a small PNG; anything larger there is not ours.
constexpr std::size_t kMaxIconFileBytes = 4 * 1024 * 1024;

// The application's icon as a PNG of at most kIconSize pixels a side.
Result<std::string> icon_png(const Icon& icon) {
  if (icon.width <= 0 || icon.height <= 0 || icon.rgba.size() < static_cast<std::size_t>(icon.width) * icon.height * 4)
    return Error(ErrorKind::InvalidData, "the application has no icon");
  GObjectPtr<GdkPixbuf> full(gdk_pixbuf_new_from_data(icon.rgba.data(), GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                                      icon.height, icon.width * 4, nullptr, nullptr));
  if (!full) return Error(ErrorKind::Other, "cannot read the application's icon");
  const int side = std::max(icon.width, icon.height);
  const int w = side <= kIconSize ? icon.width : std::max(1, icon.width * kIconSize / side);
  const int h = side <= kIconSize ? icon.height : std::max(1, icon.height * kIconSize / side);
  GObjectPtr<GdkPixbuf> scaled(gdk_pixbuf_scale_simple(full.get(), w, h, GDK_INTERP_BILINEAR));
  if (!scaled) return Error(ErrorKind::Other, "cannot scale the application's icon");
  GCharPtr data;
  gsize size = 0;
  GErrorPtr err;
  if (!gdk_pixbuf_save_to_buffer(scaled.get(), out_ptr(data), &size, "png", out_ptr(err), nullptr))
    return Error(ErrorKind::Other, err ? err->message : "cannot encode the application's icon");
  return std::string(data.get(), size);
}

// The icon file that every notification names: "notification-icon.png" in
// the program's own directory of the user's cache directory (0700, made
// when missing). A file that already holds the same picture is left alone;
// otherwise it is written whole through a temporary file and a rename, so
// that a link planted under the name is replaced, never written through.
// Blocking: runs on the runtime's pool. Gives the file's URI.
Result<std::string> write_notification_icon(const Icon& icon, const std::string& identifier) {
  auto png = icon_png(icon);
  if (!png) return png.error();
  auto dir = join_path(user_cache_dir(), identifier);
  if (!dir) return dir.error();
  if (auto made = make_private_directory(*dir); !made)
    return Error(made.error().kind, *dir + ": " + made.error().message);
  GCharPtr path(g_build_filename(dir->c_str(), kIconFileName, nullptr));
  auto old = read_regular_file(path.get(), kMaxIconFileBytes);
  if (!old || *old != *png) {
    remove_stale_temp_files(path.get());
    if (auto written = write_file_atomically(path.get(), *png, 0600); !written)
      return Error(written.error().kind, std::string(path.get()) + ": " + written.error().message);
  }
  GCharPtr uri(g_filename_to_uri(path.get(), nullptr, nullptr));
  if (!uri) return Error(ErrorKind::InvalidData, "the icon's path is no file name");
  return std::string(uri.get());
}

// A click on a notification brings its window forward, with the server's
// activation token when it sent one (so the window manager lets it take the
// focus).
void bring_forward(const WindowHandle& owner, const std::string& token) {
  GtkWindow* window = owner.gtk_window();
  if (!window) return;
  if (!token.empty() && is_valid_utf8(token)) gtk_window_set_startup_id(window, token.c_str());
  (void)owner.unminimize();
  (void)owner.show();
  (void)owner.set_focus();
}

std::string bounded(const std::string& text, std::size_t max_bytes) {
  return short_prefix(make_valid_utf8(text), max_bytes);
}

}  // namespace

struct NotificationService::State {
  struct Record {
    std::shared_ptr<WindowCore> owner;
    std::string key;
    std::uint64_t serial = 0;
    std::optional<std::uint32_t> server_id;  // none while the server is asked
    bool withdrawn = false;                  // closed before the server answered
    NotificationBackend* backend = nullptr;  // the application's, which shows it and closes it
  };

  std::string app_name;
  std::string desktop_entry;
  std::string identifier;
  // The icon file's URI, written for the first notification (most runs
  // show none, and start-up need not wait for it); empty when it could not
  // be written. Notifications made meanwhile wait in `waiting_for_icon`.
  enum class Icon { NotMade, Making, Made } icon_state = Icon::NotMade;
  std::string icon_uri;
  std::deque<std::function<void()>> waiting_for_icon;
  std::list<Record> records;
  std::uint64_t next_serial = 1;

  std::list<Record>::iterator find(std::uint64_t serial) {
    for (auto it = records.begin(); it != records.end(); ++it)
      if (it->serial == serial) return it;
    return records.end();
  }

  // How many of `owner`'s notifications the server has not answered yet.
  std::size_t waiting(const WindowCore* owner) const {
    std::size_t n = 0;
    for (auto& r : records) n += r.owner.get() == owner && !r.server_id;
    return n;
  }

  // Beyond kMaxPerWindow the oldest shown ones are forgotten: no longer
  // followed for clicks, and left on the desktop (withdrawing them would
  // be a bus call for each). One still awaiting its answer is never pushed
  // out: there are at most kMaxWaitingPerWindow of those.
  void add(Record record) {
    const WindowCore* owner = record.owner.get();
    records.push_back(std::move(record));
    std::size_t mine = 0;
    for (auto& r : records) mine += r.owner.get() == owner;
    for (auto it = records.begin(); mine > kMaxPerWindow && it != records.end();) {
      if (it->owner.get() == owner && it->server_id) {
        it = records.erase(it);
        --mine;
      } else {
        ++it;
      }
    }
  }
};

NotificationService::NotificationService() : state_(std::make_shared<State>()) {}
NotificationService::~NotificationService() = default;

Result<void> NotificationService::initialize(App& app) {
  const auto& config = app.context().config;
  state_->app_name = config.product_name.value_or(config.identifier);
  // The installed desktop entry, without ".desktop".
  state_->desktop_entry = desktop_id(config);
  state_->identifier = config.identifier;
  return {};
}

std::vector<InitScript> NotificationService::page_scripts() const {
  return {InitScript{std::string(files::notification_page_js()), false}};
}

void NotificationService::on_window_event(App&, const WindowHandle& window, WindowEvent& event) {
  if (event.kind != WindowEvent::Kind::Destroyed) return;
  state_->records.remove_if([&](const State::Record& r) { return r.owner == window.core(); });
}

void NotificationService::with_icon(App& app, std::function<void()> send) {
  auto& state = *state_;
  if (state.icon_state == State::Icon::Made) return send();
  state.waiting_for_icon.push_back(std::move(send));
  if (state.icon_state == State::Icon::Making) return;
  state.icon_state = State::Icon::Making;
  std::weak_ptr<State> weak = state_;
  Runtime::get().spawn_blocking([weak, icon = app.context().default_window_icon, identifier = state.identifier] {
    auto uri = write_notification_icon(icon, identifier);
    post_to_main([weak, uri = std::move(uri)] {
      auto state = weak.lock();
      if (!state) return;
      if (uri)
        state->icon_uri = *uri;
      else
        log_line("Notifications go without the application's icon: {}", uri.error());
      state->icon_state = State::Icon::Made;
      auto waiting = std::move(state->waiting_for_icon);
      state->waiting_for_icon.clear();
      for (auto& send : waiting) send();
    });
  });
}

void NotificationService::show(App& app, const WindowHandle& owner, const std::string& key,
                               const PageNotification& notification, std::function<void(Result<void>)> done) {
  if (!owner.valid()) {
    done(Error(ErrorKind::NotFound, "the window is closed"));
    return;
  }
  // A page that sends faster than the server answers is refused at once:
  // nothing piles up in memory or at the server.
  if (state_->waiting(owner.core().get()) >= kMaxWaitingPerWindow) {
    done(Error(ErrorKind::Other, "too many notifications are waiting for the notification server"));
    return;
  }
  DesktopNotification n;
  n.app_name = state_->app_name;
  n.desktop_entry = state_->desktop_entry;
  n.title = bounded(notification.title, kMaxTitleBytes);
  n.body = bounded(notification.body, kMaxBodyBytes);
  n.silent = notification.silent;

  const std::uint64_t serial = state_->next_serial++;
  NotificationBackend& backend = app.notifications();
  state_->add(State::Record{owner.core(), key, serial, std::nullopt, false, &backend});

  std::weak_ptr<State> weak = state_;
  NotificationEvents events;
  events.on_click = [owner](const std::string& token) { bring_forward(owner, token); };
  events.on_closed = [weak, serial] {
    if (auto state = weak.lock())
      if (auto it = state->find(serial); it != state->records.end()) state->records.erase(it);
  };
  auto shown = [weak, serial, &backend, done = std::move(done)](Result<std::uint32_t> shown) {
    auto state = weak.lock();
    auto it = state ? state->find(serial) : std::list<State::Record>::iterator{};
    bool tracked = state && it != state->records.end();
    if (!shown) {
      if (tracked) state->records.erase(it);
      done(shown.error());
      return;
    }
    if (!tracked || it->withdrawn) {
      // Closed by its page (or its window) while the server was asked.
      if (tracked) state->records.erase(it);
      backend.close(*shown);
    } else {
      it->server_id = *shown;
    }
    done({});
  };
  with_icon(app, [weak, &backend, n = std::move(n), events = std::move(events), shown = std::move(shown)]() mutable {
    if (auto state = weak.lock()) n.icon = state->icon_uri;
    backend.show(n, std::move(events), std::move(shown));
  });
}

void NotificationService::close(const WindowHandle& owner, const std::string& key) {
  auto& records = state_->records;
  for (auto it = records.begin(); it != records.end();) {
    if (it->owner != owner.core() || it->key != key) {
      ++it;
      continue;
    }
    if (!it->server_id) {
      it->withdrawn = true;
      ++it;
      continue;
    }
    it->backend->close(*it->server_id);
    it = records.erase(it);
  }
}

std::vector<std::string> NotificationService::shown_keys(const WindowHandle& owner) const {
  std::vector<std::string> out;
  for (auto& r : state_->records)
    if (r.owner == owner.core() && r.server_id) out.push_back(r.key);
  return out;
}

}  // namespace zorv::shell
