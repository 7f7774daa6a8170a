// The basic URL parser, host parser and serialisers of the WHATWG URL
// Standard. The state machine below follows the standard's states one for
// one; it walks the input byte by byte, which gives the same result as
// walking code points because every code point it treats specially is ASCII
// and every non-ASCII code point is either percent-encoded byte by byte or
// handed to the host parser whole.
#include "core/url.hpp"

#include <glib.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <memory>

#include "base/glib_ptr.hpp"

namespace zorv {

namespace {

// Sentinel returned by the byte readers past either end of the input; it lies outside 0..255, so
// it never equals a real byte.
constexpr int kEof = -1;

// Every parse failure in this file is reported as InvalidInput; only the message differs.
Error url_error(const char* message) { return Error(ErrorKind::InvalidInput, message); }

// These take int so that kEof can be passed; it fails every test.
bool is_alpha(int c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(int c) { return c >= '0' && c <= '9'; }
bool is_alnum(int c) { return is_alpha(c) || is_digit(c); }
bool is_hex(int c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Only ASCII letters change; bytes of multi-byte UTF-8 sequences pass through as they are.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
// Precondition: c is a hex digit; any other byte falls through to the uppercase branch and yields
// a meaningless value.
int hex_value(int c) {
  if (is_digit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

std::string lowercase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = lower(c);
  return out;
}

// Compares ASCII case-insensitively; used for the "xn--" and "%2e" checks.
bool starts_with_ci(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (lower(s[i]) != lower(prefix[i])) return false;
  }
  return true;
}

// The sets nest: Path adds bytes to Query, Userinfo adds to Path, and Component adds to Userinfo.
// Bytes below 0x20 and above 0x7E are in every set, C0Control included, so each byte of a UTF-8
// sequence is always encoded on its own.
bool in_encode_set(unsigned char c, PercentEncodeSet set) {
  if (c < 0x20 || c > 0x7E) return true;
  auto query = [c] { return c == ' ' || c == '"' || c == '#' || c == '<' || c == '>'; };
  auto path = [&] { return query() || c == '?' || c == '^' || c == '`' || c == '{' || c == '}'; };
  auto userinfo = [&] {
    // The range '[' to '^' covers '[', '\\', ']' and '^'.
    return path() || c == '/' || c == ':' || c == ';' || c == '=' || c == '@' || (c >= '[' && c <= '^') || c == '|';
  };
  switch (set) {
    case PercentEncodeSet::C0Control: return false;
    case PercentEncodeSet::Fragment: return c == ' ' || c == '"' || c == '<' || c == '>' || c == '`';
    case PercentEncodeSet::Query: return query();
    case PercentEncodeSet::SpecialQuery: return query() || c == '\'';
    case PercentEncodeSet::Path: return path();
    case PercentEncodeSet::Userinfo: return userinfo();
    // '$' to '&' covers '$', '%' and '&', so Component is the only set here that encodes '%'.
    case PercentEncodeSet::Component: return userinfo() || (c >= '$' && c <= '&') || c == '+' || c == ',';
  }
  // Reached only with a value outside the enum; such a value encodes every byte.
  return true;
}

// Emits uppercase hex: a space under Path becomes "%20", and byte 0xC3 becomes "%C3" under any
// set.
void append_encoded(std::string& out, unsigned char c, PercentEncodeSet set) {
  static const char kHex[] = "0123456789ABCDEF";
  if (in_encode_set(c, set)) {
    out += '%';
    out += kHex[c >> 4];
    out += kHex[c & 0xF];
  } else {
    out += static_cast<char>(c);
  }
}

// Replaces every ill-formed UTF-8 sequence with U+FFFD (one per maximal
// invalid subpart, as the WHATWG encoding standard's decoder does).
std::string sanitize_utf8(std::string_view in) {
  std::string out;
  out.reserve(in.size());
  static const char kReplacement[] = "\xEF\xBF\xBD";
  size_t i = 0;
  while (i < in.size()) {
    unsigned char b = static_cast<unsigned char>(in[i]);
    // ASCII bytes are copied unchanged.
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // need is the number of continuation bytes the lead byte announces; lo..hi bounds only the
    // first continuation byte.
    size_t need = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      need = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need = 2;
      // For the leads E0, ED, F0 and F4 the narrower first-byte range makes overlong forms,
      // surrogates and code points above U+10FFFF ill-formed.
      if (b == 0xE0) lo = 0xA0;
      if (b == 0xED) hi = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      need = 3;
      if (b == 0xF0) lo = 0x90;
      if (b == 0xF4) hi = 0x8F;
    } else {
      // A byte that can never start a sequence (C0, C1, F5..FF or a stray continuation byte) gets
      // one replacement.
      out += kReplacement;
      ++i;
      continue;
    }
    size_t j = i + 1;
    size_t seen = 0;
    while (seen < need && j < in.size()) {
      unsigned char n = static_cast<unsigned char>(in[j]);
      if (n < lo || n > hi) break;
      // After the first continuation byte, every later one may take the full 0x80..0xBF range.
      lo = 0x80;
      hi = 0xBF;
      ++j;
      ++seen;
    }
    if (seen == need) {
      out.append(in.substr(i, j - i));
    } else {
      // A cut-off sequence gives one replacement, and i moves only past the accepted bytes, so the
      // byte that broke it is read again as a new start. Example: E0 41 gives the replacement,
      // then "A".
      out += kReplacement;
    }
    i = j;
  }
  return out;
}

// Lets pure-ASCII text skip the IDNA work below.
bool is_ascii(std::string_view s) {
  for (unsigned char c : s) {
    if (c >= 0x80) return false;
  }
  return true;
}

// ---------------------------------------------------------------------------
// IPv4

struct Ipv4Number {
  // ok false means the part is not a number; a bare {} returns this.
  bool ok = false;
  uint64_t value = 0;  // saturates at 2^40, far above any valid address
};

// A "0x" or "0X" prefix selects hex, and any other leading 0 followed by more text selects octal.
// Examples: "0x1F" is 31, "017" is 15, "0" alone is decimal 0, and "09" fails because 9 is not
// octal.
Ipv4Number parse_ipv4_number(std::string_view input) {
  if (input.empty()) return {};
  int radix = 10;
  if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
    input.remove_prefix(2);
    radix = 16;
  } else if (input.size() >= 2 && input[0] == '0') {
    input.remove_prefix(1);
    radix = 8;
  }
  // A bare "0x" counts as the number 0.
  if (input.empty()) return {true, 0};
  // Saturating keeps value * radix + digit far from uint64 overflow on long digit runs, and a
  // capped value still fails every range check in parse_ipv4.
  constexpr uint64_t kCap = uint64_t{1} << 40;
  uint64_t value = 0;
  for (char ch : input) {
    int digit;
    if (radix == 16 && is_hex(ch)) {
      digit = hex_value(ch);
    } else if (radix == 10 && is_digit(ch)) {
      digit = ch - '0';
    } else if (radix == 8 && ch >= '0' && ch <= '7') {
      digit = ch - '0';
    } else {
      return {};
    }
    value = value * radix + digit;
    if (value > kCap) value = kCap;
  }
  return {true, value};
}

// Always returns at least one part: "a." gives ["a", ""] and "" gives [""].
std::vector<std::string_view> split_dots(std::string_view s) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    size_t dot = s.find('.', start);
    if (dot == std::string_view::npos) {
      parts.push_back(s.substr(start));
      return parts;
    }
    parts.push_back(s.substr(start, dot - start));
    start = dot + 1;
  }
}

