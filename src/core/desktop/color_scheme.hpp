// The desktop's colour-scheme preference as the freedesktop portal
// publishes it (org.freedesktop.appearance color-scheme), and what the
// application does with each value.
#pragma once

#include <glib.h>

#include <cstdint>
#include <optional>

namespace zorv {

inline constexpr const char* kAppearanceNamespace = "org.freedesktop.appearance";
inline constexpr const char* kColorSchemeKey = "color-scheme";

// The theme the application asks for.
enum class ThemeChoice {
  System,  // no preference of our own: the desktop's GTK settings decide
  Light,
  Dark,
};

// The number in a portal value: an unsigned 32-bit integer, or a variant
// that directly holds one (the deprecated Read wraps the value once more).
// Deeper nesting and every other type give none.
std::optional<std::uint32_t> color_scheme_number(GVariant* value);

// What to apply for a value: 1 dark, 2 light; 0 (no preference) changes
// nothing when read at start and means "follow the system" as a later
// change; anything else changes nothing.
std::optional<ThemeChoice> color_scheme_theme(std::optional<std::uint32_t> value, bool first_read);

}  // namespace zorv
