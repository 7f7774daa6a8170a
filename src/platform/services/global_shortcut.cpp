/*
 * Grabs global shortcuts on the X11 root window and reports when they are pressed and released.
 * bind hops to the GTK main thread, turns the key name into a keycode, and grabs it with every
 * Caps Lock and Num Lock combination. A GDK root-window filter, also on the main thread, matches
 * each key event against the bindings, folds auto-repeat into one press and queues a report. A
 * detached worker thread drains that queue under a mutex and calls the handler outside the lock,
 * one report at a time, in queue order.
 */
#include "platform/services/global_shortcut.hpp"

#include <X11/XF86keysym.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <gdk/gdkx.h>
#include <gtk/gtk.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/runtime.hpp"

namespace zorv::shell {

// Letters, digits and numpad digits map to keysyms by offset: "KeyK" gives XK_a + 10, which is
// XK_k. Any name that fits neither the patterns nor the table gives 0, which bind_on_main reports
// as invalid input.
unsigned long x11_keysym_for(const std::string& code) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z')
    return XK_a + static_cast<unsigned long>(code[3] - 'A');
  if (code.size() == 6 && code.starts_with("Digit") && code[5] >= '0' && code[5] <= '9')
    return XK_0 + static_cast<unsigned long>(code[5] - '0');
  if (code.size() == 7 && code.starts_with("Numpad") && code[6] >= '0' && code[6] <= '9')
    return XK_KP_0 + static_cast<unsigned long>(code[6] - '0');
  // Takes one or two digits after F, then keeps only 1 to 24. So "F12" gives XK_F1 + 11, while
  // "F0", "F25" and "F1x" give 0 and never reach the table.
  if (code.size() >= 2 && code.size() <= 3 && code[0] == 'F') {
    int n = 0;
    for (std::size_t i = 1; i < code.size(); ++i) {
      if (code[i] < '0' || code[i] > '9') return 0;
      n = n * 10 + (code[i] - '0');
    }
    return n >= 1 && n <= 24 ? XK_F1 + static_cast<unsigned long>(n - 1) : 0;
  }
  static const std::map<std::string, unsigned long> named = {
      {"Space", XK_space},
      {"Enter", XK_Return},
      {"Tab", XK_Tab},
      {"Escape", XK_Escape},
      {"Backspace", XK_BackSpace},
      {"Delete", XK_Delete},
      {"Insert", XK_Insert},
      {"Home", XK_Home},
      {"End", XK_End},
      {"PageUp", XK_Page_Up},
      {"PageDown", XK_Page_Down},
      {"ArrowUp", XK_Up},
      {"ArrowDown", XK_Down},
      {"ArrowLeft", XK_Left},
      {"ArrowRight", XK_Right},
      {"PrintScreen", XK_Print},
      {"ScrollLock", XK_Scroll_Lock},
      {"Pause", XK_Pause},
      {"CapsLock", XK_Caps_Lock},
      {"NumLock", XK_Num_Lock},
      {"ContextMenu", XK_Menu},
      {"Minus", XK_minus},
      {"Equal", XK_equal},
      {"Comma", XK_comma},
      {"Period", XK_period},
      {"Slash", XK_slash},
      {"Backslash", XK_backslash},
      {"Semicolon", XK_semicolon},
      {"Quote", XK_apostrophe},
      {"BracketLeft", XK_bracketleft},
      {"BracketRight", XK_bracketright},
      {"Backquote", XK_grave},
      {"NumpadAdd", XK_KP_Add},
      {"NumpadSubtract", XK_KP_Subtract},
      {"NumpadMultiply", XK_KP_Multiply},
      {"NumpadDivide", XK_KP_Divide},
      {"NumpadDecimal", XK_KP_Decimal},
      {"NumpadEnter", XK_KP_Enter},
      {"NumpadEqual", XK_KP_Equal},
      {"MediaPlayPause", XF86XK_AudioPlay},
      {"MediaStop", XF86XK_AudioStop},
      {"MediaTrackNext", XF86XK_AudioNext},
      {"MediaTrackPrevious", XF86XK_AudioPrev},
      {"AudioVolumeUp", XF86XK_AudioRaiseVolume},
      {"AudioVolumeDown", XF86XK_AudioLowerVolume},
      {"AudioVolumeMute", XF86XK_AudioMute},
  };
  auto it = named.find(code);
  return it == named.end() ? 0 : it->second;
}