// Decides whether a host goes to the IPv4 parser. One trailing dot is ignored; then the last label
// decides, by being all decimal digits or anything parse_ipv4_number accepts, such as "0x1f".
// "example.com" gives false and "a.1." gives true.
bool ends_in_a_number(std::string_view input) {
  auto parts = split_dots(input);
  if (parts.back().empty()) {
    // A host with a single empty label has nothing to test.
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  std::string_view last = parts.back();
  if (!last.empty()) {
    bool all_digits = true;
    for (char c : last) all_digits = all_digits && is_digit(c);
    if (all_digits) return true;
  }
  return parse_ipv4_number(last).ok;
}

Result<std::string> parse_ipv4(std::string_view input) {
  auto parts = split_dots(input);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  // Checked before any part is parsed, so five numeric parts still fail.
  if (parts.size() > 4) return url_error("invalid IPv4 address");
  std::vector<uint64_t> numbers;
  for (std::string_view part : parts) {
    Ipv4Number n = parse_ipv4_number(part);
    if (!n.ok) return url_error("invalid IPv4 address");
    numbers.push_back(n.value);
  }
  for (size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return url_error("invalid IPv4 address");
  }
  // With k numbers, the last has 5-k bytes left: a single number may go up to 2^32 - 1, while four
  // numbers limit the last to 255.
  uint64_t limit = uint64_t{1} << (8 * (5 - numbers.size()));
  if (numbers.back() >= limit) return url_error("invalid IPv4 address");
  // A capped value (2^40) always fails the limit check above, so the sum here stays within 32
  // bits.
  uint64_t ipv4 = numbers.back();
  for (size_t i = 0; i + 1 < numbers.size(); ++i) ipv4 += numbers[i] << (8 * (3 - i));
  std::string out;
  // Writes the 32-bit value as four decimal octets, most significant first.
  for (int shift = 24; shift >= 0; shift -= 8) {
    if (!out.empty()) out += '.';
    out += std::to_string((ipv4 >> shift) & 0xFF);
  }
  return out;
}

// ---------------------------------------------------------------------------
// IPv6

Result<std::string> parse_ipv6(std::string_view input) {
  // All eight 16-bit pieces start at zero, so the pieces that "::" stands for need no filling.
  std::array<uint16_t, 8> address{};
  int piece_index = 0;
  // compress is the piece index recorded at "::", or -1 when none was seen.
  int compress = -1;
  size_t p = 0;
  const size_t n = input.size();
  auto at = [&](size_t i) -> int { return i < n ? static_cast<unsigned char>(input[i]) : kEof; };
  const Error invalid = url_error("invalid IPv6 address");

  // A leading colon is allowed only as part of "::".
  if (at(p) == ':') {
    if (at(p + 1) != ':') return invalid;
    p += 2;
    ++piece_index;
    compress = piece_index;
  }
  while (at(p) != kEof) {
    // A ninth piece cannot fit.
    if (piece_index == 8) return invalid;
    if (at(p) == ':') {
      if (compress != -1) return invalid;
      ++p;
      ++piece_index;
      compress = piece_index;
      continue;
    }
    int value = 0;
    int length = 0;
    // At most four hex digits make a piece; a fifth is left unread and then fails below as an
    // unexpected character.
    while (length < 4 && is_hex(at(p))) {
      value = value * 0x10 + hex_value(at(p));
      ++p;
      ++length;
    }
    // A dot means the digits just read begin an embedded dotted IPv4 tail, so the pointer rewinds
    // to read them again as decimal.
    if (at(p) == '.') {
      if (length == 0) return invalid;
      p -= length;
      // The IPv4 tail needs two pieces, so it must start at index 6 or lower.
      if (piece_index > 6) return invalid;
      int numbers_seen = 0;
      while (at(p) != kEof) {
        int ipv4_piece = -1;
        if (numbers_seen > 0) {
          if (at(p) == '.' && numbers_seen < 4) {
            ++p;
          } else {
            return invalid;
          }
        }
        if (!is_digit(at(p))) return invalid;
        while (is_digit(at(p))) {
          int number = at(p) - '0';
          if (ipv4_piece == -1) {
            ipv4_piece = number;
          } else if (ipv4_piece == 0) {
            return invalid;
          } else {
            ipv4_piece = ipv4_piece * 10 + number;
          }
          if (ipv4_piece > 255) return invalid;
          ++p;
        }
        address[piece_index] = static_cast<uint16_t>(address[piece_index] * 0x100 + ipv4_piece);
        ++numbers_seen;
        if (numbers_seen == 2 || numbers_seen == 4) ++piece_index;
      }
      if (numbers_seen != 4) return invalid;
      // The IPv4 tail must end the address.
      break;
    } else if (at(p) == ':') {
      // A colon after a piece must be followed by more text, so a trailing single ':' is refused.
      ++p;
      if (at(p) == kEof) return invalid;
    } else if (at(p) != kEof) {
      return invalid;
    }
    address[piece_index] = static_cast<uint16_t>(value);
    ++piece_index;
  }
  // Moves the pieces written after "::" to the end of the array, back to front, leaving zeros in
  // between. For "1::2": address[0] is 1, compress is 2, piece 2 holds 2 and piece_index ends at
  // 3; one swap moves the 2 to index 7, giving 1:0:0:0:0:0:0:2.
  if (compress != -1) {
    int swaps = piece_index - compress;
    piece_index = 7;
    while (piece_index != 0 && swaps > 0) {
      std::swap(address[piece_index], address[compress + swaps - 1]);
      --piece_index;
      --swaps;
    }
  } else if (piece_index != 8) {
    // Without "::", all eight pieces must be present.
    return invalid;
  }

  // Serialise: the first longest run of two or more zero pieces becomes "::".
  int best = -1, best_len = 1;
  // best_len starts at 1, so a lone zero piece is never compressed; the strict > below keeps the
  // first of several equal runs.
  for (int i = 0; i < 8;) {
    if (address[i] != 0) {
      ++i;
      continue;
    }
    int j = i;
    while (j < 8 && address[j] == 0) ++j;
    if (j - i > best_len) {
      best = i;
      best_len = j - i;
    }
    i = j;
  }
  std::string out = "[";
  bool ignore0 = false;
  // Example: pieces 1,0,0,0,0,0,0,2 give best 1. The output is "1:", then one more ':' for the
  // run, then the skipped zeros, then "2", so "[1::2]".
  for (int i = 0; i < 8; ++i) {
    if (ignore0 && address[i] == 0) continue;
    ignore0 = false;
    if (best == i) {
      out += (i == 0) ? "::" : ":";
      ignore0 = true;
      continue;
    }
    char buf[8];
    // Lowercase hex without leading zeros: 0x00AB prints as "ab".
    std::snprintf(buf, sizeof buf, "%x", address[i]);
    out += buf;
    if (i != 7) out += ':';
  }
  out += ']';
  return out;
}

// ---------------------------------------------------------------------------
// Domains

bool is_forbidden_host_code_point(unsigned char c) {
  // Bytes that no host may contain, opaque hosts included.
  switch (c) {
    case 0x00:
    case 0x09:
    case 0x0A:
    case 0x0D:
    case ' ':
    case '#':
    case '/':
    case ':':
    case '<':
    case '>':
    case '?':
    case '@':
    case '[':
    case '\\':
    case ']':
    case '^':
    case '|': return true;
    default: return false;
  }
}

bool is_forbidden_domain_code_point(unsigned char c) {
  // Domains also refuse every C0 control, '%' and DEL.
  return is_forbidden_host_code_point(c) || c <= 0x1F || c == '%' || c == 0x7F;
}

// A label that claims to be Punycode ("xn--...") must decode, and a
// non-ASCII decoding must be one that IDNA would have produced itself.
bool valid_ace_label(const std::string& label) {
  // A null result means GLib could not decode the label; an empty decoding is refused as well.
  GCharPtr unicode(g_hostname_to_unicode(label.c_str()));
  if (!unicode || unicode.get()[0] == '\0') return false;
  std::string decoded = unicode.get();
  // A decoding that contains a dot would change how many labels the host has.
  if (decoded.find('.') != std::string::npos) return false;
  if (is_ascii(decoded)) return true;
  // A label may not begin with a combining mark (GLib does not check this).
  switch (g_unichar_type(g_utf8_get_char(decoded.c_str()))) {
    case G_UNICODE_SPACING_MARK:
    case G_UNICODE_ENCLOSING_MARK:
    case G_UNICODE_NON_SPACING_MARK: return false;
    default: break;
  }
  // Round trip: encoding the decoded text again must give back exactly this label, so a label that
  // GLib would encode differently is refused.
  GCharPtr again(g_hostname_to_ascii(decoded.c_str()));
  return again && lowercase(again.get()) == label;
}

// Splits a domain into labels at '.' and at the three other full stops that
// IDNA treats as label separators (U+3002, U+FF0E, U+FF61).
std::vector<std::string> split_labels(const std::string& domain) {
  // Starts with one empty label, so an empty domain gives [""] and a trailing separator gives a
  // trailing empty label.
  std::vector<std::string> labels(1);
  for (size_t i = 0; i < domain.size(); ++i) {
    std::string_view rest = std::string_view(domain).substr(i);
    if (rest[0] == '.') {
      labels.emplace_back();
    } else if (rest.substr(0, 3) == "\xE3\x80\x82" || rest.substr(0, 3) == "\xEF\xBC\x8E" ||
               rest.substr(0, 3) == "\xEF\xBD\xA1") {
      labels.emplace_back();
      // Each of the three listed separators is three bytes long; the loop steps one, and this
      // skips the other two.
      i += 2;
    } else {
      labels.back() += rest[0];
    }
  }
  return labels;
}

// "domain to ASCII" with beStrict false.
Result<std::string> domain_to_ascii(const std::string& domain) {
  // ASCII code points come out of the IDNA mapping as they went in (but for
  // case), so a forbidden one can be refused before GLib sees the text;
  // this also keeps NUL bytes away from its C-string interface.
  for (unsigned char c : domain) {
    // Only ASCII bytes are tested here; non-ASCII bytes are left to the IDNA mapping.
    if (c < 0x80 && is_forbidden_domain_code_point(c)) return url_error("invalid domain character");
  }
  // An ASCII domain is only lowercased: its "xn--" labels are taken as they
  // are, whether or not they decode.
  if (is_ascii(domain)) return lowercase(domain);
  // Built label by label with the input's label count, each separator written as '.'.
  std::string ascii;
  // Label by label: GLib drops a trailing dot of a whole name, and a label
  // whose mapping makes a new dot (U+2488 "1.") is not a valid label.
  bool first = true;
  for (const std::string& label : split_labels(domain)) {
    if (!first) ascii += '.';
    first = false;
    if (is_ascii(label)) {
      ascii += lowercase(label);
      continue;
    }
    // GLib maps the joiners U+200C and U+200D to nothing, where UTS #46
    // keeps them (and then allows them only in a few scripts' contexts):
    // refuse rather than produce a host other than the one browsers use.
    if (label.find("\xE2\x80\x8C") != std::string::npos || label.find("\xE2\x80\x8D") != std::string::npos) {
      return url_error("invalid domain name");
    }
    GCharPtr converted(g_hostname_to_ascii(label.c_str()));
    // A GLib failure or a dot in the result refuses the whole domain.
    if (!converted || std::strchr(converted.get(), '.')) return url_error("invalid domain name");
    ascii += lowercase(converted.get());
  }
  // Checks every label of the result, including labels that were already ASCII in a non-ASCII
  // domain.
  for (std::string_view label : split_dots(ascii)) {
    if (starts_with_ci(label, "xn--") && !valid_ace_label(std::string(label))) {
      return url_error("invalid domain name");
    }
  }
  // Reached when the domain's only label converts to nothing.
  if (ascii.empty()) return url_error("empty host");
  // Checked again because GLib's mapping can produce ASCII bytes the first pass never saw.
  for (unsigned char c : ascii) {
    if (is_forbidden_domain_code_point(c)) return url_error("invalid domain character");
  }
  return ascii;
}

// An opaque host (non-special scheme) is neither decoded nor mapped; its allowed bytes are kept,
// with only controls and non-ASCII percent-encoded.
Result<std::string> parse_opaque_host(std::string_view input) {
  std::string out;
  for (unsigned char c : input) {
    if (is_forbidden_host_code_point(c)) return url_error("invalid host character");
    append_encoded(out, c, PercentEncodeSet::C0Control);
  }
  return out;
}

Result<std::string> parse_host_impl(std::string_view input, bool is_opaque) {
  // Brackets select IPv6 for special and opaque hosts alike.
  if (!input.empty() && input.front() == '[') {
    // "[" alone, or a missing ']', fails.
    if (input.size() < 2 || input.back() != ']') return url_error("invalid IPv6 address");
    return parse_ipv6(input.substr(1, input.size() - 2));
  }
  // An opaque host may be empty; only special hosts refuse "" here.
  if (is_opaque) return parse_opaque_host(input);
  if (input.empty()) return url_error("empty host");
  // Decoding comes first, so "EX%41MPLE.com" becomes "example.com" after lowercasing; decoded
  // bytes that are not UTF-8 become U+FFFD.
  std::string domain = sanitize_utf8(percent_decode(input));
  auto ascii = domain_to_ascii(domain);
  if (!ascii) return ascii.error();
  // A domain whose last label is numeric must then be a whole IPv4 address, so "foo.123" fails
  // rather than staying a domain.
  if (ends_in_a_number(*ascii)) return parse_ipv4(*ascii);
  return ascii;
}

// ---------------------------------------------------------------------------
// Path helpers

bool is_windows_drive_letter(std::string_view s) {
  // '|' is accepted as the separator here; the normalised form below accepts only ':'.
  return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) { return s.size() == 2 && is_alpha(s[0]) && s[1] == ':'; }

// A drive letter counts only before the end of the input, '/', '\\', '?' or '#', so "C:x" does not
// start with one.
bool starts_with_windows_drive_letter(std::string_view s) {
  if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
  if (s.size() == 2) return true;
  char c = s[2];
  return c == '/' || c == '\\' || c == '?' || c == '#';
}

// "%2e" in either case stands for a dot.
bool is_single_dot(std::string_view s) { return s == "." || (s.size() == 3 && starts_with_ci(s, "%2e")); }

// Matches "..", ".%2e", "%2e." and "%2e%2e", case-insensitively.
bool is_double_dot(std::string_view s) {
  if (s == "..") return true;
  std::string l = lowercase(s);
  return l == ".%2e" || l == "%2e." || l == "%2e%2e";
}

}  // namespace

