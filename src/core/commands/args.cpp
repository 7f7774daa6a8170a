/*
 * Turns a page call's argument text into a JSON value, then takes typed arguments out of that
 * object one key at a time. parse_page_arguments first screens the text with readable. It then
 * parses with a callback that keeps a stack of open containers, to record which keys a record
 * argument repeats. The take_ functions and record readers look a key up with find and return
 * either the value or an InvalidInput error whose reason quotes kind_of. Records come as an object
 * by field name or as an array in field order.
 */
#include "core/commands/args.hpp"

#include <set>

namespace zorv {

namespace {

// Null both when the key is absent and when args is not an object, so a scalar or array argument
// text reads as every key missing.
const nlohmann::json* find(const nlohmann::json& args, const std::string& key) {
  if (!args.is_object()) return nullptr;
  auto it = args.find(key);
  return it == args.end() ? nullptr : &*it;
}

// Names the JSON type for reasons of the form "invalid type: X, expected Y"; signed and unsigned
// integers read alike, and the default covers the library's remaining kinds.
std::string kind_of(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null: return "null";
    case nlohmann::json::value_t::boolean: return "a boolean";
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned: return "an integer";
    case nlohmann::json::value_t::number_float: return "a floating point number";
    case nlohmann::json::value_t::string: return "a string";
    case nlohmann::json::value_t::array: return "a sequence";
    case nlohmann::json::value_t::object: return "a map";
    default: return "an unsupported value";
  }
}

Error bad(const std::string& reason) { return Error(ErrorKind::InvalidInput, reason); }

// One object or array being read, innermost last.
struct Level {
  bool object = false;
  // Every key this level has named so far; a key already here marks a repeat.
  std::set<std::string> keys;
  // One entry per extra occurrence, so a key given three times appears twice.
  std::vector<std::string> repeated;
  std::string last_key;       // the key whose value comes next
  std::string key_in_parent;  // for a value of the top-level object
};

// Whether the text may go to the parser: it holds no NUL byte and nests its
// arrays and objects no deeper than `limit` (brackets inside strings do not
// count). The parser's lexer takes a NUL for the end of the text and would
// read "{}\0[[[" as "{}"; no JSON text holds a raw NUL (a string writes it
// \u0000), so such text is refused here, and the scan and the parser read
// the same bytes.
bool readable(std::string_view text, std::size_t limit) {
  // Only depth is tracked, not bracket matching; a stray closer at depth zero is left for the
  // parser to refuse. Brackets inside strings do not count, so with limit 2 the text [["[[["]]
  // peaks at depth 2.
  std::size_t depth = 0;
  bool in_string = false, escaped = false;
  for (char c : text) {
    if (c == '\0') return false;
    if (in_string) {
      // The byte after a backslash is consumed as escaped, so an escaped quote inside a string
      // does not end it.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (c == '[' || c == '{') {
      // Counts the container being opened: with limit 256, 256 nested arrays pass and the 257th
      // opening bracket refuses the text.
      if (++depth > limit) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

}  // namespace

PageArguments parse_page_arguments(std::string_view text) {
  PageArguments out;
  // Refused text returns the default PageArguments, a null value and no repeats, the same as text
  // the parser rejects.
  if (!readable(text, kMaxArgumentDepth)) return out;
  std::vector<Level> levels;
  auto callback = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using E = nlohmann::json::parse_event_t;
    switch (event) {
      case E::object_start:
      case E::array_start: {
        Level level;
        level.object = event == E::object_start;
        // Only a container that is the direct value of a top-level key learns that key; deeper
        // containers keep an empty key_in_parent, and their repeats are never reported.
        if (levels.size() == 1 && levels.back().object) level.key_in_parent = levels.back().last_key;
        levels.push_back(std::move(level));
        break;
      }
      case E::key: {
        Level& level = levels.back();
        std::string key = parsed.get<std::string>();
        // insert reports false for a key this level has already seen, which finds repeats that the
        // JSON value itself no longer shows.
        if (!level.keys.insert(key).second) level.repeated.push_back(key);
        level.last_key = std::move(key);
        break;
      }
      case E::object_end:
      case E::array_end: {
        Level level = std::move(levels.back());
        levels.pop_back();
        // A key given twice at the top keeps its last value, and so the
        // repeats of that value.
        if (levels.size() == 1 && levels.back().object) {
          // Example: {"params":{"url":1,"url":2}} yields params mapped to [url]; a later
          // "params":{} or "params":[] under the same key removes that entry again.
          if (level.object && !level.repeated.empty())
            out.repeated[level.key_in_parent] = std::move(level.repeated);
          else
            out.repeated.erase(level.key_in_parent);
        }
        break;
      }
      case E::value:
        // A scalar under a top-level key replaces whatever that key held, so the repeats of an
        // earlier record there no longer apply; a scalar root leaves levels empty and is skipped.
        if (levels.size() == 1 && levels.back().object) out.repeated.erase(levels.back().last_key);
        break;
    }
    return true;
  };
  // With allow_exceptions false, bad JSON yields a discarded value instead of throwing; the
  // callback always returns true, so valid text is kept whole.
  out.value = nlohmann::json::parse(text.begin(), text.end(), callback, /*allow_exceptions=*/false);
  // Repeats gathered before the syntax error are dropped with it, leaving null and an empty map.
  if (out.value.is_discarded()) {
    out.value = nlohmann::json();
    out.repeated.clear();
  }
  return out;
}

// Example: command set_zoom, key percent and reason "invalid type: a string, expected f64" give:
// invalid args `percent` for command `set_zoom`: invalid type: a string, expected f64.
std::string invalid_argument_text(const std::string& command, const std::string& key, const std::string& reason) {
  return "invalid args `" + key + "` for command `" + command + "`: " + reason;
}

Result<std::string> take_text(const nlohmann::json& args, const std::string& key) {
  const auto* v = find(args, key);
  if (!v) return bad("missing required key " + key);
  if (!v->is_string()) return bad("invalid type: " + kind_of(*v) + ", expected a string");
  return v->get<std::string>();
}

Result<std::optional<std::string>> take_optional_text(const nlohmann::json& args, const std::string& key) {
  const auto* v = find(args, key);
  // Absent and explicit null both give an empty optional; any other non-string is refused.
  if (!v || v->is_null()) return std::optional<std::string>{};
  if (!v->is_string()) return bad("invalid type: " + kind_of(*v) + ", expected a string");
  return std::optional<std::string>{v->get<std::string>()};
}

Result<std::optional<std::int64_t>> take_optional_integer(const nlohmann::json& args, const std::string& key) {
  const auto* v = find(args, key);
  if (!v || v->is_null()) return std::optional<std::int64_t>{};
  // Checked before is_number_integer, which is also true for unsigned values. The parser stores
  // non-negative whole numbers as unsigned, so 9223372036854775808 lands here and is refused,
  // while -5 takes the signed branch.
  if (v->is_number_unsigned()) {
    auto u = v->get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT64_MAX)) return bad("integer out of range for i64");
    return std::optional<std::int64_t>{static_cast<std::int64_t>(u)};
  }
  if (v->is_number_integer()) return std::optional<std::int64_t>{v->get<std::int64_t>()};
  // Floats are refused even when whole: 3.0 gives "invalid type: a floating point number, expected
  // i64".
  return bad("invalid type: " + kind_of(*v) + ", expected i64");
}

