// Taking a page command's arguments from its JSON arguments object, by key.
#pragma once

#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.hpp"

namespace zorv {

// The keys that an object given as the value of a top-level key (a record
// argument) names more than once, by that top-level key, in the order in
// which they come again. The JSON value itself keeps the last of each.
using RepeatedKeys = std::map<std::string, std::vector<std::string>>;

// A page call's arguments as read from its JSON text.
struct PageArguments {
  nlohmann::json value;  // null when the text is not JSON
  RepeatedKeys repeated;
};

// Arguments nested deeper than this are not read: no command takes more
// than a record inside an object, and each level costs memory and time on
// the main thread (16 MiB of '[' would be millions of them).
inline constexpr std::size_t kMaxArgumentDepth = 256;

// Reads the arguments text like the JSON reader (a key given twice keeps the
// last value) and remembers the keys that record arguments repeat. Text
// nested deeper than kMaxArgumentDepth reads as no JSON (null), and so does
// text with a NUL byte anywhere (after the document it is trailing input).
PageArguments parse_page_arguments(std::string_view text);

// The error the page sees when an argument does not decode.
std::string invalid_argument_text(const std::string& command, const std::string& key, const std::string& reason);

Result<std::string> take_text(const nlohmann::json& args, const std::string& key);
Result<std::optional<std::string>> take_optional_text(const nlohmann::json& args, const std::string& key);
Result<std::optional<std::int64_t>> take_optional_integer(const nlohmann::json& args, const std::string& key);
Result<double> take_number(const nlohmann::json& args, const std::string& key);
Result<std::uint8_t> take_colour_channel(const nlohmann::json& args, const std::string& key);

}  // namespace zorv

namespace zorv {

// The argument record of `send_notification`.
struct NotificationParams {
  std::string id, title, body, icon;
  bool silent = false;
  bool operator==(const NotificationParams&) const = default;
};

// The argument record of `download_file`.
struct DownloadFileParams {
  std::string url, filename;
  std::optional<std::string> language, user_agent, page_url;
  bool operator==(const DownloadFileParams&) const = default;
};

// Records come as an object by key or as an array of the fields in order.
Result<NotificationParams> take_notification_params(const nlohmann::json& args, const std::string& key);
// A field of the record named twice is refused ("duplicate field `url`");
// `repeated` says which (parse_page_arguments).
Result<DownloadFileParams> take_download_file_params(const nlohmann::json& args, const std::string& key,
                                                     const RepeatedKeys& repeated = {});

}  // namespace zorv
