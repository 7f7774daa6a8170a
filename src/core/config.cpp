// Reading the configuration document.
//
// nlohmann::json's own parse keeps only the last of two equal keys and
// forgets where each value stood, so the text goes through its SAX interface
// into a small tree (Node) that keeps every member in document order and the
// byte offset where each value ended. The tree is then mapped onto the
// records by per-record field tables.
#include "core/config.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <limits>
#include <utility>

#include "core/context/embedded.hpp"

namespace zorv {
namespace {

using nlohmann::json;

constexpr std::size_t kUnknownOffset = std::numeric_limits<std::size_t>::max();

// A parsed JSON value.
struct Node {
  enum class Kind { Null, Bool, Integer, Unsigned, Float, String, Array, Object };

  Kind kind = Kind::Null;
  bool boolean = false;
  std::int64_t integer = 0;            // negative whole numbers
  std::uint64_t unsigned_integer = 0;  // other whole numbers
  double floating = 0.0;               // numbers with a fraction or exponent
  std::string string;
  std::vector<Node> items;           // array elements, or object members (duplicates kept)
  std::string key;                   // as an object member: its key ...
  std::size_t key_end = 0;           // ... and the offset just after the key
  std::size_t begin = 0;             // containers: the offset just after the opening bracket
  std::size_t end = kUnknownOffset;  // just after the value; unknown when a syntax error cut it off

  Node() = default;
  Node(Node&&) noexcept = default;
  Node& operator=(Node&&) noexcept = default;
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  // Tears the tree down without recursion: a document may nest arrays and
  // objects as deep as its length allows (the parser itself keeps its open
  // containers on the heap), and one call per level would run out of stack
  // long before that.
  ~Node() {
    if (items.empty()) return;
    std::vector<Node> pending = std::move(items);
    while (!pending.empty()) {
      Node last = std::move(pending.back());
      pending.pop_back();
      for (Node& child : last.items) pending.push_back(std::move(child));
      last.items.clear();  // the moved-from children hold nothing
    }
  }
};

// An error and the byte offset where it was found.
struct Located {
  std::size_t offset = 0;
  std::string message;
};
using Failure = std::optional<Located>;

// Feeds the text to the parser byte by byte and publishes how far the parser
// has read, which is where each parse event stands.
class TrackedIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  TrackedIterator(const char* at, const char** cursor) : at_(at), cursor_(cursor) {}

  reference operator*() const { return *at_; }
  TrackedIterator& operator++() {
    *cursor_ = ++at_;
    return *this;
  }
  TrackedIterator operator++(int) {
    TrackedIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const TrackedIterator& other) const { return at_ == other.at_; }

