/*
 * Tests the download helpers: which language a toast message is in, the script that shows a toast,
 * reading notification and download arguments from JSON, the name a download is saved under, and
 * how often refused downloads are reported. Locale tests run in a fixture that clears the locale
 * variables around each test, since setenv changes the whole process environment.
 */
#include "features/downloads/toasts.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/commands/args.hpp"
#include "features/downloads/download_handler.hpp"
#include "features/downloads/download_paths.hpp"

namespace zorv {
namespace {

class ToastLocale : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* v : {"LANG", "LC_ALL", "LC_MESSAGES", "LANGUAGE"}) unsetenv(v);
  }
  // Calling SetUp again leaves LANG, LC_ALL, LC_MESSAGES and LANGUAGE unset after the test, so
  // values set here do not reach whatever test runs next.
  void TearDown() override { SetUp(); }
};

// LANG is Chinese throughout, yet a given language text decides on its own: zh, zh-TW and the
// regions HK and CN give Chinese, while "ZH-cn" and even the empty text give English rather than
// falling back to LANG.
TEST_F(ToastLocale, LanguageTextDecides) {
  struct Case {
    std::optional<std::string> language;
    bool chinese;
  } cases[] = {{"zh-TW", true}, {"en-HK", true},  {"en-CN", true}, {"ZH-cn", false},
               {"", false},     {"en-US", false}, {"zh", true}};
  setenv("LANG", "zh_CN.UTF-8", 1);
  for (auto& c : cases)
    EXPECT_EQ(download_message(DownloadMessage::Failed, c.language), c.chinese ? "下载失败~" : "Download failed~")
        << *c.language;
}

TEST_F(ToastLocale, EnvironmentOrderStartsWithLang) {
  EXPECT_EQ(download_message(DownloadMessage::Started, std::nullopt), "Start downloading~");
  setenv("LANG", "zh_CN.UTF-8", 1);
  setenv("LC_ALL", "en_US.UTF-8", 1);
  // With LANG Chinese and LC_ALL English the message is Chinese, so LANG is read before LC_ALL.
  EXPECT_EQ(download_message(DownloadMessage::Started, std::nullopt), "开始下载中~");
  setenv("LANG", "", 1);
  setenv("LC_ALL", "zh_CN.UTF-8", 1);
  // An empty LANG still decides and gives English: LC_ALL is not consulted while LANG is set, even
  // to an empty value, but once LANG is unset below, LC_ALL decides.
  EXPECT_EQ(download_message(DownloadMessage::Started, std::nullopt), "Start downloading~");
  unsetenv("LANG");
  EXPECT_EQ(download_message(DownloadMessage::CannotSave, std::nullopt), "无法保存到下载目录~");
}

TEST(Toast, ScriptEncodesItsText) {
  EXPECT_EQ(toast_script("Download failed~"), "zorvToast(\"Download failed~\");");
  EXPECT_EQ(toast_script("Download successful, click to show in folder~", "reveal_download"),
            "zorvToast(\"Download successful, click to show in folder~\", \"reveal_download\");");
  EXPECT_EQ(toast_script("a\"); alert(1); (\"\\\n"), "zorvToast(\"a\\\"); alert(1); (\\\"\\\\\\n\");");
  EXPECT_EQ(toast_script("下载失败~"), "zorvToast(\"下载失败~\");");
}

// take_notification_params reads a key as an object with named fields or as an array in the field
// order id, title, body, icon, silent.
TEST(CommandRecords, NotificationParams) {
  auto ok = nlohmann::json::parse(R"({"o": {"id":"a","title":"t","body":"b","icon":"","extra":1},
      "a4": ["a","t","b","i"], "a5": ["a","t","b","i",true], "a3": ["a","t","b"], "a6": ["a","t","b","i",true,1],
      "nosilent": {"id":"a","title":"t","body":"b","icon":"i","silent":null}, "missing": {"title":"t"},
      "num": 5, "str": "x"})");
  // An unknown field is ignored, an empty icon stays empty and an absent silent defaults to false.
  EXPECT_EQ(*take_notification_params(ok, "o"), (NotificationParams{"a", "t", "b", "", false}));
  // Four elements suffice: the missing fifth, silent, defaults to false as in an object.
  EXPECT_EQ(*take_notification_params(ok, "a4"), (NotificationParams{"a", "t", "b", "i", false}));
  EXPECT_TRUE(take_notification_params(ok, "a5")->silent);
  auto short_array = take_notification_params(ok, "a3");
  ASSERT_FALSE(short_array.ok());
  EXPECT_NE(short_array.error().message.find("struct NotificationParams with 5 elements"), std::string::npos);
  EXPECT_FALSE(take_notification_params(ok, "a6").ok());
  // A silent given as null is refused, unlike one left out.
  EXPECT_FALSE(take_notification_params(ok, "nosilent").ok());
  auto missing = take_notification_params(ok, "missing");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().message.find("`id`"), std::string::npos);
  // A number or a string in place of the record fails with a message naming the struct.
  for (const char* k : {"num", "str"}) {
    auto r = take_notification_params(ok, k);
    ASSERT_FALSE(r.ok());
    EXPECT_NE(r.error().message.find("struct NotificationParams"), std::string::npos);
  }
  EXPECT_FALSE(take_notification_params(ok, "absent").ok());
}