// ---------------------------------------------------------------------------
// Public helpers

std::string percent_encode(std::string_view utf8, PercentEncodeSet set) {
  std::string out;
  out.reserve(utf8.size());
  // Works byte by byte, so non-ASCII bytes are encoded whatever the set.
  for (unsigned char c : utf8) append_encoded(out, c, set);
  return out;
}

// Malformed escapes such as "%4" or "%zz" are copied as they are; the result is raw bytes and may
// not be UTF-8.
std::string percent_decode(std::string_view input) {
  std::string out;
  out.reserve(input.size());
  for (size_t i = 0; i < input.size(); ++i) {
    if (input[i] == '%' && i + 2 < input.size() && is_hex(input[i + 1]) && is_hex(input[i + 2])) {
      out += static_cast<char>(hex_value(input[i + 1]) * 16 + hex_value(input[i + 2]));
      i += 2;
    } else {
      out += input[i];
    }
  }
  return out;
}

// Compares exactly, so the scheme must already be lowercase, as the parser stores it.
bool is_special_scheme(std::string_view scheme) {
  return scheme == "http" || scheme == "https" || scheme == "ws" || scheme == "wss" || scheme == "ftp" ||
         scheme == "file";
}

// "file" is special but has no default port, so it gets nullopt like every non-special scheme.
std::optional<uint16_t> default_port(std::string_view scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  if (scheme == "ftp") return 21;
  return std::nullopt;
}