namespace {

// A key that was held down and whose release never reached us (another
// client took the keyboard meanwhile) must not stay "down" for ever: a
// press this long after the key's last event is a new press. Auto-repeat
// sends events every few tens of milliseconds while a key is held.
constexpr Time kLostReleaseMs = 2000;

// initialize and bind both call shared_from_this, so the object must already be owned by a
// shared_ptr; make_global_shortcut_service creates it with make_shared.
class X11GlobalShortcuts final : public GlobalShortcutService, public std::enable_shared_from_this<X11GlobalShortcuts> {
 public:
  explicit X11GlobalShortcuts(Handler handler) : handler_(std::move(handler)) {}

  Result<void> initialize(App& app) override {
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
      return Error(ErrorKind::Other, "global shortcuts need an X11 display, and this session's display is not X11");
    app_ = app.handle();
    display_ = display;
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(display);
    root_ = DefaultRootWindow(xdisplay);
    // Held keys repeat as presses only, without a release before each
    // (GDK asks for this too; we depend on it).
    Bool supported = False;
    XkbSetDetectableAutoRepeat(xdisplay, True, &supported);
    // Asks XKB which modifier bit each of these keys is mapped to on this server, and keeps the
    // usual Mod2, Mod1 or Mod4 bit when it reports none.
    numlock_mask_ = XkbKeysymToModifiers(xdisplay, XK_Num_Lock);
    if (!numlock_mask_) numlock_mask_ = Mod2Mask;
    alt_mask_ = XkbKeysymToModifiers(xdisplay, XK_Alt_L);
    if (!alt_mask_) alt_mask_ = Mod1Mask;
    super_mask_ = XkbKeysymToModifiers(xdisplay, XK_Super_L);
    if (!super_mask_) super_mask_ = Mod4Mask;
    // The filter holds a raw this. The worker's shared_ptr keeps the object alive for as long as
    // the worker's endless loop runs.
    gdk_window_add_filter(gdk_get_default_root_window(), &X11GlobalShortcuts::filter, this);
    worker_ = std::thread([self = shared_from_this()] { self->run_reports(); });
    worker_.detach();
    return {};
  }

  Result<void> bind(const Shortcut& shortcut) override {
    auto self = shared_from_this();
    // Blocks the caller until the grab has run on the main thread, where bindings_ and the filter
    // live, and then returns the grab's result.
    return call_on_main([self, shortcut]() -> Result<void> { return self->bind_on_main(shortcut); });
  }

 private:
  struct Binding {
    Shortcut shortcut;
    KeyCode keycode = 0;
    unsigned modifiers = 0;
    bool down = false;
    Time last_event = 0;
  };

  unsigned x_modifiers(std::uint32_t mods) const {
    unsigned out = 0;
    if (mods & shortcut_mods::kShift) out |= ShiftMask;
    if (mods & shortcut_mods::kControl) out |= ControlMask;
    if (mods & shortcut_mods::kAlt) out |= alt_mask_;
    if (mods & shortcut_mods::kSuper) out |= super_mask_;
    return out;
  }

  // The grab with each combination of Caps Lock and Num Lock, which would
  // otherwise make the shortcut dead while either is on.
  std::vector<unsigned> lock_variants() const { return {0, LockMask, numlock_mask_, LockMask | numlock_mask_}; }

  Result<void> bind_on_main(const Shortcut& shortcut) {
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(display_);
    const unsigned long keysym = x11_keysym_for(shortcut.key);
    if (!keysym) return Error(ErrorKind::InvalidInput, "the key " + shortcut.key + " has no X11 key symbol");
    const KeyCode keycode = XKeysymToKeycode(xdisplay, keysym);
    if (!keycode) return Error(ErrorKind::NotFound, "no key of this keyboard gives " + shortcut.key);
    const unsigned mods = x_modifiers(shortcut.modifiers);
    // Duplicates are judged by keycode and X modifier mask. Two key names that give the same
    // keycode with the same modifiers therefore count as one shortcut.
    for (const auto& b : bindings_)
      if (b.keycode == keycode && b.modifiers == mods)
        return Error(ErrorKind::AlreadyExists, shortcut.to_string() + " is bound already");
    // XGrabKey reports its errors asynchronously. Popping the trap waits for the server and
    // returns the error code, or 0 when all four grabs succeeded.
    gdk_x11_display_error_trap_push(display_);
    for (unsigned variant : lock_variants())
      XGrabKey(xdisplay, keycode, mods | variant, root_, False, GrabModeAsync, GrabModeAsync);
    const int error = gdk_x11_display_error_trap_pop(display_);
    if (error) {
      // Leave none of the combinations grabbed when one could not be.
      gdk_x11_display_error_trap_push(display_);
      for (unsigned variant : lock_variants()) XUngrabKey(xdisplay, keycode, mods | variant, root_);
      gdk_x11_display_error_trap_pop_ignored(display_);
      // BadAccess means another client already holds a grab on that key and mask on the root
      // window.
      if (error == BadAccess)
        return Error(ErrorKind::AlreadyExists, shortcut.to_string() + " is already taken by another program");
      char text[256] = {};
      XGetErrorText(xdisplay, error, text, sizeof text);
      return Error(ErrorKind::Other, std::string("the X server refused the key grab: ") + text);
    }
    bindings_.push_back(Binding{shortcut, keycode, mods});
    return {};
  }