 private:
  const char* at_;
  const char** cursor_;
};

bool is_number_char(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

// The parser's error text without its "[json.exception...] parse error at
// line L, column C: " prefix (positions are added in this file's own style).
std::string syntax_description(const nlohmann::detail::exception& ex) {
  std::string_view what = ex.what();
  if (what.starts_with('[')) {
    if (auto close = what.find("] "); close != std::string_view::npos) what.remove_prefix(close + 2);
  }
  if (what.starts_with("parse error")) {
    if (auto colon = what.find(": "); colon != std::string_view::npos) what.remove_prefix(colon + 2);
  }
  return std::string(what);
}

// Builds the Node tree from the parser's events.
class TreeBuilder final : public nlohmann::json_sax<json> {
 public:
  TreeBuilder(std::string_view text, const char* const* cursor) : text_(text), cursor_(cursor) {}

  std::optional<Node> root;
  Failure syntax_error;

  bool null() override { return add_scalar(Node{}, read_offset()); }
  bool boolean(bool value) override {
    Node node;
    node.kind = Node::Kind::Bool;
    node.boolean = value;
    return add_scalar(std::move(node), read_offset());
  }
  bool number_integer(number_integer_t value) override {
    Node node;
    node.kind = Node::Kind::Integer;
    node.integer = value;
    return add_scalar(std::move(node), number_end());
  }
  bool number_unsigned(number_unsigned_t value) override {
    Node node;
    node.kind = Node::Kind::Unsigned;
    node.unsigned_integer = value;
    return add_scalar(std::move(node), number_end());
  }
  bool number_float(number_float_t value, const string_t&) override {
    Node node;
    node.kind = Node::Kind::Float;
    node.floating = value;
    return add_scalar(std::move(node), number_end());
  }
  bool string(string_t& value) override {
    Node node;
    node.kind = Node::Kind::String;
    node.string = std::move(value);
    return add_scalar(std::move(node), read_offset());
  }
  bool binary(binary_t&) override { return false; }  // not part of JSON text

  bool start_object(std::size_t) override { return open(Node::Kind::Object); }
  bool key(string_t& key) override {
    pending_key_ = std::move(key);
    pending_key_end_ = read_offset();
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(Node::Kind::Array); }
  bool end_array() override { return close(); }

  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
    bool document_complete = root.has_value() && open_.empty();
    std::string message = document_complete ? "trailing characters" : syntax_description(ex);
    // The lexer takes a NUL for the end of the text (see parse_zorv_config):
    // where a token should be, say what stands there.
    constexpr std::string_view kEnd = "unexpected end of input";
    if (auto at = message.find(kEnd); at != std::string::npos && read_offset() > 0 && text_[read_offset() - 1] == '\0')
      message.replace(at, kEnd.size(), "unexpected NUL byte");
    syntax_error = Located{position, std::move(message)};
    return false;
  }

 private:
  std::size_t read_offset() const { return static_cast<std::size_t>(*cursor_ - text_.data()); }

  // The parser reads one byte past a number (unless the text ends there).
  std::size_t number_end() const {
    std::size_t offset = read_offset();
    if (offset > 0 && !is_number_char(text_[offset - 1])) --offset;
    return offset;
  }

  // Appends a value to the open container (or makes it the root). The
  // returned reference stays valid while the value is the last one added to
  // its container, that is until the value is closed.
  Node& add(Node node) {
    if (open_.empty()) {
      root = std::move(node);
      return *root;
    }
    Node& parent = *open_.back();
    if (parent.kind == Node::Kind::Object) {
      node.key = std::move(pending_key_);
      node.key_end = pending_key_end_;
    }
    parent.items.push_back(std::move(node));
    return parent.items.back();
  }

  bool add_scalar(Node node, std::size_t end) {
    node.end = end;
    add(std::move(node));
    return true;
  }

  bool open(Node::Kind kind) {
    Node node;
    node.kind = kind;
    node.begin = read_offset();
    open_.push_back(&add(std::move(node)));
    return true;
  }

  bool close() {
    open_.back()->end = read_offset();
    open_.pop_back();
    return true;
  }

  std::string_view text_;
  const char* const* cursor_;
  std::vector<Node*> open_;
  std::string pending_key_;
  std::size_t pending_key_end_ = 0;
};

// ---- Error texts ----------------------------------------------------------

// What was found, for "invalid type" errors.
std::string unexpected(const Node& node) {
  switch (node.kind) {
    case Node::Kind::Null: return "null";
    case Node::Kind::Bool: return std::string("boolean `") + (node.boolean ? "true" : "false") + "`";
    case Node::Kind::Integer: return "integer `" + std::to_string(node.integer) + "`";
    case Node::Kind::Unsigned: return "integer `" + std::to_string(node.unsigned_integer) + "`";
    case Node::Kind::Float: return "floating point `" + json(node.floating).dump() + "`";
    case Node::Kind::String: return "string " + json(node.string).dump(-1, ' ', false, json::error_handler_t::replace);
    case Node::Kind::Array: return "sequence";
    case Node::Kind::Object: return "map";
  }
  return "value";
}

// Where a value is reported: a scalar after its last byte, a container just
// after its opening bracket.
std::size_t where(const Node& node) {
  bool container = node.kind == Node::Kind::Array || node.kind == Node::Kind::Object;
  return container ? node.begin : node.end;
}

bool fail(Failure& failure, std::size_t offset, std::string message) {
  failure = Located{offset, std::move(message)};
  return false;
}

bool wrong_type(const Node& node, std::string_view expected, Failure& failure) {
  return fail(failure, where(node), "invalid type: " + unexpected(node) + ", expected " + std::string(expected));
}

std::string line_and_column(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  std::string_view before = text.substr(0, offset);
  auto line = 1 + std::count(before.begin(), before.end(), '\n');
  auto last_newline = before.rfind('\n');
  std::size_t column = last_newline == std::string_view::npos ? offset : offset - last_newline - 1;
  return "line " + std::to_string(line) + " column " + std::to_string(column);
}

// ---- Values -----------------------------------------------------------------

bool read_value(const Node& node, std::string& out, Failure& failure);
bool read_value(const Node& node, bool& out, Failure& failure);
bool read_value(const Node& node, double& out, Failure& failure);
bool read_value(const Node& node, std::uint32_t& out, Failure& failure);
bool read_value(const Node& node, std::optional<std::string>& out, Failure& failure);
bool read_value(const Node& node, WindowConfig& out, Failure& failure);
bool read_value(const Node& node, ZorvConfig& out, Failure& failure);
template <class T>
bool read_value(const Node& node, std::vector<T>& out, Failure& failure);
template <class T>
bool read_value(const Node& node, PlatformSpecific<T>& out, Failure& failure);

bool read_value(const Node& node, std::string& out, Failure& failure) {
  if (node.kind != Node::Kind::String) return wrong_type(node, "a string", failure);
  out = node.string;
  return true;
}

bool read_value(const Node& node, bool& out, Failure& failure) {
  if (node.kind != Node::Kind::Bool) return wrong_type(node, "a boolean", failure);
  out = node.boolean;
  return true;
}

bool read_value(const Node& node, double& out, Failure& failure) {
  switch (node.kind) {
    case Node::Kind::Integer: out = static_cast<double>(node.integer); return true;
    case Node::Kind::Unsigned: out = static_cast<double>(node.unsigned_integer); return true;
    case Node::Kind::Float: out = node.floating; return true;
    default: return wrong_type(node, "a number", failure);
  }
}

bool read_value(const Node& node, std::uint32_t& out, Failure& failure) {
  constexpr std::string_view kExpected = "an unsigned 32-bit integer";
  constexpr auto kMax = std::numeric_limits<std::uint32_t>::max();
  if (node.kind == Node::Kind::Unsigned && node.unsigned_integer <= kMax) {
    out = static_cast<std::uint32_t>(node.unsigned_integer);
    return true;
  }
  if (node.kind == Node::Kind::Integer && node.integer >= 0 && node.integer <= kMax) {  // "-0"
    out = static_cast<std::uint32_t>(node.integer);
    return true;
  }
  if (node.kind == Node::Kind::Unsigned || node.kind == Node::Kind::Integer) {
    return fail(failure, node.end, "invalid value: " + unexpected(node) + ", expected " + std::string(kExpected));
  }
  return wrong_type(node, kExpected, failure);
}

bool read_value(const Node& node, std::optional<std::string>& out, Failure& failure) {
  if (node.kind == Node::Kind::Null) {
    out.reset();
    return true;
  }
  if (node.kind != Node::Kind::String) return wrong_type(node, "a string or null", failure);
  out = node.string;
  return true;
}

template <class T>
bool read_value(const Node& node, std::vector<T>& out, Failure& failure) {
  if (node.kind != Node::Kind::Array) return wrong_type(node, "a sequence", failure);
  out.clear();
  for (const Node& item : node.items) {
    T value{};
    if (!read_value(item, value, failure)) return false;
    out.push_back(std::move(value));
  }
  return true;
}

// ---- Records ----------------------------------------------------------------

constexpr bool kRequired = true;
constexpr bool kOptional = false;

template <class Record>
struct Field {
  std::string_view name;
  bool required;
  std::function<bool(const Node&, Record&, Failure&)> read;
};

template <class Record, class Value>
Field<Record> field(std::string_view name, bool required, Value Record::*member) {
  return {name, required, [member](const Node& node, Record& record, Failure& failure) {
            return read_value(node, record.*member, failure);
          }};
}

// Reads an object (or its array form) into a record whose fields are listed
// in declaration order. Fields not given keep the record's defaults.
template <class Record>
bool read_record(const Node& node, Record& out, std::string_view name, const std::vector<Field<Record>>& fields,
                 Failure& failure) {
  const std::string record = "struct " + std::string(name);

  if (node.kind == Node::Kind::Object) {
    std::vector<bool> seen(fields.size(), false);
    for (const Node& member : node.items) {
      auto it =
          std::find_if(fields.begin(), fields.end(), [&](const Field<Record>& f) { return f.name == member.key; });
      if (it == fields.end()) continue;  // undeclared keys are skipped
      auto index = static_cast<std::size_t>(it - fields.begin());
      if (seen[index]) return fail(failure, member.key_end, "duplicate field `" + member.key + "`");
      seen[index] = true;
      if (!it->read(member, out, failure)) return false;
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].required && !seen[i]) {
        return fail(failure, node.end, "missing field `" + std::string(fields[i].name) + "`");
      }
    }
    return true;
  }

  if (node.kind == Node::Kind::Array) {
    const std::size_t count = node.items.size();
    const std::string length_error = "invalid length " + std::to_string(count) + ", expected " + record + " with " +
                                     std::to_string(fields.size()) + " elements";
    for (std::size_t i = 0; i < count; ++i) {
      if (i == fields.size()) return fail(failure, where(node.items[i]), length_error);
      if (!fields[i].read(node.items[i], out, failure)) return false;
    }
    for (std::size_t i = count; i < fields.size(); ++i) {
      if (fields[i].required) return fail(failure, node.end, length_error);
    }
    return true;
  }

  return wrong_type(node, record, failure);
}