Result<std::string> Url::parse_host(std::string_view input, bool special) {
  // special false makes the input an opaque host.
  return parse_host_impl(sanitize_utf8(input), !special);
}

// ---------------------------------------------------------------------------
// The basic URL parser

class UrlParser {
 public:
  // base may be null; when it is not, it must outlive run(), which copies fields from it.
  UrlParser(std::string input, const Url* base) : input_(std::move(input)), base_(base) {}

  Result<Url> run();

 private:
  enum class State {
    SchemeStart,
    Scheme,
    NoScheme,
    SpecialRelativeOrAuthority,
    PathOrAuthority,
    Relative,
    RelativeSlash,
    SpecialAuthoritySlashes,
    SpecialAuthorityIgnoreSlashes,
    Authority,
    Host,
    Port,
    File,
    FileSlash,
    FileHost,
    PathStart,
    Path,
    OpaquePath,
    Query,
    Fragment,
  };

  // Takes a signed index because p_ may be -1 after a state steps back from position 0.
  int at(long i) const {
    return (i >= 0 && static_cast<size_t>(i) < input_.size()) ? static_cast<unsigned char>(input_[i]) : kEof;
  }
  // The bytes after the current one; empty when the pointer is at or past the end.
  std::string_view remaining() const {
    size_t from = static_cast<size_t>(p_ + 1);
    return from <= input_.size() ? std::string_view(input_).substr(from) : std::string_view();
  }
  // The bytes from the current one on; used to look ahead for a drive letter.
  std::string_view rest_from_pointer() const {
    size_t from = static_cast<size_t>(p_);
    return from <= input_.size() ? std::string_view(input_).substr(from) : std::string_view();
  }
  // Reads the scheme stored so far, so it is false while the scheme is still being read.
  bool special() const { return is_special_scheme(url_.scheme_); }

