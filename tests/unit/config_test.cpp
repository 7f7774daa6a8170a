/*
 * Tests parse_zorv_config, load_zorv_config, window_config_to_json and keep_last_url. Most cases
 * build JSON text with document(), which joins the required window and top-level keys with extra
 * fragments. Each case then either reads the resulting ZorvConfig or passes the text to error_of
 * to check the message. The cases cover defaults for absent optional keys, overrides, skipping of
 * undeclared keys, and the array form where elements map to fields by declaration order. They also
 * cover error text with line and column, first-error-wins ordering, NUL handling, the sorted-key
 * JSON form and the rule for keeping the last address.
 */
#include "core/config.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/context/embedded.hpp"

namespace zorv {
namespace {

// The sixteen required keys of a window.
constexpr std::string_view kWindowRequired =
    R"("url": "https://a.example/", "hide_title_bar": false, "fullscreen": false, "maximize": false,)"
    R"( "width": 800, "height": 600, "resizable": true, "url_type": "web", "always_on_top": false,)"
    R"( "dark_mode": false, "disabled_web_shortcuts": false, "activation_shortcut": "",)"
    R"( "hide_on_close": false, "incognito": false, "enable_wasm": false, "start_to_tray": false)";

// The four required top-level keys besides windows; user_agent and system_tray are given as
// objects with the three platform keys macos, linux and windows.
constexpr std::string_view kTopRequired = R"("user_agent": {"macos": "m", "linux": "l", "windows": "w"},)"
                                          R"( "system_tray": {"macos": false, "linux": true, "windows": false},)"
                                          R"( "system_tray_path": "tray.png", "proxy_url": "")";

// A document with only the required keys, plus `window_extra` inside the
// window object and `top_extra` inside the top-level object (each starting
// with a comma when not empty).
std::string document(std::string_view window_extra = "", std::string_view top_extra = "") {
  // The window extra lands after start_to_tray, the last required key, so repeating a required key
  // there yields a duplicate, which the duplicate-field error cases rely on.
  return R"({"windows": [{)" + std::string(kWindowRequired) + std::string(window_extra) + "}], " +
         std::string(kTopRequired) + std::string(top_extra) + "}";
}

// `text` with the first `from` replaced by `to`.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
  // Only the first match changes, and an absent `from` leaves the text as it was, so callers pick
  // patterns that occur once in document().
  auto at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

WindowConfig read_window(std::string_view window_extra) {
  Result<ZorvConfig> config = parse_zorv_config(document(window_extra));
  // gtest builds the streamed message only when the check fails, so error() is read only on a
  // failed result.
  EXPECT_TRUE(config.ok()) << config.error().message;
  // Returning a default WindowConfig after the recorded failure lets the calling test go on
  // instead of reading from an empty list.
  if (!config.ok() || config->windows.empty()) return {};
  return config->windows.front();
}

std::string error_of(std::string_view text) {
  Result<ZorvConfig> config = parse_zorv_config(text);
  // A successful read yields this marker, which holds neither " at line " nor the expected parts,
  // so a wrongly accepted case fails with a readable message.
  if (config.ok()) return "(read without error)";
  // Every failure, syntax or type, is expected to carry ErrorKind::InvalidData.
  EXPECT_EQ(config.error().kind, ErrorKind::InvalidData);
  return config.error().message;
}

// ---- The embedded document -------------------------------------------------

TEST(ConfigEmbedded, ReadsTheDocumentedValues) {
  // Pins each field of the shipped document, so editing that document means updating these values.
  Result<ZorvConfig> parsed = parse_zorv_config(embedded::zorv_json());
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  const ZorvConfig& c = *parsed;

  ASSERT_EQ(c.windows.size(), 1u);
  const WindowConfig& w = c.windows[0];
  // Only the scheme and the final path segment are checked, leaving the host free.
  EXPECT_TRUE(w.url.starts_with("https://")) << w.url;
  EXPECT_TRUE(w.url.ends_with("/mine")) << w.url;
  EXPECT_FALSE(w.hide_title_bar);
  EXPECT_FALSE(w.transparent_title_bar);
  EXPECT_FALSE(w.hide_window_decorations);
  EXPECT_FALSE(w.fullscreen);
  EXPECT_FALSE(w.maximize);
  EXPECT_EQ(w.width, 1200.0);
  EXPECT_EQ(w.height, 780.0);
  EXPECT_TRUE(w.resizable);
  EXPECT_EQ(w.url_type, "web");
  EXPECT_FALSE(w.always_on_top);
  EXPECT_FALSE(w.dark_mode);
  EXPECT_FALSE(w.disabled_web_shortcuts);
  EXPECT_EQ(w.activation_shortcut, "");
  EXPECT_FALSE(w.hide_on_close);
  EXPECT_FALSE(w.incognito);
  EXPECT_TRUE(w.restore_last_url);
  EXPECT_FALSE(w.password_autosave);
  EXPECT_FALSE(w.title.has_value());
  EXPECT_FALSE(w.enable_wasm);
  EXPECT_FALSE(w.new_window);
  EXPECT_FALSE(w.start_to_tray);
  EXPECT_FALSE(w.force_internal_navigation);
  EXPECT_EQ(w.internal_url_regex, "");
  EXPECT_FALSE(w.enable_find);
  EXPECT_FALSE(w.navigation_buttons);
  EXPECT_FALSE(w.hide_dock_icon);
  EXPECT_TRUE(w.site_styles);
  EXPECT_EQ(w.zoom, 100u);
  EXPECT_EQ(w.min_width, 0.0);
  EXPECT_EQ(w.min_height, 0.0);
  EXPECT_FALSE(w.ignore_certificate_errors);
  // Holds because restore_last_url is true, url_type is exactly "web" and incognito is false,
  // matching the cases of the last test.
  EXPECT_TRUE(keep_last_url(w));

  // The three user-agent strings are compared in full, so any change to the shipped text shows
  // here.
  EXPECT_EQ(c.user_agent.macos,
            "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) "
            "Version/26.0 Safari/605.1.15");
  EXPECT_EQ(c.user_agent.linux,
            "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/26.0 Safari/605.1.15");
  EXPECT_EQ(c.user_agent.windows,
            "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) "
            "Chrome/147.0.0.0 Safari/537.36");
  EXPECT_FALSE(c.system_tray.macos);
  EXPECT_FALSE(c.system_tray.linux);
  // Only the windows entry of system_tray is on in the shipped document.
  EXPECT_TRUE(c.system_tray.windows);
  EXPECT_EQ(c.system_tray_path, "png/quarn_512.png");
  EXPECT_EQ(c.proxy_url, "");
  EXPECT_EQ(c.download_dir, "");
  EXPECT_FALSE(c.basic_auth);
  EXPECT_FALSE(c.multi_instance);
  EXPECT_FALSE(c.multi_window);
  EXPECT_FALSE(c.launch_at_login);
  EXPECT_TRUE(c.content_blocking.empty());
}

TEST(ConfigEmbedded, LoadAndCloneGiveTheSameValue) {
  // load_zorv_config returns the value directly rather than a Result, and it must equal a fresh
  // parse of the same embedded text.
  ZorvConfig loaded = load_zorv_config();
  Result<ZorvConfig> parsed = parse_zorv_config(embedded::zorv_json());
  ASSERT_TRUE(parsed.ok());
  EXPECT_EQ(loaded, *parsed);

  // The copy is independent: changing its url and growing its window list leave the loaded value's
  // single window untouched.
  ZorvConfig copy = loaded;
  EXPECT_EQ(copy, loaded);
  copy.windows[0].url = "https://changed.example/";
  copy.windows.push_back(copy.windows[0]);
  EXPECT_EQ(loaded.windows.size(), 1u);
  EXPECT_NE(loaded.windows[0].url, "https://changed.example/");
}

// ---- Defaults and values ------------------------------------------------------

TEST(ConfigRead, MissingOptionalKeysTakeTheirDefaults) {
  // document() with no extras holds only required keys, so every field outside them shows its
  // default.
  Result<ZorvConfig> parsed = parse_zorv_config(document());
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  const ZorvConfig& c = *parsed;
  // Given values come straight from kTopRequired, e.g. linux "l" for the user agent and linux true
  // for the system tray.
  EXPECT_EQ(c.user_agent.linux, "l");
  EXPECT_TRUE(c.system_tray.linux);
  EXPECT_EQ(c.download_dir, "");
  EXPECT_FALSE(c.basic_auth);
  EXPECT_FALSE(c.multi_instance);
  EXPECT_FALSE(c.multi_window);
  EXPECT_FALSE(c.launch_at_login);
  EXPECT_TRUE(c.content_blocking.empty());

  ASSERT_EQ(c.windows.size(), 1u);
  const WindowConfig& w = c.windows[0];
  // width 800 comes from kWindowRequired; the checks after it are defaults, such as
  // restore_last_url and site_styles true and zoom 100.
  EXPECT_EQ(w.width, 800.0);
  EXPECT_TRUE(w.resizable);
  EXPECT_TRUE(w.restore_last_url);
  EXPECT_TRUE(w.site_styles);
  EXPECT_EQ(w.zoom, 100u);
  EXPECT_FALSE(w.title.has_value());
  EXPECT_EQ(w.min_width, 0.0);
  EXPECT_EQ(w.min_height, 0.0);
  EXPECT_FALSE(w.transparent_title_bar);
  EXPECT_FALSE(w.new_window);
  EXPECT_FALSE(w.password_autosave);
  EXPECT_FALSE(w.ignore_certificate_errors);
}

TEST(ConfigRead, GivenOptionalKeysOverrideTheDefaults) {
  // The first fragment goes into the window object and the second into the top-level object, so
  // both levels are overridden in one read.
  Result<ZorvConfig> parsed = parse_zorv_config(
      document(R"(, "restore_last_url": false, "site_styles": false, "zoom": 150, "title": "T", "min_width": 320.5,)"
               R"( "internal_url_regex": "^https://", "new_window": true)",
               R"(, "download_dir": "/tmp/d", "multi_window": true, "content_blocking": ["a", "b"])"));
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  const WindowConfig& w = parsed->windows[0];
  EXPECT_FALSE(w.restore_last_url);
  EXPECT_FALSE(w.site_styles);
  EXPECT_EQ(w.zoom, 150u);
  EXPECT_EQ(w.title, std::optional<std::string>("T"));
  EXPECT_EQ(w.min_width, 320.5);
  EXPECT_EQ(w.internal_url_regex, "^https://");
  EXPECT_TRUE(w.new_window);
  EXPECT_EQ(parsed->download_dir, "/tmp/d");
  EXPECT_TRUE(parsed->multi_window);
  EXPECT_EQ(parsed->content_blocking, (std::vector<std::string>{"a", "b"}));
}

TEST(ConfigRead, TitleNullIsAbsent) {
  // Both null and an absent key leave title disengaged, while an empty string is a present value;
  // null is refused for booleans such as site_styles in the error cases.
  EXPECT_FALSE(read_window(R"(, "title": null)").title.has_value());
  EXPECT_FALSE(read_window("").title.has_value());
  EXPECT_EQ(read_window(R"(, "title": "")").title, std::optional<std::string>(""));
}

TEST(ConfigRead, NumbersThatRead) {
  struct Case {
    std::string_view width_text;
    std::string_view zoom_text;
    double width;
    std::uint32_t zoom;
  };
  // Width takes any JSON number, negative, fractional or in exponent form, e.g. 1.2e3 reads as
  // 1200. Zoom takes whole values from 0 up to 4294967295, the largest 32-bit unsigned value, and
  // "-0" reads as 0. The values 4294967296, -1 and 100.0 fail in the error cases.
  const Case cases[] = {
      {"1200", "100", 1200.0, 100},  {"1200.5", "100", 1200.5, 100}, {"-5", "100", -5.0, 100},
      {"1.2e3", "100", 1200.0, 100}, {"800", "0", 800.0, 0},         {"800", "4294967295", 800.0, 4294967295u},
      {"800", "-0", 800.0, 0},
  };
  for (const Case& c : cases) {
    // Zoom is appended as an optional key, then the required width 800 is swapped for the case's
    // text, because adding width again would be a duplicate.
    std::string text = replaced(document(std::string(R"(, "zoom": )") + std::string(c.zoom_text)), R"("width": 800)",
                                R"("width": )" + std::string(c.width_text));
    Result<ZorvConfig> parsed = parse_zorv_config(text);
    ASSERT_TRUE(parsed.ok()) << text << ": " << parsed.error().message;
    EXPECT_EQ(parsed->windows[0].width, c.width) << c.width_text;
    EXPECT_EQ(parsed->windows[0].zoom, c.zoom) << c.zoom_text;
  }
}

TEST(ConfigRead, EmptyWindowListReads) {
  // Built by hand because document() always adds one window; an empty list is valid, so readers of
  // the config can't assume a first window.
  std::string text = R"({"windows": [], )" + std::string(kTopRequired) + "}";
  Result<ZorvConfig> parsed = parse_zorv_config(text);
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  EXPECT_TRUE(parsed->windows.empty());
}

TEST(ConfigRead, UndeclaredKeysAreSkippedWhateverTheirValue) {
  // Undeclared keys are skipped with their whole value and may repeat without a duplicate error.
  // Matching is case-sensitive, so "URL" is not url, and the url nested inside extra leaves the
  // window's url alone.
  Result<ZorvConfig> parsed = parse_zorv_config(
      document(R"(, "extra": {"url": 1, "url": null, "nested": [{"a": {}}]}, "extra": null, "URL": 5)",
               R"(, "inject": [], "other": {"windows": "no"}, "other": 1.5)"));
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  EXPECT_EQ(parsed->windows[0].url, "https://a.example/");
}

TEST(ConfigRead, SurroundingWhiteSpaceIsAllowed) {
  // Spaces, tabs, newlines and carriage returns around the document are allowed.
  EXPECT_TRUE(parse_zorv_config(" \n\t" + document() + "\r\n  ").ok());
}

TEST(ConfigRead, AnEscapedNulIsText) {
  // The length-3 constructor keeps the embedded NUL, where a plain literal would stop at it; the
  // escape becomes one NUL byte inside the title.
  EXPECT_EQ(read_window(R"(, "title": "a\u0000b")").title, std::optional<std::string>(std::string("a\0b", 3)));
}

// ---- Array forms --------------------------------------------------------------

TEST(ConfigArrayForm, ElementsAreTakenInDeclarationOrder) {
  // A window with its 22 first keys (the last required one is the 22nd);
  // the ten after it keep their defaults.
  std::string window =
      R"(["https://b.example/", true, true, false, false, true, 640, 480.5, false, "local", true, true,)"
      R"( true, "Ctrl+K", true, true, false, true, "Title", true, true, false])";
  // The user_agent and system_tray arrays map to macos, linux and windows in that order, so [true,
  // false, true] gives linux false and windows true.
  std::string text = R"({"windows": [)" + window +
                     R"(], "user_agent": ["m", "l", "w"], "system_tray": [true, false, true],)"
                     R"( "system_tray_path": "", "proxy_url": "http://proxy:1"})";
  Result<ZorvConfig> parsed = parse_zorv_config(text);
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  // Tracing the window array by position: 0 is url, 1 hide_title_bar, 2 transparent_title_bar, 5
  // maximize, 6 width 640, 7 height 480.5, 9 url_type "local", 13 "Ctrl+K", 16 restore_last_url
  // false, 17 password_autosave, 18 title, 20 new_window and 21 start_to_tray false.
  const WindowConfig& w = parsed->windows[0];
  EXPECT_EQ(w.url, "https://b.example/");
  EXPECT_TRUE(w.hide_title_bar);
  EXPECT_TRUE(w.transparent_title_bar);
  EXPECT_TRUE(w.maximize);
  EXPECT_EQ(w.width, 640.0);
  EXPECT_EQ(w.height, 480.5);
  EXPECT_EQ(w.url_type, "local");
  EXPECT_EQ(w.activation_shortcut, "Ctrl+K");
  EXPECT_FALSE(w.restore_last_url);
  EXPECT_TRUE(w.password_autosave);
  EXPECT_EQ(w.title, std::optional<std::string>("Title"));
  EXPECT_TRUE(w.enable_wasm);
  EXPECT_TRUE(w.new_window);
  EXPECT_FALSE(w.start_to_tray);
  EXPECT_TRUE(w.site_styles);
  // site_styles true and zoom 100 show the defaults of fields past the end of the array.
  EXPECT_EQ(w.zoom, 100u);
  EXPECT_EQ(parsed->user_agent.linux, "l");
  EXPECT_FALSE(parsed->system_tray.linux);
  EXPECT_TRUE(parsed->system_tray.windows);
  EXPECT_EQ(parsed->proxy_url, "http://proxy:1");

  // The whole document as an array, ending after its last required element.
  Result<ZorvConfig> top =
      parse_zorv_config(R"([[], {"macos": "m", "linux": "l", "windows": "w"}, [false, false, false], "p.png", ""])");
  // The top array holds five elements, windows and then the four required keys, and its members
  // may mix forms: an object for user_agent and an array for system_tray.
  ASSERT_TRUE(top.ok()) << top.error().message;
  EXPECT_EQ(top->system_tray_path, "p.png");
  // multi_instance lies past the fifth element and keeps its default false.
  EXPECT_FALSE(top->multi_instance);
}

// ---- Errors -------------------------------------------------------------------

struct ErrorCase {
  const char* name;
  std::string text;
  std::vector<std::string> parts;  // texts the error must contain
};

// gtest prints a parameter through PrintTo, so a failing case shows its name instead of its raw
// text, which may hold NUL bytes.
void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

class ConfigErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(ConfigErrors, AreReported) {
  const ErrorCase& c = GetParam();
  std::string message = error_of(c.text);
  for (const std::string& part : c.parts) {
    EXPECT_NE(message.find(part), std::string::npos) << "error: " << message << "\nmissing: " << part;
  }
  // Every error, even one with no required parts such as EmptyText, must carry a position in the "
  // at line N column M" form.
  EXPECT_NE(message.find(" at line "), std::string::npos) << message;
  EXPECT_NE(message.find(" column "), std::string::npos) << message;
}

const std::string kPlatformUa = R"({"macos": "m", "linux": "l", "windows": "w"})";

// The cases fix the message wording. Missing keys are named in declaration order, user_agent
// before system_tray, and duplicates count even with equal values. Arrays are checked against
// field counts 3, 32 and 11: a 21-element window array fails while 22 elements read. After a
// complete document, a NUL and anything after it are trailing characters. A raw NUL inside a
// string must be escaped, and a NUL where a value belongs is reported as a NUL byte.
INSTANTIATE_TEST_SUITE_P(
    Config, ConfigErrors,
    ::testing::Values(
        ErrorCase{"FirstMissingRequiredKeyInDeclarationOrder",
                  R"({"windows": [], "system_tray": [true, true, true], "system_tray_path": ""})",
                  {"missing field `user_agent`"}},
        ErrorCase{"MissingWindowKey",
                  R"({"windows": [{"url": "x"}], )" + std::string(kTopRequired) + "}",
                  {"missing field `hide_title_bar`"}},
        ErrorCase{"MissingWindows", "{" + std::string(kTopRequired) + "}", {"missing field `windows`"}},
        ErrorCase{
            "DuplicateKeyWithTheSameValue", document(R"(, "url": "https://a.example/")"), {"duplicate field `url`"}},
        ErrorCase{"DuplicateTopLevelKey", document("", R"(, "proxy_url": "")"), {"duplicate field `proxy_url`"}},
        ErrorCase{"DuplicateOptionalKey", document(R"(, "zoom": 100, "zoom": 100)"), {"duplicate field `zoom`"}},
        ErrorCase{"DuplicatePlatformKey",
                  R"({"windows": [], "user_agent": {"macos": "m", "linux": "l", "linux": "l", "windows": "w"}})",
                  {"duplicate field `linux`"}},
        ErrorCase{"SiteStylesNull", document(R"(, "site_styles": null)"), {"invalid type: null", "a boolean"}},
        ErrorCase{"RequiredBoolNull",
                  replaced(document(), R"("incognito": false)", R"("incognito": null)"),
                  {"invalid type: null", "a boolean"}},
        ErrorCase{
            "StringForBool", document(R"(, "enable_find": "x")"), {"invalid type: string \"x\"", "expected a boolean"}},
        ErrorCase{"NumberForString", document("", R"(, "download_dir": 5)"), {"integer `5`", "a string"}},
        ErrorCase{"BoolForNumber", document(R"(, "min_width": true)"), {"boolean `true`"}},
        ErrorCase{"ObjectForTitle", document(R"(, "title": {})"), {"invalid type: map"}},
        ErrorCase{"ZoomWithFraction", document(R"(, "zoom": 100.0)"), {"floating point `100.0`"}},
        ErrorCase{"NegativeZoom", document(R"(, "zoom": -1)"), {"integer `-1`"}},
        ErrorCase{"ZoomBeyond32Bits", document(R"(, "zoom": 4294967296)"), {"integer `4294967296`"}},
        ErrorCase{"WindowsNotAList",
                  R"({"windows": {}, )" + std::string(kTopRequired) + "}",
                  {"invalid type: map", "a sequence"}},
        ErrorCase{"ContentBlockingElement", document("", R"(, "content_blocking": ["a", 1])"), {"integer `1`"}},
        ErrorCase{"ShortPlatformArray",
                  R"({"windows": [], "user_agent": ["m", "l"]})",
                  {"invalid length 2, expected struct PlatformSpecific with 3 elements"}},
        ErrorCase{"LongPlatformArray",
                  R"({"windows": [], "user_agent": ["m", "l", "w", "x"]})",
                  {"expected struct PlatformSpecific with 3 elements"}},
        ErrorCase{"ShortWindowArray",
                  R"({"windows": [["https://a.example/", false, false]]})",
                  {"invalid length 3, expected struct WindowConfig with 32 elements"}},
        ErrorCase{"WindowArrayEndingJustBeforeItsLastRequiredElement",
                  R"({"windows": [["u", false, false, false, false, false, 1, 1, false, "web", false, false,)"
                  R"( false, "", false, false, true, false, null, false, false]]})",
                  {"invalid length 21, expected struct WindowConfig with 32 elements"}},
        ErrorCase{"LongWindowArray",
                  R"({"windows": [["u", false, false, false, false, false, 1, 1, false, "web", false, false,)"
                  R"( false, "", false, false, true, false, null, false, false, false, false, "", false,)"
                  R"( false, false, true, 100, 0, 0, false, "extra"]]})",
                  {"expected struct WindowConfig with 32 elements"}},
        ErrorCase{"ShortTopArray",
                  R"([[], ["m", "l", "w"]])",
                  {"invalid length 2, expected struct ZorvConfig with 11 elements"}},
        ErrorCase{"LongTopArray",
                  R"([[], ["m", "l", "w"], [true, true, true], "", "", "", false, false, false,)"
                  R"( false, [], 0])",
                  {"expected struct ZorvConfig with 11 elements"}},
        ErrorCase{"StringDocument", R"("x")", {"invalid type: string \"x\"", "expected struct ZorvConfig"}},
        ErrorCase{"NullDocument", "null", {"invalid type: null", "expected struct ZorvConfig"}},
        ErrorCase{"NumberDocument", "12", {"integer `12`", "expected struct ZorvConfig"}},
        ErrorCase{"NumberWindow", R"({"windows": [1.5]})", {"floating point `1.5`", "expected struct WindowConfig"}},
        ErrorCase{"BoolPlatform",
                  R"({"windows": [], "system_tray": true})",
                  {"boolean `true`", "expected struct PlatformSpecific"}},
        ErrorCase{"TrailingGarbage", document() + " x", {"trailing characters"}},
        ErrorCase{"SecondDocument", document() + " {}", {"trailing characters"}},
        // The parser's lexer takes a NUL for the end of the text; the reader does not.
        ErrorCase{"NulThenGarbage", document() + std::string("\0 garbage [[[", 13), {"trailing characters"}},
        ErrorCase{"NulAlone", document() + std::string(1, '\0'), {"trailing characters"}},
        ErrorCase{"NulAfterWhiteSpace", document() + " \n" + std::string(1, '\0') + " ", {"trailing characters"}},
        ErrorCase{"NulInsideAString",
                  replaced(document(), "tray.png", std::string("tray\0.png", 9)),
                  {"control character U+0000 (NUL) must be escaped"}},
        ErrorCase{"NulInPlaceOfAValue", replaced(document(), "\"tray.png\"", std::string(1, '\0')), {"NUL byte"}},
        ErrorCase{"NulAsTheWholeText", std::string(1, '\0'), {"NUL byte"}}, ErrorCase{"EmptyText", "", {}},
        ErrorCase{"UnclosedObject", R"({"windows": [])", {}},
        ErrorCase{"SyntaxErrorInsideSkippedValue", document("", R"(, "inject": [1,])"), {}}),
    [](const ::testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

TEST(ConfigErrorDetail, ReportsTheLineAndColumnWhereFound) {
  // Positions point just after the offending token.
  EXPECT_EQ(error_of("{\n  \"windows\": [],\n  \"windows\": []\n}"), "duplicate field `windows` at line 3 column 11");
  EXPECT_EQ(error_of("{\"windows\": [], \"user_agent\": {\"macos\": \"a\", \"linux\": 7}}"),
            "invalid type: integer `7`, expected a string at line 1 column 55");
  EXPECT_EQ(error_of("{\"windows\": [],\n\"user_agent\": [\"a\", \"b\"]\n}"),
            "invalid length 2, expected struct PlatformSpecific with 3 elements at line 2 column 24");
  EXPECT_EQ(error_of("{\"windows\": []\n}"), "missing field `user_agent` at line 2 column 1");
  EXPECT_EQ(error_of(document() + "\n  x"), "trailing characters at line 2 column 3");
  // The missing key, found at the brace in column 15, is reported instead of the trailing x
  // because reading stops at the first error.
  EXPECT_EQ(error_of("{\"windows\": []} x"), "missing field `user_agent` at line 1 column 15");
  EXPECT_EQ(error_of(document() + "\n  " + std::string(1, '\0') + "x"), "trailing characters at line 2 column 3");
  // The shipped document followed by a NUL and more text.
  std::string shipped = error_of(std::string(embedded::zorv_json()) + std::string("\0 garbage [[[", 13));
  // Only the prefix is checked, so the shipped document's line count needn't be known here.
  EXPECT_TRUE(shipped.starts_with("trailing characters at line ")) << shipped;
}

TEST(ConfigErrorDetail, TheFirstErrorInTheTextWins) {
  // A type error before the trailing text is reported, not the trailing text.
  EXPECT_NE(error_of(R"({"windows": 5} x)").find("invalid type: integer `5`"), std::string::npos);
  // A syntax error before the first reading error is reported instead of it.
  std::string message = error_of(R"({"inject": [1,,], "windows": 5})");
  EXPECT_EQ(message.find("invalid type"), std::string::npos) << message;
  // Column 15 is the second comma of [1,,]; this syntax error inside the skipped inject value
  // comes before the type error of windows, so it is the one reported.
  EXPECT_NE(message.find("line 1 column 15"), std::string::npos) << message;
  // A document cut short reports the syntax error, not a missing key.
  message = error_of(R"({"windows": [])");
  // The text ends before the closing brace, so the syntax error is reported instead of the missing
  // user_agent.
  EXPECT_EQ(message.find("missing field"), std::string::npos) << message;
}

// ---- The page's JSON form -----------------------------------------------------

TEST(ConfigJson, EmbeddedWindowInByteOrderOfKeys) {
  ZorvConfig config = load_zorv_config();
  // Keys come back in byte order because nlohmann::json keeps object keys sorted by default, not
  // in declaration order.
  nlohmann::json form = window_config_to_json(config.windows[0]);

  const std::vector<std::string> expected_keys{"activation_shortcut",
                                               "always_on_top",
                                               "dark_mode",
                                               "disabled_web_shortcuts",
                                               "enable_find",
                                               "enable_wasm",
                                               "force_internal_navigation",
                                               "fullscreen",
                                               "height",
                                               "hide_dock_icon",
                                               "hide_on_close",
                                               "hide_title_bar",
                                               "hide_window_decorations",
                                               "ignore_certificate_errors",
                                               "incognito",
                                               "internal_url_regex",
                                               "maximize",
                                               "min_height",
                                               "min_width",
                                               "navigation_buttons",
                                               "new_window",
                                               "password_autosave",
                                               "resizable",
                                               "restore_last_url",
                                               "site_styles",
                                               "start_to_tray",
                                               "title",
                                               "transparent_title_bar",
                                               "url",
                                               "url_type",
                                               "width",
                                               "zoom"};
  std::vector<std::string> keys;
  for (const auto& item : form.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, expected_keys);

  // dump() without indent writes no spaces, and whole doubles keep their ".0", e.g. width 1200
  // becomes 1200.0, while zoom stays an unsigned integer.
  std::string text = form.dump();
  EXPECT_TRUE(text.starts_with(R"({"activation_shortcut":"","always_on_top":false,)")) << text;
  EXPECT_NE(text.find(R"("width":1200.0,)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("height":780.0,)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("min_width":0.0,)"), std::string::npos) << text;
  // An absent title is written as null.
  EXPECT_NE(text.find(R"("title":null,)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("site_styles":true,)"), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with(R"("url_type":"web","width":1200.0,"zoom":100})")) << text;
  EXPECT_EQ(text.find(' '), std::string::npos) << text;
  EXPECT_TRUE(form["zoom"].is_number_unsigned());
  EXPECT_TRUE(form["width"].is_number_float());
}

TEST(ConfigJson, ValuesAreWrittenByTheirType) {
  WindowConfig w = read_window(R"(, "title": "A \"q\"", "zoom": 125, "min_height": 0.1)");
  w.width = std::numeric_limits<double>::quiet_NaN();
  w.height = std::numeric_limits<double>::infinity();
  w.min_width = 1200.5;
  nlohmann::json form = window_config_to_json(w);
  // Non-finite doubles become null in the json value itself, not only in its dump, as is_null
  // shows.
  EXPECT_TRUE(form["width"].is_null());
  EXPECT_TRUE(form["height"].is_null());
  // The embedded quotes are kept in the value and escaped as \" in the dump.
  EXPECT_EQ(form["title"], "A \"q\"");

  std::string text = form.dump();
  EXPECT_NE(text.find(R"("width":null)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("height":null,)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("min_width":1200.5,)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("min_height":0.1,)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("title":"A \"q\"",)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("zoom":125})"), std::string::npos) << text;
  // All 32 window fields appear, nulls included.
  EXPECT_EQ(form.size(), 32u);
}

// ---- Keeping the last address -------------------------------------------------

TEST(ConfigKeepLastUrl, OnlyForWebWindowsThatAreNotIncognito) {
  struct Case {
    bool restore;
    const char* url_type;
    bool incognito;
    bool keep;
  };
  // Only the exact lowercase "web" counts: "Web" gives false, as do local windows, incognito ones
  // and restore_last_url false.
  const Case cases[] = {
      {true, "web", false, true}, {false, "web", false, false}, {true, "local", false, false},
      {true, "web", true, false}, {true, "Web", false, false},
  };
  for (const Case& c : cases) {
    // Starts from a default WindowConfig and sets only the three fields the cases vary.
    WindowConfig w;
    w.restore_last_url = c.restore;
    w.url_type = c.url_type;
    w.incognito = c.incognito;
    EXPECT_EQ(keep_last_url(w), c.keep) << c.restore << " " << c.url_type << " " << c.incognito;
  }
}

}  // namespace
}  // namespace zorv