template <class T>
bool read_value(const Node& node, PlatformSpecific<T>& out, Failure& failure) {
  static const std::vector<Field<PlatformSpecific<T>>> fields{
      field("macos", kRequired, &PlatformSpecific<T>::macos),
      field("linux", kRequired, &PlatformSpecific<T>::linux),
      field("windows", kRequired, &PlatformSpecific<T>::windows),
  };
  return read_record(node, out, "PlatformSpecific", fields, failure);
}

bool read_value(const Node& node, WindowConfig& out, Failure& failure) {
  using W = WindowConfig;
  static const std::vector<Field<W>> fields{
      field("url", kRequired, &W::url),
      field("hide_title_bar", kRequired, &W::hide_title_bar),
      field("transparent_title_bar", kOptional, &W::transparent_title_bar),
      field("hide_window_decorations", kOptional, &W::hide_window_decorations),
      field("fullscreen", kRequired, &W::fullscreen),
      field("maximize", kRequired, &W::maximize),
      field("width", kRequired, &W::width),
      field("height", kRequired, &W::height),
      field("resizable", kRequired, &W::resizable),
      field("url_type", kRequired, &W::url_type),
      field("always_on_top", kRequired, &W::always_on_top),
      field("dark_mode", kRequired, &W::dark_mode),
      field("disabled_web_shortcuts", kRequired, &W::disabled_web_shortcuts),
      field("activation_shortcut", kRequired, &W::activation_shortcut),
      field("hide_on_close", kRequired, &W::hide_on_close),
      field("incognito", kRequired, &W::incognito),
      field("restore_last_url", kOptional, &W::restore_last_url),
      field("password_autosave", kOptional, &W::password_autosave),
      field("title", kOptional, &W::title),
      field("enable_wasm", kRequired, &W::enable_wasm),
      field("new_window", kOptional, &W::new_window),
      field("start_to_tray", kRequired, &W::start_to_tray),
      field("force_internal_navigation", kOptional, &W::force_internal_navigation),
      field("internal_url_regex", kOptional, &W::internal_url_regex),
      field("enable_find", kOptional, &W::enable_find),
      field("navigation_buttons", kOptional, &W::navigation_buttons),
      field("hide_dock_icon", kOptional, &W::hide_dock_icon),
      field("site_styles", kOptional, &W::site_styles),
      field("zoom", kOptional, &W::zoom),
      field("min_width", kOptional, &W::min_width),
      field("min_height", kOptional, &W::min_height),
      field("ignore_certificate_errors", kOptional, &W::ignore_certificate_errors),
  };
  return read_record(node, out, "WindowConfig", fields, failure);
}