  // A file path whose only segment is a drive letter keeps it, so ".." cannot climb above "C:".
  void shorten_path() {
    auto& path = url_.path_;
    if (url_.scheme_ == "file" && path.size() == 1 && is_normalized_windows_drive_letter(path[0])) return;
    if (!path.empty()) path.pop_back();
  }

  // Precondition: base_ is non-null. Both callers are states reached only after base_ was checked.
  void copy_authority_from_base() {
    url_.username_ = base_->username_;
    url_.password_ = base_->password_;
    url_.host_ = base_->host_;
    url_.has_host_ = base_->has_host_;
    url_.port_ = base_->port_;
  }

  void set_host(std::string host) {
    url_.host_ = std::move(host);
    url_.has_host_ = true;
  }

  std::string input_;
  const Url* base_;
  Url url_;
  // Index of the current byte. It can be -1 after a step back; the loop's ++ then brings it to 0.
  long p_ = 0;
  // Holds the scheme, authority, host, port, path segment or query text being read; the state that
  // uses it clears it.
  std::string buffer_;
  // Set at the first '@' of the authority; each later '@' is kept in the userinfo as "%40".
  bool at_sign_seen_ = false;
  // While inside "[...]", a ':' is part of the IPv6 literal, not the port separator.
  bool inside_brackets_ = false;
  // Set at the first ':' of the userinfo. Bytes before it go to the username, and all later bytes
  // go to the password, with further colons encoded.
  bool password_token_seen_ = false;
};