Result<double> take_number(const nlohmann::json& args, const std::string& key) {
  const auto* v = find(args, key);
  if (!v) return bad("missing required key " + key);
  // Integers pass as well as floats and are converted to double.
  if (!v->is_number()) return bad("invalid type: " + kind_of(*v) + ", expected f64");
  return v->get<double>();
}

Result<std::uint8_t> take_colour_channel(const nlohmann::json& args, const std::string& key) {
  const auto* v = find(args, key);
  if (!v) return bad("missing required key " + key);
  // Unsigned first, as in take_optional_integer, and negatives reach the signed branch: 255
  // passes, 256 and -1 are out of range, and 12.0 is an invalid type.
  if (v->is_number_unsigned()) {
    if (v->get<std::uint64_t>() > 255) return bad("integer out of range for u8");
    return static_cast<std::uint8_t>(v->get<std::uint64_t>());
  }
  if (v->is_number_integer()) {
    auto n = v->get<std::int64_t>();
    if (n < 0 || n > 255) return bad("integer out of range for u8");
    return static_cast<std::uint8_t>(n);
  }
  return bad("invalid type: " + kind_of(*v) + ", expected u8");
}

}  // namespace zorv

namespace zorv {

namespace {

Error wrong_type(const nlohmann::json& v, const std::string& expected) {
  return Error(ErrorKind::InvalidInput, "invalid type: " + kind_of(v) + ", expected " + expected);
}

Result<std::string> field_text(const nlohmann::json& v) {
  if (!v.is_string()) return wrong_type(v, "a string");
  return v.get<std::string>();
}

Result<std::optional<std::string>> field_optional_text(const nlohmann::json& v) {
  if (v.is_null()) return std::optional<std::string>{};
  if (!v.is_string()) return wrong_type(v, "a string");
  return std::optional<std::string>{v.get<std::string>()};
}

// Example: a 3-element array for NotificationParams gives "invalid length 3, expected struct
// NotificationParams with 5 elements".
Error wrong_length(size_t n, const std::string& record, size_t fields) {
  return Error(ErrorKind::InvalidInput, "invalid length " + std::to_string(n) + ", expected struct " + record +
                                            " with " + std::to_string(fields) + " elements");
}

}  // namespace

Result<NotificationParams> take_notification_params(const nlohmann::json& args, const std::string& key) {
  const auto* v = find(args, key);
  if (!v) return bad("missing required key " + key);
  NotificationParams p;
  // texts and names pair up by index and fix the field order that both forms use.
  std::string* texts[] = {&p.id, &p.title, &p.body, &p.icon};
  const char* names[] = {"id", "title", "body", "icon"};
  if (v->is_object()) {
    // Object form: all four text fields are required, and any other key is ignored.
    for (int i = 0; i < 4; ++i) {
      auto it = v->find(names[i]);
      if (it == v->end()) return bad(std::string("missing field `") + names[i] + "`");
      auto t = field_text(*it);
      if (!t) return t.error();
      *texts[i] = *t;
    }
    // silent may be left out and then stays false.
    if (auto it = v->find("silent"); it != v->end()) {
      if (!it->is_boolean()) return wrong_type(*it, "a boolean");
      p.silent = it->get<bool>();
    }
    return p;
  }
  if (v->is_array()) {
    // The array may omit silent, so 4 or 5 elements pass; both length errors name 5, the full
    // record.
    if (v->size() < 4) return wrong_length(v->size(), "NotificationParams", 5);
    if (v->size() > 5) return wrong_length(v->size(), "NotificationParams", 5);
    for (int i = 0; i < 4; ++i) {
      auto t = field_text((*v)[i]);
      if (!t) return t.error();
      *texts[i] = *t;
    }
    if (v->size() == 5) {
      if (!(*v)[4].is_boolean()) return wrong_type((*v)[4], "a boolean");
      p.silent = (*v)[4].get<bool>();
    }
    return p;
  }
  return wrong_type(*v, "struct NotificationParams");
}

Result<DownloadFileParams> take_download_file_params(const nlohmann::json& args, const std::string& key,
                                                     const RepeatedKeys& repeated) {
  const auto* v = find(args, key);
  if (!v) return bad("missing required key " + key);
  DownloadFileParams p;
  std::optional<std::string>* optionals[] = {&p.language, &p.user_agent, &p.page_url};
  const char* optional_names[] = {"language", "user_agent", "page_url"};
  if (v->is_object()) {
    // Other keys are skipped, repeated or not.
    if (auto it = repeated.find(key); it != repeated.end()) {
      // The map is keyed by the top-level key, as parse_page_arguments fills it. A record field
      // named twice is refused before any field is read, even though the JSON value kept its last
      // occurrence.
      for (const auto& field : it->second)
        if (field == "url" || field == "filename" || field == "language" || field == "user_agent" ||
            field == "page_url")
          return bad("duplicate field `" + field + "`");
    }
    for (auto [name, out] : {std::pair{"url", &p.url}, std::pair{"filename", &p.filename}}) {
      auto it = v->find(name);
      if (it == v->end()) return bad(std::string("missing field `") + name + "`");
      auto t = field_text(*it);
      if (!t) return t.error();
      *out = *t;
    }
    for (int i = 0; i < 3; ++i) {
      auto it = v->find(optional_names[i]);
      // An absent optional field stays empty, as does one given as null.
      if (it == v->end()) continue;
      auto t = field_optional_text(*it);
      if (!t) return t.error();
      *optionals[i] = *t;
    }
    return p;
  }
  if (v->is_array()) {
    // Unlike the object form, the array must fill all five positions, with null for an empty
    // optional.
    if (v->size() != 5) return wrong_length(v->size(), "DownloadFileParams", 5);
    auto url = field_text((*v)[0]);
    if (!url) return url.error();
    auto name = field_text((*v)[1]);
    if (!name) return name.error();
    p.url = *url;
    p.filename = *name;
    for (int i = 0; i < 3; ++i) {
      auto t = field_optional_text((*v)[2 + i]);
      if (!t) return t.error();
      *optionals[i] = *t;
    }
    return p;
  }
  return wrong_type(*v, "struct DownloadFileParams");
}

}  // namespace zorv