TEST(CommandRecords, DownloadFileParams) {
  auto j = nlohmann::json::parse(R"({"o": {"url":"https://a/x","filename":"x","language":null,"other":1},
      "full": {"url":"u","filename":"f","language":"en","user_agent":"ua","page_url":"p"},
      "a5": ["u","f",null,null,"p"], "a4": ["u","f",null,null], "bad": {"url":"u","filename":3},
      "nourl": {"filename":"f"}, "num": 1})");
  // A null language and absent user_agent and page_url all come out empty; the unknown field is
  // ignored.
  EXPECT_EQ(*take_download_file_params(j, "o"), (DownloadFileParams{"https://a/x", "x", {}, {}, {}}));
  EXPECT_EQ(take_download_file_params(j, "full")->user_agent, "ua");
  EXPECT_EQ(take_download_file_params(j, "a5")->page_url, "p");
  auto a4 = take_download_file_params(j, "a4");
  // Unlike a notification array, four elements are refused here: all five positions must be
  // present, though null is accepted in the optional ones.
  ASSERT_FALSE(a4.ok());
  EXPECT_NE(a4.error().message.find("struct DownloadFileParams with 5 elements"), std::string::npos);
  EXPECT_FALSE(take_download_file_params(j, "bad").ok());
  EXPECT_NE(take_download_file_params(j, "nourl").error().message.find("missing field `url`"), std::string::npos);
  EXPECT_NE(take_download_file_params(j, "num").error().message.find("struct DownloadFileParams"), std::string::npos);
}

}  // namespace
}  // namespace zorv

