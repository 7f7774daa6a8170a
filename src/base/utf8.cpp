/*
 * Validates UTF-8 strictly, trims Unicode white space from both ends of a string view without
 * copying, and repairs invalid text through GLib. trim_white_space relies on decode_at, which
 * assumes a valid lead byte and reports each sequence's length, so that the caller can check it
 * against what remains.
 */
#include "base/utf8.hpp"

#include <glib.h>

#include "base/glib_ptr.hpp"

namespace zorv {

namespace {

// Decodes the code point starting at `pos` of valid UTF-8 and returns its
// length in bytes through `len`.
char32_t decode_at(std::string_view s, std::size_t pos, std::size_t& len) {
  const auto c = static_cast<unsigned char>(s[pos]);
  char32_t cp;
  if (c < 0x80) {
    len = 1;
    return c;
  } else if ((c & 0xE0) == 0xC0) {
    len = 2;
    cp = c & 0x1F;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3;
    cp = c & 0x0F;
  } else {
    len = 4;
    cp = c & 0x07;
  }
  // Stops at the end of `s`: a cut-off sequence yields a partial value while `len` still gives its
  // full length.
  for (std::size_t k = 1; k < len && pos + k < s.size(); ++k) {
    cp = (cp << 6) | (static_cast<unsigned char>(s[pos + k]) & 0x3F);
  }
  return cp;
}

// The Unicode White_Space property.
bool is_white_space(char32_t cp) {
  switch (cp) {
    case 0x09:
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x20:
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000: return true;
    default: return cp >= 0x2000 && cp <= 0x200A;
  }
}

}  // namespace

bool is_valid_utf8(std::string_view s) {
  std::size_t i = 0;
  const std::size_t n = s.size();
  while (i < n) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t len;
    char32_t cp;
    char32_t min;
    if ((c & 0xE0) == 0xC0) {
      len = 2, cp = c & 0x1F, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3, cp = c & 0x0F, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4, cp = c & 0x07, min = 0x10000;
    } else {
      return false;
    }
    if (n - i < len) return false;
    for (std::size_t k = 1; k < len; ++k) {
      const auto cc = static_cast<unsigned char>(s[i + k]);
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Rejects overlong forms, e.g. C1 BF decodes to 0x7F, below the two-byte minimum of 0x80, and
    // surrogates, e.g. ED A0 80 gives 0xD800.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += len;
  }
  return true;
}

std::string_view trim_white_space(std::string_view text) {
  std::size_t len = 0;
  // A cut-off sequence (the text is not valid UTF-8) ends the trimming
  // rather than reading past the end.
  while (!text.empty()) {
    const char32_t cp = decode_at(text, 0, len);
    if (!is_white_space(cp) || len == 0 || len > text.size()) break;
    text.remove_prefix(len);
  }
  while (!text.empty()) {
    std::size_t start = text.size() - 1;
    while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    const char32_t cp = decode_at(text, start, len);
    if (!is_white_space(cp) || len == 0 || start + len > text.size()) break;
    text.remove_suffix(text.size() - start);
  }
  return text;
}

std::string make_valid_utf8(std::string_view bytes) {
  // Valid input is copied as it is, skipping the round trip through GLib.
  if (is_valid_utf8(bytes)) return std::string(bytes);
  return to_string(GCharPtr(g_utf8_make_valid(bytes.data(), static_cast<gssize>(bytes.size()))));
}

}  // namespace zorv
