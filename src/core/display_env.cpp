/*
 * Decides the GDK back-end and the WebKitGTK rendering variables from the current environment
 * through the EnvAccess interface, so a fake environment can stand in for the process's.
 * configure_display_environment reads values with read_env_text, which treats non-UTF-8 values as
 * unset. It then either falls back to WebKitGTK defaults (safe mode set to an off value) or sets
 * variables through set_if_absent. Because of set_if_absent, values the user already exported are
 * left as they are.
 */
#include "core/display_env.hpp"

#include <array>
#include <cstdint>
#include <cstdlib>

#include "base/utf8.hpp"

namespace zorv {

namespace {

constexpr const char* kGdkBackend = "GDK_BACKEND";
constexpr const char* kWaylandDisplay = "WAYLAND_DISPLAY";
constexpr const char* kDisplay = "DISPLAY";
constexpr const char* kSafeMode = "ZORV_LINUX_WEBKIT_SAFE_MODE";
constexpr const char* kNiriSocket = "NIRI_SOCKET";
constexpr const char* kDisableDmabuf = "WEBKIT_DISABLE_DMABUF_RENDERER";
constexpr const char* kDisableCompositing = "WEBKIT_DISABLE_COMPOSITING_MODE";
constexpr const char* kForceShm = "WEBKIT_DMABUF_RENDERER_FORCE_SHM";

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

// Example: "GNOME:niri" splits into "GNOME" and "niri" and matches. "niri-session" is one piece
// and does not match.
bool has_niri_piece(std::string_view names) {
  std::size_t start = 0;
  while (true) {
    const std::size_t end = names.find_first_of(":;, ", start);
    const std::string_view piece =
        names.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
    if (equals_ignoring_ascii_case(piece, "niri")) return true;
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}

bool is_present(const EnvAccess& env, const char* name) { return env.get(name).has_value(); }

// Any existing value, even an empty or non-UTF-8 one, is kept.
void set_if_absent(EnvAccess& env, const char* name) {
  if (!is_present(env, name)) env.set(name, "1");
}

}  // namespace

std::optional<std::string> ProcessEnv::get(const char* name) const {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

// The 1 makes setenv overwrite an existing value.
void ProcessEnv::set(const char* name, const char* value) { ::setenv(name, value, 1); }

void ProcessEnv::unset(const char* name) { ::unsetenv(name); }

// Invalid UTF-8 is treated exactly like an unset variable.
std::optional<std::string> read_env_text(const EnvAccess& env, const char* name) {
  auto value = env.get(name);
  if (!value || !is_valid_utf8(*value)) return std::nullopt;
  return value;
}

bool is_non_blank(const std::optional<std::string>& text) {
  return text.has_value() && !trim_white_space(*text).empty();
}

bool env_value_means_off(std::string_view text) {
  static constexpr std::array<std::string_view, 6> kOffValues = {"0", "false", "off", "no", "native", "disabled"};
  const std::string_view trimmed = trim_white_space(text);
  for (const std::string_view off : kOffValues) {
    if (equals_ignoring_ascii_case(trimmed, off)) return true;
  }
  return false;
}

bool is_niri_session(const std::optional<std::string>& niri_socket,
                     std::span<const std::optional<std::string>> desktop_names) {
  if (is_non_blank(niri_socket)) return true;
  for (const auto& names : desktop_names) {
    if (names && has_niri_piece(*names)) return true;
  }
  return false;
}

void configure_display_environment(EnvAccess& env, int webkit_major, int webkit_minor) {
  // GDK prefers X11 when both are available; a pure Wayland session gets its
  // back-end named explicitly.
  if (!is_non_blank(read_env_text(env, kGdkBackend)) && is_non_blank(read_env_text(env, kWaylandDisplay)) &&
      !is_non_blank(read_env_text(env, kDisplay))) {
    env.set(kGdkBackend, "wayland");
  }

  const auto safe_mode = read_env_text(env, kSafeMode);
  // An off value ("0", "no", ...) removes both WebKit variables and returns, so FORCE_SHM is never
  // set on this path.
  if (safe_mode && env_value_means_off(*safe_mode)) {
    // Back to WebKitGTK's own defaults.
    env.unset(kDisableDmabuf);
    env.unset(kDisableCompositing);
    return;
  }
  // Any other non-blank value, such as "1" or "yes", turns safe mode on.
  const bool safe_mode_on = is_non_blank(safe_mode);

  const auto niri_session = [&env] {
    const std::array<std::optional<std::string>, 3> desktops = {
        read_env_text(env, "XDG_CURRENT_DESKTOP"),
        read_env_text(env, "XDG_SESSION_DESKTOP"),
        read_env_text(env, "DESKTOP_SESSION"),
    };
    return is_niri_session(read_env_text(env, kNiriSocket), desktops);
  };

  // Safe mode makes niri false, so the DMA-BUF renderer is disabled below even under niri.
  const bool niri = !safe_mode_on && niri_session();

  // Compositing is turned off only under safe mode, or on a Wayland session that is not niri. An
  // X11 back-end or a missing WAYLAND_DISPLAY keeps it on.
  bool compositing_off;
  if (safe_mode_on) {
    compositing_off = true;
  } else {
    const auto backend = read_env_text(env, kGdkBackend);
    if (backend && equals_ignoring_ascii_case(trim_white_space(*backend), "x11")) {
      compositing_off = false;
    } else if (!is_non_blank(read_env_text(env, kWaylandDisplay))) {
      compositing_off = false;
    } else {
      compositing_off = !niri_session();
    }
  }

  // True for WebKitGTK 2.52 and later, for example 2.52 or 3.0. False for 2.50.
  const bool new_engine = webkit_major > 2 || (webkit_major == 2 && webkit_minor >= 52);

  // Taken only when the user has set neither disable variable. Setting either one sends the run to
  // the older rules below.
  if (new_engine && !safe_mode_on && !niri && !is_present(env, kDisableDmabuf) &&
      !is_present(env, kDisableCompositing)) {
    // Newer engines keep the DMA-BUF renderer working by passing frames
    // through shared memory.
    set_if_absent(env, kForceShm);
    return;
  }

  // Example: WebKitGTK 2.50 on a non-niri Wayland session without safe mode sets both
  // WEBKIT_DISABLE_DMABUF_RENDERER=1 and WEBKIT_DISABLE_COMPOSITING_MODE=1.
  if (!niri) set_if_absent(env, kDisableDmabuf);
  if (compositing_off) set_if_absent(env, kDisableCompositing);
}

}  // namespace zorv