bool read_value(const Node& node, ZorvConfig& out, Failure& failure) {
  using Z = ZorvConfig;
  static const std::vector<Field<Z>> fields{
      field("windows", kRequired, &Z::windows),
      field("user_agent", kRequired, &Z::user_agent),
      field("system_tray", kRequired, &Z::system_tray),
      field("system_tray_path", kRequired, &Z::system_tray_path),
      field("proxy_url", kRequired, &Z::proxy_url),
      field("download_dir", kOptional, &Z::download_dir),
      field("basic_auth", kOptional, &Z::basic_auth),
      field("multi_instance", kOptional, &Z::multi_instance),
      field("multi_window", kOptional, &Z::multi_window),
      field("launch_at_login", kOptional, &Z::launch_at_login),
      field("content_blocking", kOptional, &Z::content_blocking),
  };
  return read_record(node, out, "ZorvConfig", fields, failure);
}

}  // namespace

Result<ZorvConfig> parse_zorv_config(std::string_view text) {
  const char* cursor = text.data();
  TreeBuilder builder(text, &cursor);
  bool read = json::sax_parse(TrackedIterator(text.data(), &cursor),
                              TrackedIterator(text.data() + text.size(), &cursor), &builder);
  // The parser's lexer takes a NUL byte for the end of the text, so a
  // document followed by one reads without error, the rest unread. No JSON
  // text holds a raw NUL (a string writes it \u0000; anywhere before the
  // document's end the parser refuses it): it is trailing input.
  if (auto nul = text.find('\0'); read && nul != std::string_view::npos) {
    builder.syntax_error = Located{nul + 1, "trailing characters"};
  }

  // The tree holds everything up to a syntax error; reading stops at
  // whichever error comes first in the text. Values cut off by the syntax
  // error report their own errors at an unknown offset, after it.
  Failure failure;
  ZorvConfig config;
  if (builder.root) read_value(*builder.root, config, failure);
  if (builder.syntax_error && (!failure || builder.syntax_error->offset <= failure->offset)) {
    failure = builder.syntax_error;
  }
  if (failure) {
    return Error(ErrorKind::InvalidData, failure->message + " at " + line_and_column(text, failure->offset));
  }
  return config;
}

