// Label globs and URL patterns of the access check.
//
// The URL pattern reader follows the URLPattern standard's tokenizer,
// constructor-string parser and pattern-string parser. Where the standard
// then compiles each component to a regular expression, this reader keeps
// the part list and matches it directly: every part is fixed text, a segment
// wildcard or a full wildcard with an optional prefix, suffix and modifier,
// and the matcher tracks the set of input positions that the parts so far
// can end at, so matching takes no recursion and at worst quadratic time.
#include "core/acl/patterns.hpp"

#include <glib.h>

#include <algorithm>
#include <optional>

namespace zorv::acl {

// ---------------------------------------------------------------------------
// Label globs

namespace {

// Matches text character c against the single-character pattern element at
// pattern[p] ('?', a class, or a literal); sets `next` past the element.
bool element_matches(std::string_view pattern, size_t p, char c, size_t& next) {
  // '?' consumes exactly one text character of any value.
  if (pattern[p] == '?') {
    next = p + 1;
    return true;
  }
  if (pattern[p] == '[') {
    size_t j = p + 1;
    bool negate = false;
    // Both '!' and '^' negate a class, so "[!ab]" matches any character other than 'a' and 'b'.
    if (j < pattern.size() && (pattern[j] == '!' || pattern[j] == '^')) {
      negate = true;
      ++j;
    }
    const size_t first = j;
    if (j < pattern.size() && pattern[j] == ']') ++j;  // a leading ']' is a member
    // The search for ']' starts after a leading one, so "[]a]" is a class of ']' and 'a'.
    size_t close = pattern.find(']', j);
    if (close != std::string_view::npos) {
      bool in_class = false;
      for (size_t k = first; k < close; ++k) {
        // A range needs a character on both sides of '-' inside the class, so a '-' first or last
        // is a literal. Bytes compare as unsigned, so "[a-z]" admits 'a' through 'z' and a range
        // whose low end is above its high end admits nothing.
        if (k + 2 < close && pattern[k + 1] == '-') {
          auto lo = static_cast<unsigned char>(pattern[k]);
          auto hi = static_cast<unsigned char>(pattern[k + 2]);
          auto uc = static_cast<unsigned char>(c);
          in_class = in_class || (uc >= lo && uc <= hi);
          k += 2;
        } else {
          in_class = in_class || pattern[k] == c;
        }
      }
      // The whole class is one element: next moves past ']' whether or not c matched.
      next = close + 1;
      return in_class != negate;
    }
    // No closing ']': the '[' stands for itself.
  }
  next = p + 1;
  return pattern[p] == c;
}

}  // namespace

// Greedy two-pointer match that backtracks only to the last '*': a star matches any run, including
// an empty one, and the last star can absorb any extra text, so earlier stars never need
// revisiting. For "a*c" against "abbc" the star is recorded at t=1, 'c' fails against each 'b'
// while star_t advances to 2 and 3, then 'c' matches the final character and the pattern is used
// up.
bool glob_match(std::string_view pattern, std::string_view text) {
  size_t p = 0, t = 0;
  size_t star_p = std::string_view::npos, star_t = 0;
  while (t < text.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star_p = ++p;
      star_t = t;
      continue;
    }
    size_t next = 0;
    if (p < pattern.size() && element_matches(pattern, p, text[t], next)) {
      p = next;
      ++t;
      continue;
    }
    // Without an earlier '*' a mismatch is final.
    if (star_p == std::string_view::npos) return false;
    // Let the last '*' take one more character and try again from there.
    p = star_p;
    t = ++star_t;
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// ---------------------------------------------------------------------------
// URL patterns: tokenizer

namespace {

using Part = UrlPattern::Part;

// Every pattern failure has kind InvalidInput and this prefix, whether it is a bad scheme, host,
// port, path or syntax.
Error pattern_error(const std::string& what) { return Error(ErrorKind::InvalidInput, "invalid URL pattern: " + what); }

enum class TokenType { Open, Close, Regexp, Name, Char, EscapedChar, OtherModifier, Asterisk, End, InvalidChar };

struct Token {
  TokenType type;
  size_t index;  // byte offset of the token in the input
  std::string value;
};

// Decides whether code point c may appear in a group name after ':': '$', '_' and letters
// anywhere, digits, marks and connector punctuation only after the first. ASCII goes through the
// ASCII classifiers, which do not depend on the locale.
bool is_name_code_point(gunichar c, bool first) {
  if (c == '$' || c == '_') return true;
  if (c < 0x80) return g_ascii_isalpha(static_cast<char>(c)) || (!first && g_ascii_isdigit(static_cast<char>(c)));
  if (g_unichar_isalpha(c)) return true;
  if (first) return false;
  return g_unichar_isdigit(c) || g_unichar_ismark(c) || c == 0x200C || c == 0x200D ||
         g_unichar_type(c) == G_UNICODE_CONNECT_PUNCTUATION;
}

// The standard's tokenizer. With `strict` a tokenizing error fails; otherwise
// the offending text becomes an invalid-char token ("lenient" policy).
Result<std::vector<Token>> tokenize(std::string_view input, bool strict) {
  std::vector<Token> tokens;
  size_t i = 0;
  // In lenient mode the bad text is kept as one InvalidChar token from start to next and scanning
  // resumes at next; the constructor-string parser relies on this to split a URL, and the
  // component parsers, which tokenize strictly, report the error later.
  auto error = [&](size_t start, size_t next, const char* what) -> std::optional<Error> {
    if (strict) return pattern_error(what);
    tokens.push_back({TokenType::InvalidChar, start, std::string(input.substr(start, next - start))});
    i = next;
    return std::nullopt;
  };
  // Byte length of the UTF-8 sequence starting at `at`.
  auto cp_len = [&](size_t at) -> size_t {
    // g_utf8_find_next_char returns null when no further character starts before the end, so the
    // final sequence takes all remaining bytes.
    const char* s = input.data() + at;
    const char* e = g_utf8_find_next_char(s, input.data() + input.size());
    return e ? static_cast<size_t>(e - s) : input.size() - at;
  };
  while (i < input.size()) {
    const char c = input[i];
    const size_t len = cp_len(i);
    // Switching on the first byte works because every syntax character is ASCII; a multibyte
    // character reaches default and becomes one Char token of len bytes.
    switch (c) {
      case '*':
        tokens.push_back({TokenType::Asterisk, i, "*"});
        ++i;
        continue;
      case '+':
      case '?':
        tokens.push_back({TokenType::OtherModifier, i, std::string(1, c)});
        ++i;
        continue;
      case '\\': {
        // A trailing backslash has nothing to escape; in lenient mode it becomes a one-byte
        // InvalidChar.
        if (i + 1 >= input.size()) {
          if (auto e = error(i, i + 1, "'\\' at the end")) return *e;
          continue;
        }
        size_t n = cp_len(i + 1);
        // The token holds only the escaped code point, without the backslash, so a backslash
        // before ':' yields a ':' that the parsers treat as plain text.
        tokens.push_back({TokenType::EscapedChar, i, std::string(input.substr(i + 1, n))});
        i += 1 + n;
        continue;
      }
      case '{':
        tokens.push_back({TokenType::Open, i, "{"});
        ++i;
        continue;
      case '}':
        tokens.push_back({TokenType::Close, i, "}"});
        ++i;
        continue;
      case ':': {
        size_t pos = i + 1;
        while (pos < input.size()) {
          // Name characters are read as validated code points; an invalid or truncated sequence
          // (the two error returns) ends the name, as does any code point not allowed there.
          const gunichar u = g_utf8_get_char_validated(input.data() + pos, static_cast<gssize>(input.size() - pos));
          if (u == static_cast<gunichar>(-1) || u == static_cast<gunichar>(-2)) break;
          if (!is_name_code_point(u, pos == i + 1)) break;
          pos += cp_len(pos);
        }
        // ":id" yields a Name token "id" indexed at the ':'; a ':' followed by '/' is an error, or
        // leniently an InvalidChar, which is how the constructor-string parser still sees the ':'
        // after a scheme.
        if (pos == i + 1) {
          if (auto e = error(i, i + 1, "':' without a group name")) return *e;
          continue;
        }
        tokens.push_back({TokenType::Name, i, std::string(input.substr(i + 1, pos - i - 1))});
        i = pos;
        continue;
      }
      case '(': {
        // Scans a regular-expression group up to its matching ')', counting nesting; a nested '('
        // must be followed by '?', an escape skips the next ASCII byte, and any non-ASCII byte is
        // refused.
        int depth = 1;
        size_t pos = i + 1;
        const size_t start = pos;
        const char* bad = nullptr;
        while (pos < input.size()) {
          const unsigned char r = static_cast<unsigned char>(input[pos]);
          if (r >= 0x80) {
            bad = "non-ASCII character in a regular expression";
            break;
          }
          // A group may not start with '?', so "(?:x)" at the top level is refused.
          if (pos == start && r == '?') {
            bad = "regular expression group starting with '?'";
            break;
          }
          if (r == '\\') {
            if (pos + 1 >= input.size() || static_cast<unsigned char>(input[pos + 1]) >= 0x80) {
              bad = "bad escape in a regular expression";
              break;
            }
            pos += 2;
            continue;
          }
          if (r == ')') {
            if (--depth == 0) {
              ++pos;
              break;
            }
          } else if (r == '(') {
            ++depth;
            if (pos + 1 >= input.size() || input[pos + 1] != '?') {
              bad = "capturing group inside a regular expression";
              break;
            }
          }
          ++pos;
        }
        if (!bad && depth != 0) bad = "unbalanced '('";
        // pos stops one past the closing ')', so pos - start - 1 is the body length; "()" gives
        // zero.
        if (!bad && pos - start - 1 == 0) bad = "empty regular expression group";
        if (bad) {
          // On a bad group only the '(' becomes an InvalidChar in lenient mode; the rest of the
          // group is tokenized again from the next byte.
          if (auto e = error(i, i + 1, bad)) return *e;
          continue;
        }
        // The value is the body without its parentheses: "(.*)" gives ".*", which add_part later
        // takes as a full wildcard.
        tokens.push_back({TokenType::Regexp, i, std::string(input.substr(start, pos - start - 1))});
        i = pos;
        continue;
      }
      default:
        tokens.push_back({TokenType::Char, i, std::string(input.substr(i, len))});
        i += len;
        continue;
    }
  }
  // Every token list ends with an End token whose index is input.size(); the parsers stop on it
  // and take the final text offset from it.
  tokens.push_back({TokenType::End, input.size(), ""});
  return tokens;
}

// ---------------------------------------------------------------------------
// Canonicalisation of fixed text ("encoding callbacks")

using Encoder = Result<std::string> (*)(std::string_view);

// Scheme text must start with a letter and go on with letters, digits, '+', '-' or '.'; it is
// lowercased, so "HTTPS" becomes "https". Empty text stays empty.
Result<std::string> encode_protocol(std::string_view v) {
  if (v.empty()) return std::string();
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    const char c = v[i];
    const bool ok = g_ascii_isalpha(c) || (i > 0 && (g_ascii_isdigit(c) || c == '+' || c == '-' || c == '.'));
    if (!ok) return pattern_error("bad scheme '" + std::string(v) + "'");
    out += g_ascii_tolower(c);
  }
  return out;
}

Result<std::string> encode_userinfo(std::string_view v) { return percent_encode(v, PercentEncodeSet::Userinfo); }

Result<std::string> encode_special_host(std::string_view v) {
  if (v.empty()) return std::string();
  // The second argument asks for special-host parsing; the fixed host text is replaced by what
  // Url::parse_host returns for it, and a parse failure carries that function's message.
  auto host = Url::parse_host(v, true);
  if (!host) return pattern_error("bad host '" + std::string(v) + "' (" + host.error().message + ")");
  return *host;
}

Result<std::string> encode_opaque_host(std::string_view v) {
  if (v.empty()) return std::string();
  auto host = Url::parse_host(v, false);
  if (!host) return pattern_error("bad host '" + std::string(v) + "' (" + host.error().message + ")");
  return *host;
}

// IPv6 text is only checked for hex digits, brackets and colons and lowercased, not parsed:
// "[::1]" stays "[::1]" and "[ABCD::1]" becomes "[abcd::1]".
Result<std::string> encode_ipv6_host(std::string_view v) {
  std::string out;
  for (char c : v) {
    if (!g_ascii_isxdigit(c) && c != '[' && c != ']' && c != ':') {
      return pattern_error("bad IPv6 host '" + std::string(v) + "'");
    }
    out += g_ascii_tolower(c);
  }
  return out;
}

// Digits only, checked against 65535 after each digit so a long input cannot overflow; to_string
// drops leading zeros, so "080" becomes "80" and "65536" is refused.
Result<std::string> encode_port(std::string_view v) {
  if (v.empty()) return std::string();
  unsigned long port = 0;
  for (char c : v) {
    if (!g_ascii_isdigit(c)) return pattern_error("bad port '" + std::string(v) + "'");
    port = port * 10 + static_cast<unsigned long>(c - '0');
    if (port > 65535) return pattern_error("bad port '" + std::string(v) + "'");
  }
  return std::to_string(port);
}

// A special URL's path: parsed as the path of a URL, so that it is
// percent-encoded and its dot segments are resolved the same way.
Result<std::string> encode_special_path(std::string_view v) {
  // A path not starting with '/' is prefixed with "/-" so the URL parser reads it as a path
  // segment, and the two added characters are cut off again: "foo/bar" is parsed as "/-foo/bar"
  // and comes back as "foo/bar".
  if (v.empty()) return std::string();
  const bool leading_slash = v.front() == '/';
  std::string modified = leading_slash ? "" : "/-";
  for (char c : v) {
    // Tab, newline and carriage return are dropped from the text before parsing.
    if (c == '\t' || c == '\n' || c == '\r') continue;
    // Inside a path these are data, not the start of a query or fragment;
    // controls and spaces are encoded here so that no trimming touches them.
    if (c == '?' || c == '#' || c == ' ' || (static_cast<unsigned char>(c) < 0x20) || c == 0x7F) {
      modified += percent_encode(std::string(1, c), PercentEncodeSet::Component);
    } else {
      modified += c;
    }
  }
  // Only the path of this parsed URL is used; the scheme and host just make it an absolute special
  // URL.
  auto url = Url::parse("http://dummy.test" + modified);
  if (!url) return pattern_error("bad path '" + std::string(v) + "'");
  std::string path = url->path();
  // min keeps substr in range when the parsed path is shorter than the two added characters.
  return leading_slash ? path : path.substr(std::min<size_t>(2, path.size()));
}

// Non-special paths, search and hash are only percent-encoded with the set for their component; no
// dot segments are resolved.
Result<std::string> encode_opaque_path(std::string_view v) { return percent_encode(v, PercentEncodeSet::C0Control); }
Result<std::string> encode_search(std::string_view v) { return percent_encode(v, PercentEncodeSet::Query); }
Result<std::string> encode_hash(std::string_view v) { return percent_encode(v, PercentEncodeSet::Fragment); }

// ---------------------------------------------------------------------------
// Pattern strings -> part lists

struct Options {
  // The delimiter is the character a segment wildcard may not cross; the prefix is the one
  // character that, written just before a name or wildcard, becomes that part's prefix instead of
  // fixed text.
  char delimiter = 0;  // 0: none
  char prefix = 0;     // 0: none
};

constexpr Options kDefaultOptions{};
// Hostnames split at '.', pathnames at '/' with '/' as the implicit prefix; every other component
// has neither.
constexpr Options kHostnameOptions{'.', 0};
constexpr Options kPathnameOptions{'/', '/'};

std::string segment_wildcard_regexp(const Options& options) {
  // The text a segment wildcard stands for as a regexp; a group whose body equals it exactly is
  // taken as a segment wildcard, so in a pathname the group "([^\/]+?)" means the same as a bare
  // name.
  if (!options.delimiter) return "[^]+?";
  return std::string("[^\\") + options.delimiter + "]+?";
}

// Names the offending token in error messages; a group shows as '(' and a name as ':' because
// their token values drop those characters.
const char* token_text(const Token& t) {
  switch (t.type) {
    case TokenType::Open: return "'{'";
    case TokenType::Close: return "'}'";
    case TokenType::Regexp: return "'('";
    case TokenType::Name: return "':'";
    case TokenType::OtherModifier: return t.value == "+" ? "'+'" : "'?'";
    case TokenType::Asterisk: return "'*'";
    case TokenType::End: return "end";
    default: return "character";
  }
}

class PatternParser {
 public:
  PatternParser(std::vector<Token> tokens, Options options, Encoder encode)
      : tokens_(std::move(tokens)), options_(options), encode_(encode), segment_(segment_wildcard_regexp(options)) {}

  // One pass over the tokens: an optional Char, then a name and/or group or '*', makes a wildcard
  // part; other plain characters collect in pending_ as fixed text until a part or the end flushes
  // them; "{...}" forms a part with explicit prefix and suffix. The pathname "/users/:id" gives
  // Fixed "/users" and then a SegmentWildcard named "id" with prefix "/".
  Result<std::vector<Part>> run() {
    while (index_ < tokens_.size()) {
      // The Char is consumed before looking for a name so that a character just before ':' or '('
      // can become the part's prefix; if no part follows, that Char is used as fixed text below.
      const Token* char_token = try_consume(TokenType::Char);
      const Token* name_token = try_consume(TokenType::Name);
      const Token* regexp_or_wildcard = try_consume_regexp_or_wildcard(name_token);
      if (name_token || regexp_or_wildcard) {
        std::string prefix = char_token ? char_token->value : "";
        // Only the options' prefix character stays a prefix; any other character, as the 'x' in
        // "x:id", joins the fixed text before the part, and with no prefix option every character
        // does.
        if (!prefix.empty() && !(prefix.size() == 1 && prefix[0] == options_.prefix && options_.prefix)) {
          pending_ += prefix;
          prefix.clear();
        }
        if (auto r = flush_pending(); !r) return r.error();
        const Token* modifier = try_consume_modifier();
        if (auto r = add_part(prefix, name_token, regexp_or_wildcard, "", modifier); !r) return r.error();
        continue;
      }
      // Escaped characters always become fixed text, never a prefix.
      const Token* fixed = char_token ? char_token : try_consume(TokenType::EscapedChar);
      if (fixed) {
        pending_ += fixed->value;
        continue;
      }
      if (try_consume(TokenType::Open)) {
        // Inside braces only Char and EscapedChar tokens count as prefix and suffix text, with at
        // most one name and one group or '*' between them.
        std::string prefix = consume_text();
        const Token* inner_name = try_consume(TokenType::Name);
        const Token* inner_regexp = try_consume_regexp_or_wildcard(inner_name);
        std::string suffix = consume_text();
        if (!try_consume(TokenType::Close)) {
          // Anything else before the '}', such as a second group, a nested '{' or the end, is
          // reported with the token found there.
          return pattern_error(std::string("unbalanced '{' (found ") + token_text(tokens_[index_]) + ")");
        }
        const Token* modifier = try_consume_modifier();
        if (auto r = add_part(prefix, inner_name, inner_regexp, suffix, modifier); !r) return r.error();
        continue;
      }
      // Reached on a token no branch above takes: pending text is flushed first, then only End is
      // accepted.
      if (auto r = flush_pending(); !r) return r.error();
      if (!try_consume(TokenType::End)) {
        const Token& t = tokens_[index_];
        if (t.type == TokenType::Close) return pattern_error("unbalanced '}'");
        return pattern_error(std::string("unexpected ") + token_text(t));
      }
    }
    // The loop ends only after End, the last token, has been consumed, so every token has been
    // used.
    return std::move(parts_);
  }

 private:
  const Token* try_consume(TokenType type) {
    if (index_ < tokens_.size() && tokens_[index_].type == type) return &tokens_[index_++];
    return nullptr;
  }
  // After a name only a regexp group may follow; a '*' there is left for the modifier check, so
  // ":id*" is a segment wildcard repeated zero or more times, not a name and a wildcard.
  const Token* try_consume_regexp_or_wildcard(const Token* name_token) {
    const Token* t = try_consume(TokenType::Regexp);
    if (!name_token && !t) t = try_consume(TokenType::Asterisk);
    return t;
  }
  // A '*' directly after a part is read as the zero-or-more modifier.
  const Token* try_consume_modifier() {
    const Token* t = try_consume(TokenType::OtherModifier);
    return t ? t : try_consume(TokenType::Asterisk);
  }
  std::string consume_text() {
    std::string out;
    for (;;) {
      const Token* t = try_consume(TokenType::Char);
      if (!t) t = try_consume(TokenType::EscapedChar);
      if (!t) return out;
      out += t->value;
    }
  }

  // Pending text is encoded as a whole and becomes one Fixed part; on an encoding failure the
  // parse stops and pending_ is left as it was.
  Result<void> flush_pending() {
    if (pending_.empty()) return {};
    auto encoded = encode_(pending_);
    if (!encoded) return encoded.error();
    pending_.clear();
    Part part;
    part.type = Part::Type::Fixed;
    part.value = std::move(*encoded);
    parts_.push_back(std::move(part));
    return {};
  }

  Result<void> add_part(const std::string& prefix, const Token* name_token, const Token* regexp_or_wildcard,
                        const std::string& suffix, const Token* modifier_token) {
    Part::Modifier modifier = Part::Modifier::None;
    if (modifier_token) {
      const std::string& m = modifier_token->value;
      modifier = m == "?"   ? Part::Modifier::Optional
                 : m == "*" ? Part::Modifier::ZeroOrMore
                            : Part::Modifier::OneOrMore;
    }
    // A brace group with only text and no modifier, such as "{abc}", is just fixed text and joins
    // pending_.
    if (!name_token && !regexp_or_wildcard && modifier == Part::Modifier::None) {
      pending_ += prefix;
      return {};
    }
    if (auto r = flush_pending(); !r) return r;
    if (!name_token && !regexp_or_wildcard) {
      if (prefix.empty()) return {};
      auto encoded = encode_(prefix);
      if (!encoded) return encoded.error();
      Part part;
      part.type = Part::Type::Fixed;
      part.value = std::move(*encoded);
      part.modifier = modifier;
      parts_.push_back(std::move(part));
      return {};
    }
    Part part;
    part.modifier = modifier;
    if (!regexp_or_wildcard) {
      part.type = Part::Type::SegmentWildcard;
    } else if (regexp_or_wildcard->type == TokenType::Asterisk || regexp_or_wildcard->value == ".*") {
      part.type = Part::Type::FullWildcard;
    } else if (regexp_or_wildcard->value == segment_) {
      part.type = Part::Type::SegmentWildcard;
    } else {
      return pattern_error("regular expression groups are not supported: (" + regexp_or_wildcard->value + ")");
    }
    if (name_token) {
      part.name = name_token->value;
    } else {
      // Unnamed wildcards and groups are numbered 0, 1, 2 and so on in order of appearance.
      part.name = std::to_string(next_numeric_name_++);
    }
    // Names must be unique within one component; a numeric name cannot clash with a typed one,
    // because a typed name never starts with a digit.
    for (const Part& other : parts_) {
      if (other.type != Part::Type::Fixed && other.name == part.name) {
        return pattern_error("duplicate group name '" + part.name + "'");
      }
    }
    // Prefix and suffix go through the same encoder as fixed text, so all fixed pieces of a
    // component are in one canonical form.
    auto encoded_prefix = encode_(prefix);
    if (!encoded_prefix) return encoded_prefix.error();
    auto encoded_suffix = encode_(suffix);
    if (!encoded_suffix) return encoded_suffix.error();
    part.prefix = std::move(*encoded_prefix);
    part.suffix = std::move(*encoded_suffix);
    parts_.push_back(std::move(part));
    return {};
  }

  std::vector<Token> tokens_;
  Options options_;
  Encoder encode_;
  // The segment-wildcard regexp text for these options, compared with group bodies in add_part.
  std::string segment_;
  std::vector<Part> parts_;
  // Fixed text not yet made into a part; adjacent characters accumulate here so they become a
  // single Fixed part.
  std::string pending_;
  size_t index_ = 0;
  int next_numeric_name_ = 0;
};

Result<std::vector<Part>> parse_pattern_string(std::string_view input, Options options, Encoder encode) {
  auto tokens = tokenize(input, true);
  if (!tokens) return tokens.error();
  return PatternParser(std::move(*tokens), options, encode).run();
}

// ---------------------------------------------------------------------------
// Matching a part list

// The set of positions (0..n) in the value that a prefix of the part list
// can end at.
using Positions = std::vector<char>;

bool any_of(const Positions& s) { return std::find(s.begin(), s.end(), 1) != s.end(); }

// Runs a part list over one value as a set of reachable end positions: each part maps the
// positions where it may start to those where it may end. A position vector has n+1 entries, entry
// i meaning the first i bytes are consumed.
struct Matcher {
  std::string_view text;
  char delimiter;

  // Every reachable start p at which lit occurs makes p plus its length reachable: over "abab",
  // from {0,2}, "ab" gives {2,4}.
  Positions literal(const Positions& from, std::string_view lit) const {
    if (lit.empty()) return from;
    Positions to(from.size(), 0);
    for (size_t p = 0; p + lit.size() <= text.size(); ++p) {
      if (from[p] && text.compare(p, lit.size(), lit) == 0) to[p + lit.size()] = 1;
    }
    return to;
  }

  // A full wildcard matches any text, empty included, so every position from the first reachable
  // one onward becomes reachable; an empty set stays empty.
  Positions full_wildcard(const Positions& from) const {
    Positions to(from.size(), 0);
    auto first = std::find(from.begin(), from.end(), 1);
    std::fill(to.begin() + (first - from.begin()), to.end(), 1);
    return to;
  }

  // One or more characters, none of them the delimiter.
  Positions segment_wildcard(const Positions& from) const {
    Positions to(from.size(), 0);
    bool active = false;
    // One pass: after a reachable start each following character extends the run until a
    // delimiter, and to[q] is set only after at least one character, so over "ab/c" with '/' from
    // {0} the result is {1,2}.
    for (size_t q = 1; q <= text.size(); ++q) {
      if (from[q - 1]) active = true;
      if (delimiter && text[q - 1] == delimiter) active = false;
      if (active) to[q] = 1;
    }
    return to;
  }

  Positions body(const Part& part, const Positions& from) const {
    if (part.type == Part::Type::Fixed) return literal(from, part.value);
    if (part.type == Part::Type::FullWildcard) return full_wildcard(from);
    return segment_wildcard(from);
  }

  // prefix, body, suffix: one occurrence of a non-fixed part.
  Positions once(const Part& part, const Positions& from) const {
    // Prefix and suffix are fixed text around the body, such as the prefix "/" of a pathname
    // group.
    return literal(body(part, literal(from, part.prefix)), part.suffix);
  }

  static void unite(Positions& into, const Positions& other) {
    for (size_t i = 0; i < into.size(); ++i) into[i] = into[i] || other[i];
  }

  // All positions reachable from `from` by zero or more applications of f.
  template <class F>
  Positions closure(const Positions& from, F f) const {
    // Only newly reached positions are fed back into f, so each position enters the frontier at
    // most once and the loop ends after at most n+1 rounds.
    Positions reached = from;
    Positions frontier = from;
    while (any_of(frontier)) {
      Positions next = f(frontier);
      Positions fresh(next.size(), 0);
      for (size_t i = 0; i < next.size(); ++i) {
        if (next[i] && !reached[i]) fresh[i] = reached[i] = 1;
      }
      frontier = std::move(fresh);
    }
    return reached;
  }

  Positions apply(const Part& part, const Positions& from) const {
    using M = Part::Modifier;
    // Fixed parts and single-occurrence parts take their body once, non-fixed ones with prefix and
    // suffix; Optional also keeps the start positions so the part may be skipped.
    if (part.type == Part::Type::Fixed || part.modifier == M::None || part.modifier == M::Optional) {
      Positions one = part.type == Part::Type::Fixed ? body(part, from) : once(part, from);
      // A Fixed part with '+' or '*' comes only from a brace group like "{ab}*" and repeats its
      // text directly.
      if (part.type == Part::Type::Fixed && (part.modifier == M::ZeroOrMore || part.modifier == M::OneOrMore)) {
        Positions more = closure(one, [&](const Positions& s) { return body(part, s); });
        if (part.modifier == M::ZeroOrMore) unite(more, from);
        return more;
      }
      if (part.modifier == M::Optional) unite(one, from);
      return one;
    }
    // Repeated: prefix body (suffix prefix body)* suffix, optional for '*'.
    Positions first = body(part, literal(from, part.prefix));
    Positions repeated =
        closure(first, [&](const Positions& s) { return body(part, literal(literal(s, part.suffix), part.prefix)); });
    Positions result = literal(repeated, part.suffix);
    // For '*' the whole part may be absent, so the starting positions remain reachable.
    if (part.modifier == M::ZeroOrMore) unite(result, from);
    return result;
  }
};

}  // namespace

// Starts with only position 0 reachable and threads the set through every part, stopping early
// once none is left; the value matches only if its full length is reachable, so an empty part
// list, as from an empty port pattern, matches only the empty value.
bool UrlPattern::CompiledComponent::match(std::string_view value) const {
  Matcher m{value, delimiter};
  Positions at(value.size() + 1, 0);
  at[0] = 1;
  for (const Part& part : parts) {
    at = m.apply(part, at);
    if (!any_of(at)) return false;
  }
  return at[value.size()] != 0;
}

// ---------------------------------------------------------------------------
// Constructor strings

namespace {

// States in the order the pieces of a URL appear; Authority only looks ahead to decide between
// user info and host.
enum class State { Init, Protocol, Authority, Username, Password, Hostname, Port, Pathname, Search, Hash, Done };

// Splits a whole pattern string into one pattern string per component by walking the lenient token
// list once. It remembers where the current component began and, on each boundary character,
// stores the raw text from there to the current token in result_; rewind() returns to the
// component start when the layout guessed so far was wrong. Text inside "{...}" is never a
// boundary.
class ConstructorStringParser {
 public:
  explicit ConstructorStringParser(std::string_view input) : input_(input) {}