Result<Url> UrlParser::run() {
  State state = State::SchemeStart;
  // Each state reads c. It may step p_ back so the next state sees the same byte, or forward to
  // skip a byte it already checked by looking ahead.
  for (p_ = 0;; ++p_) {
    const int c = at(p_);
    switch (state) {
      case State::SchemeStart:
        if (is_alpha(c)) {
          buffer_ += lower(static_cast<char>(c));
          state = State::Scheme;
        } else {
          state = State::NoScheme;
          // Stepping back lets NoScheme read the first byte again.
          --p_;
        }
        break;

      case State::Scheme:
        if (is_alnum(c) || c == '+' || c == '-' || c == '.') {
          buffer_ += lower(static_cast<char>(c));
        } else if (c == ':') {
          url_.scheme_ = buffer_;
          buffer_.clear();
          if (url_.scheme_ == "file") {
            state = State::File;
          } else if (special() && base_ && base_->scheme_ == url_.scheme_) {
            state = State::SpecialRelativeOrAuthority;
          } else if (special()) {
            state = State::SpecialAuthoritySlashes;
          } else if (!remaining().empty() && remaining().front() == '/') {
            state = State::PathOrAuthority;
            ++p_;
          } else {
            // Anything else, such as "mailto:x", gets an opaque path collected into one string.
            url_.opaque_path_ = true;
            url_.path_.assign(1, std::string());
            state = State::OpaquePath;
          }
        } else {
          buffer_.clear();
          url_.scheme_.clear();
          state = State::NoScheme;
          p_ = -1;  // start over from the first code point
        }
        break;

      case State::NoScheme:
        // A scheme-less input needs a base, and an opaque-path base accepts only a bare fragment.
        if (!base_ || (base_->opaque_path_ && c != '#')) return url_error("relative URL without a base");
        if (base_->opaque_path_ && c == '#') {
          url_.scheme_ = base_->scheme_;
          url_.path_ = base_->path_;
          url_.opaque_path_ = true;
          url_.query_ = base_->query_;
          url_.fragment_ = std::string();
          state = State::Fragment;
        } else if (base_->scheme_ != "file") {
          state = State::Relative;
          --p_;
        } else {
          state = State::File;
          --p_;
        }
        break;

      case State::SpecialRelativeOrAuthority:
        if (c == '/' && !remaining().empty() && remaining().front() == '/') {
          state = State::SpecialAuthorityIgnoreSlashes;
          ++p_;
        } else {
          state = State::Relative;
          --p_;
        }
        break;

      case State::PathOrAuthority:
        if (c == '/') {
          state = State::Authority;
        } else {
          state = State::Path;
          --p_;
        }
        break;

      case State::Relative:
        // An empty input ends here with c at EOF and takes the base's authority, path and query
        // unchanged.
        url_.scheme_ = base_->scheme_;
        if (c == '/' || (special() && c == '\\')) {
          state = State::RelativeSlash;
        } else {
          copy_authority_from_base();
          url_.path_ = base_->path_;
          url_.query_ = base_->query_;
          if (c == '?') {
            url_.query_ = std::string();
            state = State::Query;
          } else if (c == '#') {
            url_.fragment_ = std::string();
            state = State::Fragment;
          } else if (c != kEof) {
            url_.query_.reset();
            // A relative path replaces the base's last segment: base path /a/b with input "c"
            // gives /a/c.
            shorten_path();
            state = State::Path;
            --p_;
          }
        }
        break;

      case State::RelativeSlash:
        if (special() && (c == '/' || c == '\\')) {
          state = State::SpecialAuthorityIgnoreSlashes;
        } else if (c == '/') {
          state = State::Authority;
        } else {
          copy_authority_from_base();
          state = State::Path;
          --p_;
        }
        break;

      case State::SpecialAuthoritySlashes:
        state = State::SpecialAuthorityIgnoreSlashes;
        if (c == '/' && !remaining().empty() && remaining().front() == '/') {
          ++p_;
        } else {
          --p_;
        }
        break;

      case State::SpecialAuthorityIgnoreSlashes:
        if (c != '/' && c != '\\') {
          state = State::Authority;
          --p_;
        }
        break;

      case State::Authority:
        if (c == '@') {
          // The text before a second '@' also belongs to the userinfo, so the earlier '@' is put
          // back encoded: "a@b@c" gives the username "a%40b" and the host "c".
          if (at_sign_seen_) buffer_.insert(0, "%40");
          at_sign_seen_ = true;
          for (unsigned char b : buffer_) {
            if (b == ':' && !password_token_seen_) {
              password_token_seen_ = true;
              continue;
            }
            append_encoded(password_token_seen_ ? url_.password_ : url_.username_, b, PercentEncodeSet::Userinfo);
          }
          buffer_.clear();
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special() && c == '\\')) {
          if (at_sign_seen_ && buffer_.empty()) return url_error("empty host");
          // Rewinds so the loop's ++ lands on the first byte after the last '@' (or of the whole
          // authority), and Host reads that text again. At the '/' of "u@h/", p_ moves back two,
          // to the '@', so the next step reads 'h'.
          p_ -= static_cast<long>(buffer_.size()) + 1;
          buffer_.clear();
          state = State::Host;
        } else {
          buffer_ += static_cast<char>(c);
        }
        break;

      case State::Host:
        if (c == ':' && !inside_brackets_) {
          if (buffer_.empty()) return url_error("empty host");
          auto host = parse_host_impl(buffer_, !special());
          if (!host) return host.error();
          set_host(std::move(*host));
          buffer_.clear();
          state = State::Port;
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special() && c == '\\')) {
          --p_;
          if (special() && buffer_.empty()) return url_error("empty host");
          auto host = parse_host_impl(buffer_, !special());
          if (!host) return host.error();
          set_host(std::move(*host));
          buffer_.clear();
          state = State::PathStart;
        } else {
          if (c == '[') inside_brackets_ = true;
          if (c == ']') inside_brackets_ = false;
          buffer_ += static_cast<char>(c);
        }
        break;

      case State::Port:
        if (is_digit(c)) {
          buffer_ += static_cast<char>(c);
        } else if (c == kEof || c == '/' || c == '?' || c == '#' || (special() && c == '\\')) {
          if (!buffer_.empty()) {
            uint32_t port = 0;
            // Checked after each digit, so a long port is refused before it can overflow.
            for (char d : buffer_) {
              port = port * 10 + static_cast<uint32_t>(d - '0');
              if (port > 65535) return url_error("invalid port number");
            }
            if (default_port(url_.scheme_) == port) {
              url_.port_.reset();
            } else {
              url_.port_ = static_cast<uint16_t>(port);
            }
            buffer_.clear();
          }
          state = State::PathStart;
          --p_;
        } else {
          // Any other byte, such as a letter, makes the port invalid.
          return url_error("invalid port number");
        }
        break;

      case State::File:
        url_.scheme_ = "file";
        // A file URL always has a host, even if only the empty one.
        set_host(std::string());
        if (c == '/' || c == '\\') {
          state = State::FileSlash;
        } else if (base_ && base_->scheme_ == "file") {
          url_.host_ = base_->host_;
          url_.has_host_ = base_->has_host_;
          url_.path_ = base_->path_;
          url_.query_ = base_->query_;
          if (c == '?') {
            url_.query_ = std::string();
            state = State::Query;
          } else if (c == '#') {
            url_.fragment_ = std::string();
            state = State::Fragment;
          } else if (c != kEof) {
            url_.query_.reset();
            // A drive letter in the input replaces the base path entirely; otherwise the base's
            // last segment is dropped, as for other relative paths.
            if (!starts_with_windows_drive_letter(rest_from_pointer())) {
              shorten_path();
            } else {
              url_.path_.clear();
            }
            state = State::Path;
            --p_;
          }
        } else {
          state = State::Path;
          --p_;
        }
        break;

      case State::FileSlash:
        if (c == '/' || c == '\\') {
          state = State::FileHost;
        } else {
          if (base_ && base_->scheme_ == "file") {
            url_.host_ = base_->host_;
            url_.has_host_ = base_->has_host_;
            if (!starts_with_windows_drive_letter(rest_from_pointer()) && !base_->path_.empty() &&
                is_normalized_windows_drive_letter(base_->path_[0])) {
              url_.path_.push_back(base_->path_[0]);
            }
          }
          state = State::Path;
          --p_;
        }
        break;

      case State::FileHost:
        if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
          --p_;
          if (is_windows_drive_letter(buffer_)) {
            // The buffer is kept: the path state takes it as the drive letter.
            state = State::Path;
          } else if (buffer_.empty()) {
            set_host(std::string());
            state = State::PathStart;
          } else {
            auto host = parse_host_impl(buffer_, false);
            if (!host) return host.error();
            if (*host == "localhost") host->clear();
            set_host(std::move(*host));
            buffer_.clear();
            state = State::PathStart;
          }
        } else {
          buffer_ += static_cast<char>(c);
        }
        break;

      case State::PathStart:
        // A special URL's path always starts here: a slash is consumed, and anything else is read
        // again as the start of the first segment.
        if (special()) {
          state = State::Path;
          if (c != '/' && c != '\\') --p_;
        } else if (c == '?') {
          url_.query_ = std::string();
          state = State::Query;
        } else if (c == '#') {
          url_.fragment_ = std::string();
          state = State::Fragment;
        } else if (c != kEof) {
          state = State::Path;
          if (c != '/') --p_;
        }
        break;

      case State::Path:
        if (c == kEof || c == '/' || (special() && c == '\\') || c == '?' || c == '#') {
          const bool slash = c == '/' || (special() && c == '\\');
          // ".." drops the last segment. At the end of the input, or before '?' or '#', it also
          // leaves an empty segment, so "/a/b/.." gives "/a/".
          if (is_double_dot(buffer_)) {
            shorten_path();
            if (!slash) url_.path_.emplace_back();
          } else if (is_single_dot(buffer_) && !slash) {
            url_.path_.emplace_back();
          } else if (!is_single_dot(buffer_)) {
            // A first segment written "C|" in a file path is stored as "C:".
            if (url_.scheme_ == "file" && url_.path_.empty() && is_windows_drive_letter(buffer_)) buffer_[1] = ':';
            url_.path_.push_back(buffer_);
          }
          buffer_.clear();
          if (c == '?') {
            url_.query_ = std::string();
            state = State::Query;
          } else if (c == '#') {
            url_.fragment_ = std::string();
            state = State::Fragment;
          }
        } else {
          // '%' is not in the Path set, so a literal "%2e" from the input reaches the dot checks
          // unchanged.
          append_encoded(buffer_, static_cast<unsigned char>(c), PercentEncodeSet::Path);
        }
        break;

      case State::OpaquePath:
        if (c == '?') {
          url_.query_ = std::string();
          state = State::Query;
        } else if (c == '#') {
          url_.fragment_ = std::string();
          state = State::Fragment;
        } else if (c == ' ') {
          // A space just before the query or fragment is encoded, so that the
          // path does not end in a space that a later edit could strip.
          const std::string_view rest = remaining();
          url_.path_[0] += (!rest.empty() && (rest.front() == '?' || rest.front() == '#')) ? "%20" : " ";
        } else if (c != kEof) {
          // An opaque path encodes only controls and non-ASCII bytes.
          append_encoded(url_.path_[0], static_cast<unsigned char>(c), PercentEncodeSet::C0Control);
        }
        break;

      case State::Query:
        if (c == '#' || c == kEof) {
          // The whole query is encoded when it ends, and special schemes also encode the
          // apostrophe. Every way into this state sets query_ first, so the dereference below
          // reads a present value.
          const auto set = special() ? PercentEncodeSet::SpecialQuery : PercentEncodeSet::Query;
          *url_.query_ += percent_encode(buffer_, set);
          buffer_.clear();
          if (c == '#') {
            url_.fragment_ = std::string();
            state = State::Fragment;
          }
        } else {
          buffer_ += static_cast<char>(c);
        }
        break;

      case State::Fragment:
        // Every way into this state sets fragment_ first, so the dereference reads a present
        // value.
        if (c != kEof) append_encoded(*url_.fragment_, static_cast<unsigned char>(c), PercentEncodeSet::Fragment);
        break;
    }
    // A state that stepped back re-reads the end of the input; stop only
    // when the pointer is still past the last byte after the step.
    if (p_ >= static_cast<long>(input_.size())) break;
  }
  // url_ is moved out, so the parser's URL is left moved-from after run().
  return std::move(url_);
}

