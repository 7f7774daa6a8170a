#include "features/windows/popup_title.hpp"

#include <glib.h>

#include "base/log.hpp"
#include "base/text.hpp"

namespace zorv {

namespace {

// Longer titles are cut: a page must not be able to hand the window system
// a title of megabytes.
constexpr std::size_t kMaxPopupTitleBytes = 1024;

bool is_blank(const std::string& text) {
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

void update_popup_title(const shell::WindowHandle& window, const std::string& title) {
  auto text = popup_title_from_document(title);
  if (!text) return;
  if (auto set = window.set_title(*text); !set) log_line("Failed to update the popup title: {}", set.error());
}

}  // namespace zorv
