/*
 * Reads the portal's colour-scheme value out of a GVariant, unwrapping at most one variant layer,
 * and maps the number to a theme choice.
 */
#include "core/desktop/color_scheme.hpp"

#include "base/glib_ptr.hpp"

namespace zorv {

std::optional<std::uint32_t> color_scheme_number(GVariant* value) {
  if (!value) return std::nullopt;
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) return g_variant_get_uint32(value);
  if (!g_variant_is_of_type(value, G_VARIANT_TYPE_VARIANT)) return std::nullopt;
  // GVariantPtr owns the new reference that g_variant_get_variant returns.
  GVariantPtr inner(g_variant_get_variant(value));
  if (!g_variant_is_of_type(inner.get(), G_VARIANT_TYPE_UINT32)) return std::nullopt;
  return g_variant_get_uint32(inner.get());
}

std::optional<ThemeChoice> color_scheme_theme(std::optional<std::uint32_t> value, bool first_read) {
  if (!value) return std::nullopt;
  switch (*value) {
    // A 0 read at startup leaves the current theme alone. A 0 arriving later resets to System.
    case 0: return first_read ? std::nullopt : std::optional(ThemeChoice::System);
    case 1: return ThemeChoice::Dark;
    case 2: return ThemeChoice::Light;
    default: return std::nullopt;
  }
}

}  // namespace zorv