  Result<std::array<std::optional<std::string>, UrlPattern::ComponentCount>> run() {
    auto tokens = tokenize(input_, false);
    if (!tokens) return tokens.error();
    tokens_ = std::move(*tokens);
    while (index_ < tokens_.size()) {
      // increment_ is reset each round; rewind and change_state set it to 0 so the index they
      // chose is not then advanced.
      increment_ = 1;
      if (tokens_[index_].type == TokenType::End) {
        // Reaching the end still in Init means no ':' was seen, so the input is a path, search or
        // hash; Protocol stays unset, which UrlPattern::parse refuses.
        if (state_ == State::Init) {
          rewind();
          if (is_hash_prefix()) {
            change_state(State::Hash, 1);
          } else if (is_search_prefix()) {
            change_state(State::Search, 1);
          } else {
            change_state(State::Pathname, 0);
          }
          index_ += increment_;
          continue;
        }
        if (state_ == State::Authority) {
          rewind_and_set(State::Hostname);
          index_ += increment_;
          continue;
        }
        // Any other state stores its text and stops; moving to Done skips the rules that fill in
        // empty components.
        change_state(State::Done, 0);
        break;
      }
      if (tokens_[index_].type == TokenType::Open) {
        ++group_depth_;
        index_ += increment_;
        continue;
      }
      // Inside braces every token is skipped until the matching '}', so a ':' or '/' there is
      // pattern syntax, not a boundary.
      if (group_depth_ > 0) {
        if (tokens_[index_].type == TokenType::Close) {
          --group_depth_;
        } else {
          index_ += increment_;
          continue;
        }
      }
      switch (state_) {
        case State::Init:
          // The first ':' outside braces ends a scheme; the parser rewinds and reads the same text
          // again in Protocol state so the scheme is captured from its start.
          if (is_special(':')) rewind_and_set(State::Protocol);
          break;
        case State::Protocol:
          if (is_special(':')) {
            auto special = protocol_matches_special_scheme();
            if (!special) return special.error();
            protocol_is_special_ = *special;
            State next = State::Pathname;
            int skip = 1;
            // "://" leads to Authority and skips all three tokens; a special scheme without
            // slashes, like "https:host", also goes to Authority; any other scheme goes to
            // Pathname, so "data:text" gets an empty host and port and the path "text".
            if (is_special_at(index_ + 1, '/') && is_special_at(index_ + 2, '/')) {
              next = State::Authority;
              skip = 3;
            } else if (protocol_is_special_) {
              next = State::Authority;
            }
            change_state(next, skip);
          }
          break;
        case State::Authority:
          // A '@' shows there is user info, so parsing restarts at the authority's start as
          // Username; a '/', '?' or '#' seen first shows there is none and it restarts as
          // Hostname.
          if (is_special('@')) {
            rewind_and_set(State::Username);
          } else if (is_special('/') || is_search_prefix() || is_hash_prefix()) {
            rewind_and_set(State::Hostname);
          }
          break;
        case State::Username:
          if (is_special(':')) {
            change_state(State::Password, 1);
          } else if (is_special('@')) {
            change_state(State::Hostname, 1);
          }
          break;
        case State::Password:
          if (is_special('@')) change_state(State::Hostname, 1);
          break;
        case State::Hostname:
          // Brackets are counted so that the colons of an IPv6 literal like "[::1]" are not taken
          // as the port separator.
          if (is_special('[')) {
            ++ipv6_depth_;
          } else if (is_special(']')) {
            --ipv6_depth_;
          } else if (is_special(':') && ipv6_depth_ == 0) {
            change_state(State::Port, 1);
          } else if (is_special('/')) {
            // The '/' is not skipped because it belongs to the pathname.
            change_state(State::Pathname, 0);
          } else if (is_search_prefix()) {
            change_state(State::Search, 1);
          } else if (is_hash_prefix()) {
            change_state(State::Hash, 1);
          }
          break;
        case State::Port:
          if (is_special('/')) {
            change_state(State::Pathname, 0);
          } else if (is_search_prefix()) {
            change_state(State::Search, 1);
          } else if (is_hash_prefix()) {
            change_state(State::Hash, 1);
          }
          break;
        case State::Pathname:
          if (is_search_prefix()) {
            change_state(State::Search, 1);
          } else if (is_hash_prefix()) {
            change_state(State::Hash, 1);
          }
          break;
        case State::Search:
          if (is_hash_prefix()) change_state(State::Hash, 1);
          break;
        case State::Hash:
        case State::Done: break;
      }
      index_ += increment_;
    }
    if (result_[UrlPattern::Hostname] && !result_[UrlPattern::Port]) result_[UrlPattern::Port] = std::string();
    return result_;
  }

