/*
 * Derives a popup window's title from its document's title and its top document's origin, and
 * applies it to the window. A blank title, or a failed update, leaves the window's title as it
 * was.
 */
#include "features/windows/popup_title.hpp"

#include <glib.h>

#include "base/log.hpp"
#include "base/text.hpp"
#include "core/url.hpp"

namespace zorv {

namespace {

// Longer titles are cut: a page must not be able to hand the window system
// a title of megabytes.
constexpr std::size_t kMaxPopupTitleBytes = 1024;

bool is_blank(const std::string& text) {
  // Invalid UTF-8 counts as not blank, so such a title is kept (and cut) rather than dropped; an
  // empty string is blank.
  if (!g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr)) return false;
  for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p))
    if (!g_unichar_isspace(g_utf8_get_char(p))) return false;
  return true;
}

}  // namespace

std::optional<std::string> popup_title_from_document(const std::string& title) {
  if (is_blank(title)) return std::nullopt;
  if (title.size() <= kMaxPopupTitleBytes) return title;
  return short_prefix(title, kMaxPopupTitleBytes);
}

std::optional<std::string> popup_title(const std::string& title, const shell::TopDocument& top) {
  auto own = popup_title_from_document(title);
  // An empty origin is treated like the service's own document.
  if (top.origin.empty() || top.service) return own;
  auto origin = Url::parse(top.origin);
  // An origin that does not parse, or has no host, shows as "unknown origin".
  const std::string where = origin && origin->has_host() && !origin->host().empty() ? origin->host() : "unknown origin";
  return own ? *own + " \u2014 " + where : where;
}

void update_popup_title(const shell::WindowHandle& window, const std::string& title, const shell::TopDocument& top) {
  auto text = popup_title(title, top);
  if (!text) return;
  if (auto set = window.set_title(*text); !set) log_line("Failed to update the popup title: {}", set.error());
}

}  // namespace zorv
