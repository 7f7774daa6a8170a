/*
 * Parses shortcut text such as "Ctrl+Shift+K" into a modifier bit set and one canonical key code.
 * The parse checks each '+'-separated part against modifier_of and then against the key table from
 * shortcut_keys. The table is built once from static strings, because its entries hold raw
 * pointers. ActivationDebounce is independent of the parser: it drops activation reports that come
 * within kInterval of the last report it accepted.
 */
#include "core/desktop/shortcut.hpp"

#include <optional>

namespace zorv {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// Keys are added in this order: letters, digits, F1 to F24, numpad digits, then the named keys.
// key_code_of searches in the same order.
std::vector<ShortcutKeyName> make_keys() {
  std::vector<ShortcutKeyName> keys;
  // Letters and digits are kept as strings of their own: the table holds
  // pointers, so they live in static storage.
  static const std::vector<std::string> letter_codes = [] {
    std::vector<std::string> v;
    for (char c = 'A'; c <= 'Z'; ++c) v.push_back(std::string("Key") + c);
    return v;
  }();
  static const std::vector<std::string> letters = [] {
    std::vector<std::string> v;
    for (char c = 'A'; c <= 'Z'; ++c) v.push_back(std::string(1, c));
    return v;
  }();
  static const std::vector<std::string> digit_codes = [] {
    std::vector<std::string> v;
    for (char c = '0'; c <= '9'; ++c) v.push_back(std::string("Digit") + c);
    return v;
  }();
  static const std::vector<std::string> digits = [] {
    std::vector<std::string> v;
    for (char c = '0'; c <= '9'; ++c) v.push_back(std::string(1, c));
    return v;
  }();
  static const std::vector<std::string> fkeys = [] {
    std::vector<std::string> v;
    for (int i = 1; i <= 24; ++i) v.push_back("F" + std::to_string(i));
    return v;
  }();
  static const std::vector<std::string> numpad_codes = [] {
    std::vector<std::string> v;
    for (char c = '0'; c <= '9'; ++c) v.push_back(std::string("Numpad") + c);
    return v;
  }();
  static const std::vector<std::string> numpad_aliases = [] {
    std::vector<std::string> v;
    for (char c = '0'; c <= '9'; ++c) v.push_back(std::string("Num") + c);
    return v;
  }();
  // Entry i pairs code and alias by index. For example "KeyK" gets the alias "K", and "Digit1"
  // gets "1".
  for (std::size_t i = 0; i < letter_codes.size(); ++i) keys.push_back({letter_codes[i].c_str(), {letters[i].c_str()}});
  for (std::size_t i = 0; i < digit_codes.size(); ++i) keys.push_back({digit_codes[i].c_str(), {digits[i].c_str()}});
  // Function keys have no alias. Their code ("F5") is the only accepted name.
  for (const auto& f : fkeys) keys.push_back({f.c_str(), {}});
  for (std::size_t i = 0; i < numpad_codes.size(); ++i)
    keys.push_back({numpad_codes[i].c_str(), {numpad_aliases[i].c_str()}});
  const std::vector<ShortcutKeyName> named = {
      {"Space", {}},
      {"Enter", {"Return"}},
      {"Tab", {}},
      {"Escape", {"Esc"}},
      {"Backspace", {}},
      {"Delete", {"Del"}},
      {"Insert", {"Ins"}},
      {"Home", {}},
      {"End", {}},
      {"PageUp", {}},
      {"PageDown", {}},
      {"ArrowUp", {"Up"}},
      {"ArrowDown", {"Down"}},
      {"ArrowLeft", {"Left"}},
      {"ArrowRight", {"Right"}},
      {"PrintScreen", {"PrintScr", "Print"}},
      {"ScrollLock", {}},
      {"Pause", {}},
      {"CapsLock", {}},
      {"NumLock", {}},
      {"ContextMenu", {"Menu"}},
      {"Minus", {"-"}},
      {"Equal", {"="}},
      {"Comma", {","}},
      {"Period", {"."}},
      {"Slash", {"/"}},
      {"Backslash", {"\\"}},
      {"Semicolon", {";"}},
      {"Quote", {"'"}},
      {"BracketLeft", {"["}},
      {"BracketRight", {"]"}},
      {"Backquote", {"`"}},
      {"NumpadAdd", {"NumAdd"}},
      {"NumpadSubtract", {"NumSubtract", "NumSub"}},
      {"NumpadMultiply", {"NumMultiply", "NumMult"}},
      {"NumpadDivide", {"NumDivide", "NumDiv"}},
      {"NumpadDecimal", {"NumDecimal", "NumDec"}},
      {"NumpadEnter", {"NumEnter"}},
      {"NumpadEqual", {"NumEqual"}},
      {"MediaPlayPause", {}},
      {"MediaStop", {}},
      {"MediaTrackNext", {}},
      {"MediaTrackPrevious", {}},
      {"AudioVolumeUp", {}},
      {"AudioVolumeDown", {}},
      {"AudioVolumeMute", {}},
  };
  keys.insert(keys.end(), named.begin(), named.end());
  return keys;
}

// Expects an already lower-cased name. "Ctrl" only matches after lower() has turned it into
// "ctrl".
std::optional<std::uint32_t> modifier_of(const std::string& name) {
  using namespace shortcut_mods;
  if (name == "shift") return kShift;
  if (name == "control" || name == "ctrl") return kControl;
  if (name == "alt" || name == "option") return kAlt;
  if (name == "super" || name == "command" || name == "cmd") return kSuper;
  // There is no Command key here: these name Control.
  if (name == "commandorcontrol" || name == "commandorctrl" || name == "cmdorctrl" || name == "cmdorcontrol")
    return kControl;
  return std::nullopt;
}

// A linear scan that lower-cases every code and alias on each call. The first entry whose code or
// alias matches returns its code.
const char* key_code_of(const std::string& lowered_name) {
  for (const auto& key : shortcut_keys()) {
    if (lower(key.code) == lowered_name) return key.code;
    for (const char* alias : key.aliases)
      if (lower(alias) == lowered_name) return key.code;
  }
  return nullptr;
}

}  // namespace