  bool protocol_is_special() const { return protocol_is_special_; }

 private:
  // Past the end the End token is returned, so looking ahead at index_ + 1 and index_ + 2 never
  // reads beyond the list.
  const Token& safe_token(size_t i) const { return i < tokens_.size() ? tokens_[i] : tokens_.back(); }

  // A token that stands for the plain character c (not a pattern syntax).
  bool is_special_at(size_t i, char c) const {
    // Only single-character Char, EscapedChar or InvalidChar tokens count; a ':' with no name
    // after it arrives as InvalidChar in lenient mode, which is why that type is admitted.
    const Token& t = safe_token(i);
    if (t.value.size() != 1 || t.value[0] != c) return false;
    return t.type == TokenType::Char || t.type == TokenType::EscapedChar || t.type == TokenType::InvalidChar;
  }
  bool is_special(char c) const { return is_special_at(index_, c); }
  bool is_hash_prefix() const { return is_special('#'); }
  bool is_search_prefix() const {
    if (is_special('?')) return true;
    // A '?' that is not plain text is an OtherModifier token; it still starts the search unless it
    // can modify what comes before it.
    if (tokens_[index_].value != "?") return false;
    if (index_ == 0) return true;
    // After a name, group, wildcard or ')' a '?' is a modifier.
    const TokenType prev = tokens_[index_ - 1].type;
    return !(prev == TokenType::Name || prev == TokenType::Regexp || prev == TokenType::Close ||
             prev == TokenType::Asterisk);
  }