Result<Url> Url::parse(std::string_view raw, const Url* base) {
  // Leading and trailing C0 controls and spaces go; so does every tab and
  // newline inside.
  size_t begin = 0, end = raw.size();
  while (begin < end && static_cast<unsigned char>(raw[begin]) <= 0x20) ++begin;
  while (end > begin && static_cast<unsigned char>(raw[end - 1]) <= 0x20) --end;
  std::string input;
  input.reserve(end - begin);
  for (size_t i = begin; i < end; ++i) {
    char c = raw[i];
    if (c != '\t' && c != '\n' && c != '\r') input += c;
  }
  // Sanitising after the stripping means invalid UTF-8 reaches the state machine only as U+FFFD,
  // which is then percent-encoded or passed to the host parser.
  return UrlParser(sanitize_utf8(input), base).run();
}

// ---------------------------------------------------------------------------
// Serialisation

std::string Url::path() const {
  // An opaque path is stored whole in the first element.
  if (opaque_path_) return path_.empty() ? std::string() : path_[0];
  std::string out;
  // Each segment gets a leading '/', so [a, ""] gives "/a/" and an empty path gives "".
  for (const auto& segment : path_) {
    out += '/';
    out += segment;
  }
  return out;
}

std::string Url::href(bool exclude_fragment) const {
  std::string out = scheme_ + ":";
  if (has_host_) {
    out += "//";
    // The password and its ':' appear only when the password is non-empty.
    if (has_credentials()) {
      out += username_;
      if (!password_.empty()) out += ":" + password_;
      out += '@';
    }
    out += host_;
    if (port_) out += ":" + std::to_string(*port_);
  } else if (!opaque_path_ && path_.size() > 1 && path_[0].empty()) {
    out += "/.";
  }
  out += path();
  if (query_) out += "?" + *query_;
  if (!exclude_fragment && fragment_) out += "#" + *fragment_;
  return out;
}