// Built on first use and kept for the process's lifetime. The c_str() pointers stay valid because
// make_keys' strings are static.
const std::vector<ShortcutKeyName>& shortcut_keys() {
  static const std::vector<ShortcutKeyName> keys = make_keys();
  return keys;
}

// Example: modifiers 6 (kControl|kAlt) with key "KeyK" give "Control+Alt+KeyK". The order is
// always Super, Control, Alt, Shift, whatever order the input used.
std::string Shortcut::to_string() const {
  using namespace shortcut_mods;
  std::string out;
  if (modifiers & kSuper) out += "Super+";
  if (modifiers & kControl) out += "Control+";
  if (modifiers & kAlt) out += "Alt+";
  if (modifiers & kShift) out += "Shift+";
  return out + key;
}

// Trace of " ctrl + k ": the parts are "ctrl" and "k". modifier_of gives kControl (2), and
// key_code_of maps "k" to "KeyK". The result is {2, "KeyK"}.
Result<Shortcut> parse_shortcut(std::string_view text) {
  // Text made only of spaces or tabs gets its own message rather than the empty-part one.
  if (trim(text).empty()) return Error(ErrorKind::InvalidInput, "the shortcut is empty");
  Shortcut shortcut;
  std::size_t start = 0;
  while (true) {
    const std::size_t plus = text.find('+', start);
    const std::string_view part =
        trim(text.substr(start, plus == std::string_view::npos ? std::string_view::npos : plus - start));
    // Raised by a leading, trailing or doubled '+' such as "Ctrl++K". '+' itself can therefore
    // never be a key.
    if (part.empty()) return Error(ErrorKind::InvalidInput, "the shortcut has an empty part (a \"+\" too many?)");
    const std::string name = lower(part);
    // Modifier names are checked before key names. Repeating a modifier ("Ctrl+Control") only ORs
    // the same bit in again.
    if (auto mod = modifier_of(name)) {
      // Modifiers must all come before the key, so "K+Ctrl" is rejected.
      if (!shortcut.key.empty())
        return Error(ErrorKind::InvalidInput, "the modifier '" + std::string(part) + "' comes after the key");
      shortcut.modifiers |= *mod;
    } else if (const char* code = key_code_of(name)) {
      if (!shortcut.key.empty())
        return Error(ErrorKind::InvalidInput,
                     "more than one key: '" + shortcut.key + "' and '" + std::string(part) + "'");
      shortcut.key = code;
    } else {
      return Error(ErrorKind::InvalidInput, "unknown key '" + std::string(part) + "'");
    }
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  // Input made only of modifiers, such as "Ctrl+Shift", parses part by part without error and is
  // refused only here.
  if (shortcut.key.empty()) return Error(ErrorKind::InvalidInput, "the shortcut names no key, only modifiers");
  return shortcut;
}

// Example: with last_ at t=1000 ms, a report at 1250 ms is dropped and one at 1300 ms runs. A time
// earlier than last_ gives a negative difference and is dropped. The mutex is not recursive, so
// `action` must not call run_if_due on the same object.
bool ActivationDebounce::run_if_due(TimePoint time, const std::function<void()>& action) {
  std::lock_guard lock(mutex_);
  if (time - last_ < kInterval) return false;
  last_ = time;
  action();
  return true;
}

}  // namespace zorv