  static GdkFilterReturn filter(GdkXEvent* raw, GdkEvent*, gpointer data) {
    auto* self = static_cast<X11GlobalShortcuts*>(data);
    auto* event = static_cast<XEvent*>(raw);
    if (event->type != KeyPress && event->type != KeyRelease) return GDK_FILTER_CONTINUE;
    // A removed event never reaches GDK's own handlers, so a bound key is hidden from the
    // application's windows as well.
    return self->on_key(event->xkey) ? GDK_FILTER_REMOVE : GDK_FILTER_CONTINUE;
  }

  bool on_key(XKeyEvent& key) {
    const unsigned relevant = ShiftMask | ControlMask | alt_mask_ | super_mask_;
    // Lock bits and unknown modifiers are dropped before matching. For example, Ctrl+K pressed
    // with Num Lock on has the state ControlMask | Mod2Mask and still matches a binding of
    // ControlMask.
    const unsigned mods = key.state & relevant & ~(LockMask | numlock_mask_);
    for (auto& b : bindings_) {
      if (b.keycode != key.keycode) continue;
      if (key.type == KeyPress) {
        if (b.modifiers != mods) continue;
        // A press while the key is down counts as auto-repeat only within kLostReleaseMs of its
        // last event. With last_event at 2500 and a press at 5000, the gap is 2500 ms, so the
        // press is reported as new.
        const bool repeat = b.down && key.time - b.last_event < kLostReleaseMs;
        b.last_event = key.time;
        if (repeat) return true;
        b.down = true;
        report(b.shortcut, ShortcutState::Pressed);
        return true;
      }
      // A release counts for the key whatever modifiers are still held
      // (Ctrl may go up before K).
      if (!b.down) continue;
      b.last_event = key.time;
      // A release followed at once by a repeated press is swallowed and leaves the key down, so
      // holding the key yields one Pressed and one Released.
      if (is_repeat_release(key)) return true;
      b.down = false;
      report(b.shortcut, ShortcutState::Released);
      return true;
    }
    return false;
  }

  // Without detectable auto-repeat the server sends a release right before
  // each repeated press, both with the same time.
  bool is_repeat_release(const XKeyEvent& key) {
    Display* xdisplay = GDK_DISPLAY_XDISPLAY(display_);
    // Reads pending input from the connection when nothing is queued yet. XPeekEvent then looks at
    // the next event without taking it off the queue.
    if (XEventsQueued(xdisplay, QueuedAfterReading) == 0) return false;
    XEvent next;
    XPeekEvent(xdisplay, &next);
    return next.type == KeyPress && next.xkey.keycode == key.keycode && next.xkey.time == key.time;
  }

  void report(const Shortcut& shortcut, ShortcutState state) {
    {
      std::lock_guard lock(mutex_);
      queue_.emplace_back(shortcut, ShortcutEvent{state, std::chrono::steady_clock::now()});
    }
    // The notify comes after the lock is released, so the woken worker does not block on a mutex
    // that is still held here.
    wake_.notify_one();
  }

  void run_reports() {
    while (true) {
      std::pair<Shortcut, ShortcutEvent> next;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return !queue_.empty(); });
        next = std::move(queue_.front());
        queue_.pop_front();
      }
      // The handler runs outside the lock, so the filter can keep queuing reports while a slow
      // handler works.
      if (handler_) handler_(*app_, next.first, next.second);
    }
  }

  Handler handler_;
  AppHandle app_;
  GdkDisplay* display_ = nullptr;
  Window root_ = 0;
  unsigned numlock_mask_ = Mod2Mask;
  unsigned alt_mask_ = Mod1Mask;
  unsigned super_mask_ = Mod4Mask;
  std::vector<Binding> bindings_;  // main thread

  std::thread worker_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::pair<Shortcut, ShortcutEvent>> queue_;
};

}  // namespace

std::shared_ptr<GlobalShortcutService> make_global_shortcut_service(GlobalShortcutService::Handler handler) {
  return std::make_shared<X11GlobalShortcuts>(std::move(handler));
}

}  // namespace zorv::shell