ZorvConfig load_zorv_config() {
  Result<ZorvConfig> config = parse_zorv_config(embedded::zorv_json());
  if (!config) {
    std::string line = "Failed to parse zorv config: " + config.error().message + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    std::abort();
  }
  return std::move(config).value();
}

nlohmann::json window_config_to_json(const WindowConfig& window) {
  // Sizes are always written as floating-point numbers; JSON has no NaN or
  // infinity, so those become null.
  auto size = [](double value) { return std::isfinite(value) ? json(value) : json(nullptr); };

  json out = json::object();
  out["url"] = window.url;
  out["hide_title_bar"] = window.hide_title_bar;
  out["transparent_title_bar"] = window.transparent_title_bar;
  out["hide_window_decorations"] = window.hide_window_decorations;
  out["fullscreen"] = window.fullscreen;
  out["maximize"] = window.maximize;
  out["width"] = size(window.width);
  out["height"] = size(window.height);
  out["resizable"] = window.resizable;
  out["url_type"] = window.url_type;
  out["always_on_top"] = window.always_on_top;
  out["dark_mode"] = window.dark_mode;
  out["disabled_web_shortcuts"] = window.disabled_web_shortcuts;
  out["activation_shortcut"] = window.activation_shortcut;
  out["hide_on_close"] = window.hide_on_close;
  out["incognito"] = window.incognito;
  out["restore_last_url"] = window.restore_last_url;
  out["password_autosave"] = window.password_autosave;
  out["title"] = window.title ? json(*window.title) : json(nullptr);
  out["enable_wasm"] = window.enable_wasm;
  out["new_window"] = window.new_window;
  out["start_to_tray"] = window.start_to_tray;
  out["force_internal_navigation"] = window.force_internal_navigation;
  out["internal_url_regex"] = window.internal_url_regex;
  out["enable_find"] = window.enable_find;
  out["navigation_buttons"] = window.navigation_buttons;
  out["hide_dock_icon"] = window.hide_dock_icon;
  out["site_styles"] = window.site_styles;
  out["zoom"] = window.zoom;
  out["min_width"] = size(window.min_width);
  out["min_height"] = size(window.min_height);
  out["ignore_certificate_errors"] = window.ignore_certificate_errors;
  return out;
}

bool keep_last_url(const WindowConfig& window) {
  return window.restore_last_url && window.url_type == "web" && !window.incognito;
}

}  // namespace zorv
