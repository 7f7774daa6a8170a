/*
 * Decodes each page command's JSON arguments into its row of the command table. Every argument is
 * read with a taker from args, and any failure is reworded into the page's invalid-argument text
 * naming the command and key. Rows without arguments decode inline in the header, and names()
 * lists every row's kName in the table's order.
 */
#include "core/commands/page_commands.hpp"

namespace zorv::page_commands {

namespace {

// Takes one argument; a failure carries the page's invalid-argument text.
template <class Row, class T>
Result<T> take(const nlohmann::json& args, const char* key,
               Result<T> (*taker)(const nlohmann::json&, const std::string&)) {
  // Row supplies the command name for the message; only the taker's reason is kept from its error.
  auto r = taker(args, key);
  if (!r) return Error(ErrorKind::InvalidInput, invalid_argument_text(std::string(Row::kName), key, r.error().message));
  return r;
}

// The pointer argument only deduces Rows from the tuple type and is never dereferenced, so names()
// passes a null one.
template <class... Rows>
std::vector<std::string> names_of(std::tuple<Rows...>*) {
  return {std::string(Rows::kName)...};
}

}  // namespace

Result<DownloadFile> DownloadFile::decode(const nlohmann::json& args, const RepeatedKeys& repeated) {
  // Read without take because this taker needs the repeated-key map as a third argument, which
  // take's taker signature does not allow.
  auto params = take_download_file_params(args, "params", repeated);
  if (!params)
    return Error(ErrorKind::InvalidInput, invalid_argument_text(std::string(kName), "params", params.error().message));
  return DownloadFile{std::move(*params)};
}

Result<SendNotification> SendNotification::decode(const nlohmann::json& args) {
  auto params = take<SendNotification>(args, "params", take_notification_params);
  if (!params) return params.error();
  return SendNotification{std::move(*params)};
}

Result<CloseNotification> CloseNotification::decode(const nlohmann::json& args) {
  auto id = take<CloseNotification>(args, "id", take_text);
  if (!id) return id.error();
  return CloseNotification{std::move(*id)};
}

Result<SetDockBadge> SetDockBadge::decode(const nlohmann::json& args) {
  auto count = take<SetDockBadge>(args, "count", take_optional_integer);
  if (!count) return count.error();
  return SetDockBadge{*count};
}

Result<SetDockBadgeLabel> SetDockBadgeLabel::decode(const nlohmann::json& args) {
  auto label = take<SetDockBadgeLabel>(args, "label", take_optional_text);
  if (!label) return label.error();
  return SetDockBadgeLabel{std::move(*label)};
}

Result<UpdateThemeMode> UpdateThemeMode::decode(const nlohmann::json& args) {
  auto mode = take<UpdateThemeMode>(args, "mode", take_text);
  if (!mode) return mode.error();
  return UpdateThemeMode{std::move(*mode)};
}

Result<SetZoom> SetZoom::decode(const nlohmann::json& args) {
  auto percent = take<SetZoom>(args, "percent", take_number);
  if (!percent) return percent.error();
  return SetZoom{*percent};
}

Result<WebviewNavigate> WebviewNavigate::decode(const nlohmann::json& args) {
  auto action = take<WebviewNavigate>(args, "action", take_text);
  if (!action) return action.error();
  return WebviewNavigate{std::move(*action)};
}

Result<SetTitleBarColor> SetTitleBarColor::decode(const nlohmann::json& args) {
  SetTitleBarColor out;
  for (auto [key, channel] :
       {std::pair{"red", &out.red}, std::pair{"green", &out.green}, std::pair{"blue", &out.blue}}) {
    // Channels are read red, green, blue and the first failure is returned, so with both green and
    // blue invalid only green is reported.
    auto value = take<SetTitleBarColor>(args, key, take_colour_channel);
    if (!value) return value.error();
    *channel = *value;
  }
  return out;
}

std::vector<std::string> names() { return names_of(static_cast<Table*>(nullptr)); }

}  // namespace zorv::page_commands