  void rewind() {
    index_ = component_start_;
    increment_ = 0;
  }
  void rewind_and_set(State s) {
    rewind();
    state_ = s;
  }

  // The text runs from the component's first token to the current token's byte offset, so it is
  // the raw input, escapes and pattern syntax included.
  std::string component_string() const {
    const size_t start = safe_token(component_start_).index;
    const size_t end = tokens_[index_].index;
    return std::string(input_.substr(start, end - start));
  }

  static std::optional<UrlPattern::Component> component_of(State s) {
    switch (s) {
      case State::Protocol: return UrlPattern::Protocol;
      case State::Username: return UrlPattern::Username;
      case State::Password: return UrlPattern::Password;
      case State::Hostname: return UrlPattern::Hostname;
      case State::Port: return UrlPattern::Port;
      case State::Pathname: return UrlPattern::Pathname;
      case State::Search: return UrlPattern::Search;
      case State::Hash: return UrlPattern::Hash;
      default: return std::nullopt;
    }
  }

  void change_state(State next, int skip) {
    // The component being left gets its text now, before the state changes.
    if (auto c = component_of(state_)) result_[*c] = component_string();
    if (state_ != State::Init && next != State::Done) {
      auto in = [](State s, std::initializer_list<State> set) {
        return std::find(set.begin(), set.end(), s) != set.end();
      };
      if (in(state_, {State::Protocol, State::Authority, State::Username, State::Password}) &&
          in(next, {State::Port, State::Pathname, State::Search, State::Hash}) && !result_[UrlPattern::Hostname]) {
        result_[UrlPattern::Hostname] = std::string();
      }
      if (in(state_,
             {State::Protocol, State::Authority, State::Username, State::Password, State::Hostname, State::Port}) &&
          in(next, {State::Search, State::Hash}) && !result_[UrlPattern::Pathname]) {
        result_[UrlPattern::Pathname] = protocol_is_special_ ? "/" : "";
      }
      if (in(state_, {State::Protocol, State::Authority, State::Username, State::Password, State::Hostname, State::Port,
                      State::Pathname}) &&
          next == State::Hash && !result_[UrlPattern::Search]) {
        result_[UrlPattern::Search] = std::string();
      }
    }
    state_ = next;
    // skip moves past boundary tokens such as ':' or '@' so they are not part of the next
    // component, which begins at the new index.
    index_ += skip;
    component_start_ = index_;
    increment_ = 0;
  }

