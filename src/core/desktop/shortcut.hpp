// Global keyboard shortcuts as the configuration writes them
// ("Ctrl+Alt+K", "Super+F12", "CmdOrCtrl+Shift+Digit1"), and the debounce
// of the activation shortcut.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace zorv {

namespace shortcut_mods {
inline constexpr std::uint32_t kShift = 1;
inline constexpr std::uint32_t kControl = 2;
inline constexpr std::uint32_t kAlt = 4;
inline constexpr std::uint32_t kSuper = 8;
}  // namespace shortcut_mods

// A shortcut: a set of modifiers and one key, named by the physical key's
// KeyboardEvent.code ("KeyK", "Digit1", "F5", "ArrowUp", "NumpadAdd").
struct Shortcut {
  std::uint32_t modifiers = 0;
  std::string key;

  bool operator==(const Shortcut&) const = default;
  // "Control+Alt+KeyK": modifiers in a fixed order, then the key.
  std::string to_string() const;
};

// Parses modifier names and one key name joined by "+", in any letter
// case, with spaces around the parts allowed. Modifiers: Shift; Control or
// Ctrl; Alt or Option; Super, Command or Cmd; CommandOrControl,
// CommandOrCtrl, CmdOrCtrl or CmdOrControl (Control here). Keys: a letter
// or digit ("K", "1"), their code forms ("KeyK", "Digit1"), F1 to F24, the
// named keys of kShortcutKeys. The error text says what is wrong.
Result<Shortcut> parse_shortcut(std::string_view text);

// The keys a shortcut may name: the canonical code and the other names
// accepted for it (compared without regard to letter case).
struct ShortcutKeyName {
  const char* code;
  std::vector<const char*> aliases;
};
// Every key the parser accepts, letters, digits and F1 to F24 included.
const std::vector<ShortcutKeyName>& shortcut_keys();

// The activation shortcut's debounce: a report counts only when its key
// went down at least 300 ms after the last report that counted, or after
// the shortcut was set up. The time is the key's, not the handler's, so
// that reports queued behind a slow toggle are still judged by when they
// were made. Thread-safe.
class ActivationDebounce {
 public:
  using TimePoint = std::chrono::steady_clock::time_point;
  static constexpr std::chrono::milliseconds kInterval{300};

  // `set_up` is when the shortcut was set up.
  explicit ActivationDebounce(TimePoint set_up = std::chrono::steady_clock::now()) : last_(set_up) {}

  // Runs `action` when the report made at `time` counts (and records that
  // time first); returns whether it did. Reports are handled one at a time:
  // the lock is held while `action` runs.
  bool run_if_due(TimePoint time, const std::function<void()>& action);

 private:
  std::mutex mutex_;
  TimePoint last_;
};

}  // namespace zorv
