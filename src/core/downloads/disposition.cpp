#include "core/downloads/disposition.hpp"

namespace zorv {

namespace {

// The engine trims the type with this set: U+0009 to U+000D and the space.
constexpr bool is_blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

bool is_attachment_disposition(std::string_view value) {
  std::string_view type = value.substr(0, value.find(';'));
  while (!type.empty() && is_blank(type.front())) type.remove_prefix(1);
  while (!type.empty() && is_blank(type.back())) type.remove_suffix(1);
  constexpr std::string_view kAttachment = "attachment";
  if (type.size() != kAttachment.size()) return false;
  for (std::size_t i = 0; i < type.size(); ++i)
    if (ascii_lower(type[i]) != kAttachment[i]) return false;
  return true;
}

}  // namespace zorv