  Result<bool> protocol_matches_special_scheme() const;

  std::string_view input_;
  std::vector<Token> tokens_;
  std::array<std::optional<std::string>, UrlPattern::ComponentCount> result_;
  State state_ = State::Init;
  size_t index_ = 0;
  size_t increment_ = 1;
  size_t component_start_ = 0;
  int group_depth_ = 0;
  int ipv6_depth_ = 0;
  bool protocol_is_special_ = false;
};

// Whether a protocol component's parts match `scheme`.
bool matches_scheme(const std::vector<Part>& parts, std::string_view scheme) {
  // A throwaway component just to run the matcher.
  Matcher m{scheme, 0};
  Positions at(scheme.size() + 1, 0);
  at[0] = 1;
  // Unlike CompiledComponent::match this does not stop once no position remains; the result is the
  // same.
  for (const Part& part : parts) at = m.apply(part, at);
  return at[scheme.size()] != 0;
}

bool matches_special_scheme(const std::vector<Part>& parts) {
  // A protocol pattern counts as special if it can match any of these six schemes, so "*" and
  // "http{s}?" are both special.
  for (const char* scheme : {"ftp", "file", "http", "https", "ws", "wss"}) {
    if (matches_scheme(parts, scheme)) return true;
  }
  return false;
}

Result<bool> ConstructorStringParser::protocol_matches_special_scheme() const {
  // Parsed from the raw text read so far, which ends before the ':'; a pattern error here ends the
  // whole parse.
  auto parts = parse_pattern_string(component_string(), kDefaultOptions, encode_protocol);
  if (!parts) return parts.error();
  return matches_special_scheme(*parts);
}

bool hostname_is_ipv6(std::string_view h) {
  if (h.size() < 2) return false;
  // A hostname starting with '[', or with '[' right after '{' or a backslash, takes the IPv6
  // encoder, so escaped or grouped literals are covered too.
  return h[0] == '[' || ((h[0] == '{' || h[0] == '\\') && h[1] == '[');
}

}  // namespace

// Splits the text into components, strips the separators, then compiles each component's part list
// with its own delimiter options and encoder. The protocol is compiled first because whether it
// can match a special scheme decides the empty-host check and the host and path encoders.
Result<UrlPattern> UrlPattern::parse(std::string_view text) {
  ConstructorStringParser parser(text);
  auto init = parser.run();
  if (!init) return init.error();
  auto& fields = *init;
  if (!fields[Protocol]) return pattern_error("no scheme (relative patterns need a base URL)");
  if (fields[Protocol]->empty()) return pattern_error("no scheme");
  // As the standard processes a URLPatternInit: one trailing ':' off the
  // protocol, one leading '?' off the search and one leading '#' off the hash.
  auto strip = [](std::optional<std::string>& field, bool leading, char c) {
    if (!field || field->empty()) return;
    if (leading && field->front() == c) field->erase(0, 1);
    if (!leading && field->back() == c) field->pop_back();
  };
  strip(fields[Protocol], false, ':');
  strip(fields[Search], true, '?');
  strip(fields[Hash], true, '#');

  UrlPattern pattern;
  pattern.text_ = std::string(text);
  for (int c = 0; c < ComponentCount; ++c) {
    // Components the string did not mention default to "*", which compiles to one full wildcard
    // matching any value.
    pattern.components_[c].pattern = fields[c].value_or("*");
  }
  auto& comp = pattern.components_;
  // A port that is the scheme's default is written as no port.
  if (auto dp = default_port(comp[Protocol].pattern); dp && comp[Port].pattern == std::to_string(*dp)) {
    comp[Port].pattern.clear();
  }

  auto compile = [&](Component c, Options options, Encoder encode) -> Result<void> {
    auto parts = parse_pattern_string(comp[c].pattern, options, encode);
    if (!parts) return parts.error();
    comp[c].parts = std::move(*parts);
    comp[c].delimiter = options.delimiter;
    return {};
  };

  if (auto r = compile(Protocol, kDefaultOptions, encode_protocol); !r) return r.error();
  // special decides the empty-host check, the host encoder, and the pathname's delimiter, prefix
  // and encoder.
  const bool special = matches_special_scheme(comp[Protocol].parts);
  if (auto r = compile(Username, kDefaultOptions, encode_userinfo); !r) return r.error();
  if (auto r = compile(Password, kDefaultOptions, encode_userinfo); !r) return r.error();
  // A special URL other than a file: URL always has a host, so an empty
  // host pattern with such a scheme could match nothing; refuse it as the
  // mistake it is. A file: URL's host is empty ("file:///foo/bar").
  if (special && comp[Hostname].pattern.empty() && !matches_scheme(comp[Protocol].parts, "file")) {
    return pattern_error("empty host");
  }
  Encoder host_encoder = hostname_is_ipv6(comp[Hostname].pattern) ? encode_ipv6_host
                         : special                                ? encode_special_host
                                                                  : encode_opaque_host;
  if (auto r = compile(Hostname, kHostnameOptions, host_encoder); !r) return r.error();
  if (auto r = compile(Port, kDefaultOptions, encode_port); !r) return r.error();
  if (special) {
    // Special pathnames split at '/' with '/' as the implicit prefix; other pathnames are one
    // undivided string.
    if (auto r = compile(Pathname, kPathnameOptions, encode_special_path); !r) return r.error();
  } else {
    if (auto r = compile(Pathname, kDefaultOptions, encode_opaque_path); !r) return r.error();
  }
  if (auto r = compile(Search, kDefaultOptions, encode_search); !r) return r.error();
  if (auto r = compile(Hash, kDefaultOptions, encode_hash); !r) return r.error();
  return pattern;
}

bool UrlPattern::matches(const Url& url) const {
  // A URL without a port is matched as the empty string, and an absent query or fragment also
  // matches as empty, so a search pattern of "" admits both an empty query and none.
  const std::string port = url.port() ? std::to_string(*url.port()) : "";
  const std::string path = url.path();
  // Components are compared in this order and the first mismatch ends the check.
  return components_[Protocol].match(url.scheme()) && components_[Hostname].match(url.host()) &&
         components_[Port].match(port) && components_[Username].match(url.username()) &&
         components_[Password].match(url.password()) && components_[Pathname].match(path) &&
         components_[Search].match(url.query().value_or("")) && components_[Hash].match(url.fragment().value_or(""));
}

bool UrlPattern::matches(std::string_view url) const {
  // Text that does not parse as a URL matches no pattern.
  auto parsed = Url::parse(url);
  return parsed.ok() && matches(*parsed);
}

}  // namespace zorv::acl