namespace {

// The tuple origin of a URL, or none when it is opaque.
std::optional<std::string> tuple_origin(const Url& url) {
  const std::string& s = url.scheme();
  // A blob URL takes the origin of the URL in its path, but only when that inner URL is http or
  // https.
  if (s == "blob") {
    auto inner = Url::parse(url.path());
    if (inner && (inner->scheme() == "http" || inner->scheme() == "https")) return tuple_origin(*inner);
    return std::nullopt;
  }
  // Only these schemes give a tuple origin; "file" and every other scheme are opaque.
  if (s == "http" || s == "https" || s == "ws" || s == "wss" || s == "ftp") {
    std::string out = s + "://" + url.host();
    if (url.port()) out += ":" + std::to_string(*url.port());
    return out;
  }
  return std::nullopt;
}

}  // namespace

// An opaque origin serialises as "null".
std::string Url::origin() const { return tuple_origin(*this).value_or("null"); }

bool Url::has_opaque_origin() const { return !tuple_origin(*this).has_value(); }

// Two opaque origins never compare equal, not even a URL's with itself.
bool Url::same_origin(const Url& other) const {
  auto a = tuple_origin(*this);
  auto b = tuple_origin(other);
  return a && b && *a == *b;
}

// Returns the serialised host, or "" when the text does not parse or has no host; a file URL with
// the empty host also gives "".
std::string host_of(const std::string& address) {
  auto url = Url::parse(address);
  if (!url || !url->has_host()) return {};
  return url->host();
}

}  // namespace zorv
