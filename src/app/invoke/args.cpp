/*
 * Reads typed values out of a command's JSON argument object. Each failure is an InvalidInput
 * error whose text names the kind of JSON value found and the kind expected. Arguments that are
 * not an object count as having no keys. The optional readers treat an absent key and a null value
 * alike.
 */
#include "app/invoke/args.hpp"

namespace zorv {

namespace {

// Arguments that are an array or null make every key missing, so the required readers fail with
// "missing required key".
const nlohmann::json* find(const nlohmann::json& args, const std::string& key) {
  if (!args.is_object()) return nullptr;
  auto it = args.find(key);
  return it == args.end() ? nullptr : &*it;
}

// Worked example: a string where take_number is called gives "invalid type: a string, expected
// f64".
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

}  // namespace

// Worked example: command "set_zoom", key "percent" and reason "missing required key percent" give
// "invalid args `percent` for command `set_zoom`: missing required key percent".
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
  if (!v || v->is_null()) return std::optional<std::string>{};
  if (!v->is_string()) return bad("invalid type: " + kind_of(*v) + ", expected a string");
  return std::optional<std::string>{v->get<std::string>()};
}

Result<std::optional<std::int64_t>> take_optional_integer(const nlohmann::json& args, const std::string& key) {
  const auto* v = find(args, key);
  if (!v || v->is_null()) return std::optional<std::int64_t>{};
  // nlohmann stores a non-negative integer as unsigned. A value above INT64_MAX, such as 2^63, is
  // refused here instead of wrapping to a negative number.
  if (v->is_number_unsigned()) {
    auto u = v->get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(INT64_MAX)) return bad("integer out of range for i64");
    return std::optional<std::int64_t>{static_cast<std::int64_t>(u)};
  }
  if (v->is_number_integer()) return std::optional<std::int64_t>{v->get<std::int64_t>()};
  return bad("invalid type: " + kind_of(*v) + ", expected i64");
}

Result<double> take_number(const nlohmann::json& args, const std::string& key) {
  const auto* v = find(args, key);
  if (!v) return bad("missing required key " + key);
  // is_number accepts integers and floats, so both 150 and 150.5 come back as doubles.
  if (!v->is_number()) return bad("invalid type: " + kind_of(*v) + ", expected f64");
  return v->get<double>();
}

// Worked examples: 256 and -1 fail as out of range for u8, and 12.0 fails as "a floating point
// number, expected u8".
Result<std::uint8_t> take_colour_channel(const nlohmann::json& args, const std::string& key) {
  const auto* v = find(args, key);
  if (!v) return bad("missing required key " + key);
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