namespace zorv {
namespace {

// download_name prefers the last component of the proposed path; when that is empty it takes the
// address's last path segment, and a blob: or data: address, or a segment that is empty, gives
// "download". An invalid byte in the name is replaced while a valid two-byte sequence stays.
TEST(DownloadName, SuggestedThenAddressThenDefault) {
  struct Case {
    const char* proposed;
    const char* url;
    const char* expected;
  } cases[] = {
      {"/home/u/Downloads/report.pdf", "blob:https://app.test/1234", "report.pdf"},
      {"/home/u/Downloads/", "https://app.test/files/a.zip", "a.zip"},
      {"", "https://app.test/files/a.zip", "a.zip"},
      {"", "https://app.test/files/", "download"},
      {"", "data:application/octet-stream,abc", "download"},
      {"", "blob:https://app.test/1234", "download"},
      {"/home/u/Downloads/caf\xc3\xa9.txt", "https://app.test/x", "caf\xc3\xa9.txt"},
      {"/home/u/Downloads/bad\xff.txt", "https://app.test/x", "bad\xef\xbf\xbd.txt"},
  };
  for (auto& c : cases) EXPECT_EQ(download_name(c.proposed, c.url), c.expected) << c.proposed << " " << c.url;
}

// The name a download of the engine's road is saved under, from what the
// engine proposes: the download directory, '/', and its suggested name
// (empty when it has none; it has none for the download attributes "",
// ".", "..", "...", " .. " and "a/..").
TEST(DownloadName, SavedNamesNeverEmptyNorDotNames) {
  struct Case {
    const char* proposed;
    const char* url;
    const char* expected;
  } cases[] = {
      {"/home/u/Downloads/", "blob:https://app.test/1234", "download"},
      {"/home/u/Downloads/", "https://app.test/files/", "download"},
      {"/home/u/Downloads/", "https://app.test/files/a.zip", "a.zip"},
      {"/home/u/Downloads/.", "blob:https://app.test/1234", "download"},
      {"/home/u/Downloads/..", "blob:https://app.test/1234", "download"},
      {"/home/u/Downloads/ .. ", "blob:https://app.test/1234", "download"},
      {"/home/u/Downloads/...", "blob:https://app.test/1234", "..."},
      {"/home/u/Downloads/. .", "blob:https://app.test/1234", ". ."},
      {"/home/u/Downloads/a/..", "blob:https://app.test/1234", "download"},
      {"/home/u/Downloads/report.pdf", "blob:https://app.test/1234", "report.pdf"},
      {"/home/u/Downloads/..report", "blob:https://app.test/1234", "..report"},
  };
  // The result passes through sanitize_filename as when saving: ".", "..", " .. " and a path
  // ending in ".." all become "download", while "...", ". ." and "..report" are kept as names.
  for (auto& c : cases)
    EXPECT_EQ(sanitize_filename(download_name(c.proposed, c.url)), c.expected) << c.proposed << " " << c.url;
}

// For a data: address without a download attribute name the engine derives
// a name from the address itself (the text after its last '/', decoded, with
// some characters replaced and an extension for the type appended). That is
// no name: the download is called "download". A name the page gave stays.
TEST(DownloadName, DataAddressesWithoutAGivenName) {
  struct Case {
    const char* suggested;  // as the engine proposed it
    const char* url;
    const char* expected;
  } cases[] = {
      {"octet-stream;base64,QUJD", "data:application/octet-stream;base64,QUJD", "download"},
      {"png;base64,iVBORw0KGgo=.png", "data:image/png;base64,iVBORw0KGgo=", "download"},
      {"pdf;base64,QUJD.pdf", "data:application/pdf;base64,QUJD", "download"},
      {"json,{}.json", "data:application/json,{}", "download"},
      {"p_.html", "data:text/html,<p>x</p>", "download"},
      {"data_,plain", "data:,plain", "download"},
      {"c", "data:application/octet-stream,a/b/c", "download"},
      {"b", "data:application/octet-stream,a%2Fb", "download"},
      {"plain,hello", "data:text/plain,hello", "download"},
      {"plain,hello", "data:text/plain,hello#frag", "download"},
      {"plain,hello", "data:text/plain,hello?q=1", "download"},
      {"plain,hello world", "data:text/plain,hello%20world", "download"},
      {"plain,caf\xc3\xa9", "data:text/plain,caf%C3%A9", "download"},
      {"plain,", "data:text/plain,..", "download"},
      {"plain,a", "data:text/plain,a%00b", "download"},
      {"", "data:text/plain,a/..", "download"},
      {"plain;name=x.txt,abc", "data:text/plain;name=x.txt,abc", "download"},
      // Names the page gave with its download attribute.
      {"x.txt", "data:application/octet-stream;base64,QUJE", "x.txt"},
      {"named.pdf", "data:application/pdf;base64,QUJD", "named.pdf"},
      {"report.txt", "data:text/plain,hello", "report.txt"},
      // Not data: addresses: the suggestion is the server's or the page's.
      {"plain,hello", "https://app.test/text/plain,hello", "plain,hello"},
  };
  // The same suggestion "plain,hello" gives "download" under a data: address but stays under an
  // https one, so the result depends on the address's scheme as well as on the suggestion.
  for (auto& c : cases) {
    const std::string proposed = std::string("/home/u/Downloads/") + c.suggested;
    EXPECT_EQ(sanitize_filename(download_name(proposed, c.url)), c.expected) << c.suggested << " " << c.url;
  }
}

// Refused downloads of frames: one line in ten seconds per window, at the
// moments given in seconds.
TEST(DownloadRefusalReports, OneLineInTenSecondsPerWindow) {
  // Times are in microseconds; s is one second.
  constexpr std::int64_t s = 1'000'000;
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::int64_t>> refusals;
    std::string expected;  // 'y' a line, 'n' none
  } cases[] = {
      {"the first refusal", {{"zorv", 0}}, "y"},
      {"again within ten seconds", {{"zorv", 0}, {"zorv", 1 * s}, {"zorv", 10 * s - 1}}, "ynn"},
      {"ten seconds on", {{"zorv", 0}, {"zorv", 10 * s}, {"zorv", 15 * s}, {"zorv", 20 * s}}, "yyny"},
      {"another window has its own", {{"zorv", 0}, {"zorv-popup-1", 1 * s}, {"zorv", 2 * s}}, "yyn"},
  };
  for (const auto& c : cases) {
    DownloadRefusalReports reports;
    std::string out;
    // Traced for "ten seconds on": 0 reports, 10 s is exactly ten seconds later and reports, 15 s
    // lies within ten seconds of that line and is silent, 20 s reports; the interval counts from
    // the last reported line.
    for (const auto& [label, at] : c.refusals) out += reports.take(label, at) ? 'y' : 'n';
    EXPECT_EQ(out, c.expected) << c.name;
  }
}

TEST(DownloadRefusalReports, ManyWindowsDoNotResetAQuietOne) {
  constexpr std::int64_t s = 1'000'000;
  DownloadRefusalReports reports;
  EXPECT_TRUE(reports.take("zorv", 0));
  // Forty other labels reporting at 1 s do not clear the record for "zorv", which stays quiet at 2
  // s and reports again at 10 s.
  for (int i = 0; i < 40; ++i) EXPECT_TRUE(reports.take("zorv-popup-" + std::to_string(i), 1 * s));
  EXPECT_FALSE(reports.take("zorv", 2 * s));
  EXPECT_TRUE(reports.take("zorv", 10 * s));
}

}  // namespace
}  // namespace zorv
