/*
 * Checks the table of commands a page may invoke and how their arguments are decoded. names()
 * lists the rows in dispatch order, and each row type states whether it runs as a task or on a
 * thread. The app manifest derives one allow and one deny permission per row from the kebab-cased
 * name. Each row's decode turns JSON arguments into its fields, or an error naming the key and the
 * command. parse_page_arguments reads the page's text and reports repeated keys separately, so
 * decode can refuse a record that repeats one of its own fields.
 */
#include "core/commands/page_commands.hpp"

#include <gtest/gtest.h>

#include "core/acl/manifests.hpp"

namespace zorv::page_commands {
namespace {

using nlohmann::json;

// The whole list is compared, so both the order and the set of names matter.
TEST(PageCommandTable, NamesAndWhereTheyRunInDispatchOrder) {
  EXPECT_EQ(names(), (std::vector<std::string>{"download_file", "send_notification", "close_notification",
                                               "increment_dock_badge", "set_dock_badge", "set_dock_badge_label",
                                               "clear_dock_badge", "update_theme_mode", "set_zoom", "webview_navigate",
                                               "set_title_bar_color", "quit_app", "reveal_download"}));
  EXPECT_EQ(DownloadFile::kRuns, RunsOn::Task);
  EXPECT_EQ(UpdateThemeMode::kRuns, RunsOn::Task);
  EXPECT_EQ(SetZoom::kRuns, RunsOn::Thread);
  EXPECT_EQ(RevealDownload::kRuns, RunsOn::Thread);
}

// The manifest's permissions come from the table: two for each row.
TEST(PageCommandTable, ManifestFollowsTheTable) {
  acl::Manifest m = acl::app_manifest();
  EXPECT_EQ(m.permissions.size(), 2 * names().size());
  // Each name needs an allow permission that allows just that command and a deny permission that
  // denies just it.
  for (const auto& name : names()) {
    std::string kebab = acl::kebab_case(name);
    ASSERT_TRUE(m.permissions.count("allow-" + kebab)) << name;
    EXPECT_EQ(m.permissions.at("allow-" + kebab).allow, std::vector<std::string>{name});
    EXPECT_EQ(m.permissions.at("deny-" + kebab).deny, std::vector<std::string>{name});
  }
}

// Returns the decode error message, or an empty string when decoding succeeds.
template <class Row>
std::string error_of(const json& args) {
  auto r = Row::decode(args);
  return r ? std::string() : r.error().message;
}

// Every message takes one form: the key, the command, then the reason. Integers outside u8 and
// floating-point numbers where an integer is wanted are refused. With several bad keys, the first
// in red, green, blue order is named, and a missing or null argument object names its first
// required key.
TEST(PageCommandTable, DecodingErrorsNameTheKeyAndTheCommand) {
  struct Case {
    std::string got, want;
  };
  const Case cases[] = {
      {error_of<SetZoom>(json{{"percent", "150"}}),
       "invalid args `percent` for command `set_zoom`: invalid type: a string, expected f64"},
      {error_of<SetTitleBarColor>(json{{"red", 256}, {"green", -1}, {"blue", 1}}),
       "invalid args `red` for command `set_title_bar_color`: integer out of range for u8"},
      {error_of<SetTitleBarColor>(json{{"red", 1}, {"green", -1}, {"blue", 1}}),
       "invalid args `green` for command `set_title_bar_color`: integer out of range for u8"},
      {error_of<SetTitleBarColor>(json{{"red", 1}, {"green", 2}, {"blue", 255.0}}),
       "invalid args `blue` for command `set_title_bar_color`: invalid type: a floating point number, expected u8"},
      {error_of<SetDockBadge>(json{{"count", 5.0}}),
       "invalid args `count` for command `set_dock_badge`: invalid type: a floating point number, expected i64"},
      {error_of<SendNotification>(json::object()),
       "invalid args `params` for command `send_notification`: missing required key params"},
      {error_of<WebviewNavigate>(json()),
       "invalid args `action` for command `webview_navigate`: missing required key action"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.got, c.want);
}

// A null count and absent arguments both decode, the first to an empty count; quit_app accepts
// extra keys; 150.5 keeps its fraction, and 255, the largest u8, is accepted.
TEST(PageCommandTable, DecodedValues) {
  auto zoom = SetZoom::decode(json{{"percent", 150.5}});
  ASSERT_TRUE(zoom.ok());
  EXPECT_EQ(zoom->percent, 150.5);
  auto badge = SetDockBadge::decode(json{{"count", nullptr}});
  ASSERT_TRUE(badge.ok());
  EXPECT_FALSE(badge->count.has_value());
  EXPECT_TRUE(SetDockBadge::decode(json()).ok());
  EXPECT_TRUE(QuitApp::decode(json{{"anything", 1}}).ok());
  auto colour = SetTitleBarColor::decode(json{{"red", 1}, {"green", 2}, {"blue", 255}});
  ASSERT_TRUE(colour.ok());
  EXPECT_EQ(colour->blue, 255);
}

// The page's JSON text as the bridge reads it: a record that names one of its
// fields twice is refused; everything else keeps the last value of a key.
TEST(PageArguments, RepeatedRecordFields) {
  struct Case {
    const char* name;
    std::string text;
    std::string error;  // empty: decodes
  };
  const std::string prefix = "invalid args `params` for command `download_file`: ";
  // Repeats count only for the params record's own fields, in the params value that was kept.
  // Unknown keys, nested objects, other arguments and an earlier discarded params do not count,
  // and the array form has no keys to repeat.
  const Case cases[] = {
      {"url twice", R"({"params": {"url": "https://a/1", "filename": "f", "url": "https://evil/2"}})",
       prefix + "duplicate field `url`"},
      {"optional field twice", R"({"params": {"url": "u", "filename": "f", "page_url": null, "page_url": "p"}})",
       prefix + "duplicate field `page_url`"},
      {"first repeated field is named",
       R"({"params": {"x": 1, "x": 2, "filename": "a", "filename": "b", "url": "u", "url": "v"}})",
       prefix + "duplicate field `filename`"},
      {"unknown keys may repeat", R"({"params": {"url": "u", "filename": "f", "x": 1, "x": 2}})", ""},
      {"a top-level key given twice keeps its last value",
       R"({"params": {"url": "u", "url": "v"}, "params": {"url": "u", "filename": "f"}})", ""},
      {"and the last value's repeats count",
       R"({"params": {"url": "u", "filename": "f"}, "params": {"url": "u", "filename": "f", "filename": "g"}})",
       prefix + "duplicate field `filename`"},
      {"a nested object's repeats are its own",
       R"({"params": {"url": "u", "filename": "f", "x": {"url": 1, "url": 2}}})", ""},
      {"another argument's repeats are not the record's",
       R"({"other": {"url": 1, "url": 2}, "params": {"url": "u", "filename": "f"}})", ""},
      {"array form has no keys", R"({"params": ["u", "f", null, null, null]})", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto parsed = parse_page_arguments(c.text);
    // The repeated list is passed together with the value, because the JSON value alone keeps only
    // the last of each key.
    auto r = DownloadFile::decode(parsed.value, parsed.repeated);
    if (c.error.empty()) {
      EXPECT_TRUE(r.ok()) << r.error().message;
    } else {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error().message, c.error);
    }
  }
  auto last =
      parse_page_arguments(R"({"params": {"url": "u1", "filename": "f"}, "params": {"url": "u2", "filename": "f"}})");
  // Two params objects: the second wins, so url is u2.
  EXPECT_EQ(DownloadFile::decode(last.value, last.repeated)->params.url, "u2");
  // Other commands read the same value; a repeated key keeps its last value.
  auto zoom = parse_page_arguments(R"({"percent": 50, "percent": 150})");
  // SetZoom is decoded without the repeated list, so percent given twice gives 150, the last
  // value.
  EXPECT_EQ(SetZoom::decode(zoom.value)->percent, 150);
}

TEST(PageArguments, TextThatIsNotJsonIsNull) {
  using namespace std::string_literals;
  // Text that is not exactly one complete JSON document gives null and no repeats: empty or
  // unclosed text, bad syntax, invalid UTF-8 bytes, and a NUL outside an escape. The s literals
  // keep their embedded NULs, which a plain string literal would stop at.
  const std::string texts[] = {"", "{", "{\"a\": }", "[1,]", "\"\xff\"",
                               // A NUL is no white space: text after the document, and nothing ends the text early.
                               "{\"url\":\"x\"}\0[[[["s, "{\"url\":\"x\"}\0"s, "{\"url\":\"x\"} \0 "s, "\0"s,
                               "\0{\"url\":\"x\"}"s,
                               "{\"params\": {\"url\": \"u\", \"filename\": \"f\"}}\0, \"params\": {\"url\": \"v\"}}"s,
                               // Inside a string a NUL must be escaped, like every control character.
                               "{\"url\":\"x\0y\"}"s};
  for (const std::string& text : texts) {
    auto parsed = parse_page_arguments(text);
    EXPECT_TRUE(parsed.value.is_null()) << testing::PrintToString(text);
    EXPECT_TRUE(parsed.repeated.empty()) << testing::PrintToString(text);
  }
  // Escaped, it is a character of the text.
  EXPECT_EQ(parse_page_arguments(R"({"url":"x\u0000y"})").value.at("url"), "x\0y"s);
}

}  // namespace
}  // namespace zorv::page_commands
