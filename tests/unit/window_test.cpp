#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <set>

#include "app/lifecycle.hpp"
#include "app/run.hpp"
#include "base/text.hpp"
#include "core/acl/manifests.hpp"
#include "core/commands/args.hpp"
#include "features/commands/commands.hpp"
#include "features/windows/build.hpp"
#include "features/windows/configured.hpp"
#include "features/windows/last_url.hpp"
#include "platform/services/services.hpp"
#include "platform/services/single_instance.hpp"
#include "platform/services/window_state.hpp"
#include "platform/shell_commands.hpp"
#include "platform/window_builder.hpp"

namespace zorv {
namespace {

WindowConfig window(double w, double h) {
  WindowConfig c;
  c.width = w;
  c.height = h;
  return c;
}

TEST(WindowSize, RuleAgainstTheWorkArea) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    std::optional<MonitorArea> monitor;
    InnerSize expected;
  } cases[] = {
      {"no monitor", std::nullopt, {1200, 780}},
      {"1366x768 at 1", MonitorArea{1366, 768, 1}, {1200, 728}},
      {"2880x1800 at 2", MonitorArea{2880, 1800, 2}, {1200, 780}},
      {"small screen", MonitorArea{1000, 600, 1}, {1000, 560}},
      {"height of 40", MonitorArea{1366, 40, 1}, {1200, 780}},
      {"no width", MonitorArea{0, 768, 1}, {1200, 780}},
      {"NaN work area", MonitorArea{nan, 768, 1}, {1200, 780}},
  };
  for (auto& c : cases) EXPECT_EQ(initial_inner_size(window(1200, 780), c.monitor), c.expected) << c.name;
}

TEST(WindowSize, MinimumFallsBackToTheConfiguredSize) {
  WindowConfig c = window(1200, 780);
  EXPECT_FALSE(minimum_inner_size(c));
  c.min_height = 500;
  EXPECT_EQ(minimum_inner_size(c), (InnerSize{1200, 500}));
  c.min_width = 640;
  EXPECT_EQ(minimum_inner_size(c), (InnerSize{640, 500}));
}

TEST(WindowBuild, BrowserArgumentsTitleAndPageConfiguration) {
  WindowConfig c = window(1200, 780);
  EXPECT_EQ(browser_arguments(c), "--disable-blink-features=AutomationControlled");
  c.ignore_certificate_errors = true;
  c.enable_wasm = true;
  EXPECT_EQ(browser_arguments(c),
            "--disable-blink-features=AutomationControlled --ignore-certificate-errors "
            "--enable-features=SharedArrayBuffer --enable-unsafe-webgpu");

  ShellConfig shell;
  shell.product_name = "quarn";
  EXPECT_EQ(window_title(c, shell), "quarn");
  c.title = "";
  EXPECT_EQ(window_title(c, shell), "");
  c.title.reset();
  shell.product_name.reset();
  EXPECT_EQ(window_title(c, shell), "");

  c.site_styles = false;
  std::string main = page_config_script(c, false);
  std::string popup = page_config_script(c, true);
  EXPECT_EQ(main.rfind("window.zorvConfig = {\"activation_shortcut\":", 0), 0u);
  EXPECT_NE(main.find("\"site_styles\":true"), std::string::npos);
  EXPECT_EQ(main.find("page_popup"), std::string::npos);
  auto at = [&](const std::string& key) { return popup.find("\"" + key + "\""); };
  EXPECT_LT(at("new_window"), at("page_popup"));
  EXPECT_LT(at("page_popup"), at("password_autosave"));
  EXPECT_NE(popup.back(), ';');
}

TEST(WindowBuild, AppRelativeAddresses) {
  EXPECT_EQ(shell::resolve_app_url("https://www.example.com/mine"), "https://www.example.com/mine");
  EXPECT_EQ(shell::resolve_app_url("index.html"), "zorv://localhost/index.html");
  EXPECT_EQ(shell::resolve_app_url("/index.html"), "zorv://localhost/index.html");
}

TEST(WindowBuild, DataDirectoryUnderTheConfigDir) {
  ShellConfig shell;
  shell.product_name = "quarn";
  setenv("XDG_CONFIG_HOME", "/tmp/zorv-cfg", 1);
  EXPECT_EQ(*webview_data_directory(shell), "/tmp/zorv-cfg/quarn");
  shell.product_name.reset();
  EXPECT_EQ(*webview_data_directory(shell), "/tmp/zorv-cfg/zorv");
  setenv("XDG_CONFIG_HOME", "relative/dir", 1);
  setenv("HOME", "/tmp/zorv-home", 1);
  EXPECT_EQ(*webview_data_directory(shell), "/tmp/zorv-home/.config/zorv");
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("HOME");
  auto none = webview_data_directory(shell);
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.error().kind, ErrorKind::NotFound);
  EXPECT_EQ(none.error().message.rfind("Failed to resolve config dir: ", 0), 0u);
}

TEST(WindowBuild, DirectoryThatCannotBeMade) {
  std::string file = testing::TempDir() + "/zorv-plain-file";
  std::ofstream(file) << "x";
  auto r = ensure_directory(file + "/sub");
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message.rfind("Can't create dir " + file + "/sub: ", 0), 0u);
  EXPECT_TRUE(ensure_directory(testing::TempDir()).ok());
}

TEST(Windows, NumbersAreSharedAndStartAtOne) {
  WindowNumbers s;
  EXPECT_EQ(s.next_window_number(), 1u);
  EXPECT_EQ(s.next_window_number(), 2u);
  EXPECT_EQ(std::string(kWindowLabelPrefix) + std::to_string(s.next_window_number()), "zorv-3");
}

TEST(Windows, PopupsKeepNoState) {
  EXPECT_TRUE(persists_window_state("zorv"));
  EXPECT_TRUE(persists_window_state("zorv-2"));
  EXPECT_FALSE(persists_window_state("zorv-popup-1"));
  EXPECT_TRUE(persists_window_state("zorv-popupx"));
}

TEST(Startup, ValuesAndWindowStateFlags) {
  ZorvConfig c;
  c.windows.push_back(window(1200, 780));
  c.windows[0].url_type = "web";
  StartupValues v = startup_values(c);
  EXPECT_TRUE(v.keep_last_url);
  EXPECT_FALSE(v.start_hidden);
  c.windows[0].start_to_tray = true;
  EXPECT_FALSE(startup_values(c).start_hidden);
  c.system_tray.linux = true;
  EXPECT_TRUE(startup_values(c).start_hidden);
  EXPECT_EQ(window_state_flags(false), 23u);
  EXPECT_EQ(window_state_flags(true), 32u);
}

TEST(Startup, EmptyWindowListEndsTheProcess) { EXPECT_DEATH(startup_values(ZorvConfig{}), "index 0"); }

TEST(SingleInstance, NamesFromTheIdentifier) {
  EXPECT_EQ(shell::single_instance_bus_name("com.zorv.a7442af"), "com.zorv.a7442af.SingleInstance");
  EXPECT_EQ(shell::single_instance_object_path("com.zorv.a7442af"), "/com/zorv/a7442af/SingleInstance");
}

class StateFile : public testing::Test {
 protected:
  std::string path = testing::TempDir() + "/zorv-state-" + std::to_string(::getpid()) + ".json";
  void TearDown() override { std::remove(path.c_str()); }
  // A new file: whatever was at the path (a link among them) goes first.
  void write(const std::string& text) {
    std::remove(path.c_str());
    std::ofstream(path) << text;
  }
};

TEST_F(StateFile, MergeKeepsOtherWindowsAndRoundTrips) {
  shell::SavedWindowState a{800, 600, 10, 20, false, false, true, false};
  shell::SavedWindowState b{1024, 700, 30, 40, true, false, true, false};
  ASSERT_TRUE(shell::merge_window_state_file(path, {{"zorv", a}}).ok());
  ASSERT_TRUE(shell::merge_window_state_file(path, {{"zorv-1", b}}).ok());
  auto read = shell::read_window_state_file(path);
  ASSERT_TRUE(read.ok());
  ASSERT_EQ(read->size(), 2u);
  EXPECT_EQ(read->at("zorv").width, 800);
  EXPECT_EQ(read->at("zorv-1").maximized, true);
}

TEST_F(StateFile, DamagedOrForeignFilesAreErrorsAndMissingIsEmpty) {
  auto missing = shell::read_window_state_file(path + ".none");
  ASSERT_TRUE(missing.ok());
  EXPECT_TRUE(missing->empty());
  for (const char* text : {"{not json", "[1,2]", "{\"zorv\": {\"width\": \"wide\"}}", "{\"zorv\": 5}"}) {
    write(text);
    EXPECT_FALSE(shell::read_window_state_file(path).ok()) << text;
  }
  // A damaged file is replaced whole by the next save.
  write("{not json");
  ASSERT_TRUE(shell::merge_window_state_file(path, {{"zorv", shell::SavedWindowState{1, 2, 3, 4}}}).ok());
  EXPECT_TRUE(shell::read_window_state_file(path).ok());
}

class LastUrlFile : public StateFile {};

TEST_F(LastUrlFile, RestoreRules) {
  struct Case {
    const char* text;
    std::optional<std::string> expected;
  } cases[] = {
      {"https://app.example/x?q=1", "https://app.example/x?q=1"},
      {"https://app.example/x\n", "https://app.example/x"},
      {"  http://APP.example  ", "http://app.example/"},
      {"ftp://files.example/a", std::nullopt},
      {"mailto:a@b.c", std::nullopt},
      {"not an address", std::nullopt},
      {"", std::nullopt},
  };
  for (auto& c : cases) {
    write(c.text);
    EXPECT_EQ(restore_last_url_from(path), c.expected) << c.text;
  }
  EXPECT_EQ(restore_last_url_from(path + ".missing"), std::nullopt);
  write(std::string("https://a.example/\xff"));
  testing::internal::CaptureStderr();
  EXPECT_EQ(restore_last_url_from(path), std::nullopt);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("[Zorv] Could not read the last URL: "), std::string::npos);
  std::string dir = path + ".d";
  ::mkdir(dir.c_str(), 0755);
  testing::internal::CaptureStderr();
  EXPECT_EQ(restore_last_url_from(dir), std::nullopt);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("[Zorv] Could not read the last URL: "), std::string::npos);
  ::rmdir(dir.c_str());
}

// An address of `size` bytes as the URL parser writes it.
std::string address_of_size(std::size_t size) {
  std::string head = "https://app.example/";
  return head + std::string(size - head.size(), 'x');
}

// A FIFO or a link to an endless device at the file's place: reading must
// neither block nor fill memory.
class SpecialFiles : public StateFile {
 protected:
  void TearDown() override {
    ::rmdir(path.c_str());
    StateFile::TearDown();
  }
  void fifo() {
    std::remove(path.c_str());
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  }
  void link_to(const std::string& target) {
    std::remove(path.c_str());
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
  }
  void write_padded(const std::string& text, std::size_t size) {
    std::string padded = text;
    padded.resize(size, ' ');
    write(padded);
  }
};

TEST_F(SpecialFiles, LastUrlIsReadOnlyFromARegularFileOfBoundedSize) {
  const std::size_t limit = 2 * 1024 * 1024;
  struct Case {
    const char* name;
    std::function<void()> make;
    std::optional<std::string> restored;
    bool noted;  // "[Zorv] Could not read the last URL: " on stderr
  } cases[] = {
      {"FIFO", [&] { fifo(); }, std::nullopt, true},
      {"link to /dev/zero", [&] { link_to("/dev/zero"); }, std::nullopt, true},
      {"3 MB address", [&] { write(address_of_size(3 * 1000 * 1000)); }, std::nullopt, true},
      {"address of exactly the limit", [&] { write(address_of_size(limit)); }, address_of_size(limit), false},
      {"the same with a line end", [&] { write(address_of_size(limit) + "\n"); }, address_of_size(limit), false},
      {"one byte over the limit", [&] { write(address_of_size(limit + 1)); }, std::nullopt, false},
      {"link to a regular file",
       [&] {
         std::ofstream(path + ".target") << "https://app.example/linked";
         link_to(path + ".target");
       },
       "https://app.example/linked", false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    testing::internal::CaptureStderr();
    EXPECT_EQ(restore_last_url_from(path), c.restored);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("[Zorv] Could not read the last URL: ") != std::string::npos, c.noted) << err;
  }
  std::remove((path + ".target").c_str());
}

TEST_F(SpecialFiles, WindowStateIsReadOnlyFromARegularFileOfBoundedSize) {
  const std::size_t limit = 1024 * 1024;
  const std::string doc = R"({"zorv": {"width": 800, "height": 600, "x": 1, "y": 2, "maximized": false,
      "visible": true, "decorated": true, "fullscreen": false}})";
  struct Case {
    const char* name;
    std::function<void()> make;
    bool readable;
  } cases[] = {
      {"FIFO", [&] { fifo(); }, false},
      {"link to /dev/zero", [&] { link_to("/dev/zero"); }, false},
      {"directory",
       [&] {
         std::remove(path.c_str());
         ::mkdir(path.c_str(), 0700);
       },
       false},
      {"one byte over the limit", [&] { write_padded(doc, limit + 1); }, false},
      {"exactly the limit", [&] { write_padded(doc, limit); }, true},
      {"link to a regular file",
       [&] {
         std::ofstream(path + ".target") << doc;
         link_to(path + ".target");
       },
       true},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.make();
    auto r = shell::read_window_state_file(path);
    EXPECT_EQ(r.ok(), c.readable) << (r.ok() ? "" : r.error().message);
    if (r.ok()) {
      EXPECT_EQ(r->at("zorv").width, 800);
    }
    ::rmdir(path.c_str());
  }
  std::remove((path + ".target").c_str());
}

TEST_F(SpecialFiles, SavingReplacesAFifoOrLinkInsteadOfWritingThroughIt) {
  const std::string target = path + ".target";
  std::ofstream(target) << "the user's own file";
  for (bool use_fifo : {true, false}) {
    SCOPED_TRACE(use_fifo ? "FIFO" : "link");
    if (use_fifo)
      fifo();
    else
      link_to(target);
    ASSERT_TRUE(shell::merge_window_state_file(path, {{"zorv", shell::SavedWindowState{1, 2, 3, 4}}}).ok());
    struct stat st;
    ASSERT_EQ(::lstat(path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_TRUE(shell::read_window_state_file(path).ok());
  }
  std::ifstream in(target);
  std::string kept((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(kept, "the user's own file");
  std::remove(target.c_str());
}

TEST(LastUrl, WhatIsWritten) {
  struct Case {
    std::string address;
    std::optional<std::string> written;
  } cases[] = {
      {"https://app.example/x?q=1#/inbox", "https://app.example/x?q=1#/inbox"},
      {"http://app.example:8080/", "http://app.example:8080/"},
      {"https://user:secret@app.example/x", "https://app.example/x"},
      // The URL parser's serialisation, not the text as it was handed over.
      {"HTTPS://App.Example:443/a/../b?q=1#f", "https://app.example/b?q=1#f"},
      {"http://app.example", "http://app.example/"},
      {"https://app.example/caf\xc3\xa9 x", "https://app.example/caf%C3%A9%20x"},
      {" https://app.example/x\n", "https://app.example/x"},
      {"https://app.example/a\tb", "https://app.example/ab"},
      {"https://user@app.example/", "https://app.example/"},
      {"about:blank", std::nullopt},
      {"file:///home/u/x.html", std::nullopt},
      {"zorv://localhost/cli.js", std::nullopt},
      {"ftp://f.example/", std::nullopt},
      {"data:text/html,x", std::nullopt},
      {"", std::nullopt},
  };
  for (auto& c : cases) EXPECT_EQ(last_url_text(c.address), c.written) << c.address;
}

TEST(LastUrl, AddressesLongerThanTwoMebibytesAreNotWritten) {
  const std::size_t limit = 2 * 1024 * 1024;
  EXPECT_EQ(last_url_text(address_of_size(limit)), address_of_size(limit));
  EXPECT_EQ(last_url_text(address_of_size(limit + 1)), std::nullopt);
  EXPECT_EQ(last_url_text(address_of_size(3 * 1000 * 1000)), std::nullopt);
  // What counts is the serialised length: each space becomes "%20".
  std::string spaced = address_of_size(limit - 2 * 1000);
  spaced.append(1000, ' ');
  spaced += 'y';
  ASSERT_LT(spaced.size(), limit);
  EXPECT_EQ(last_url_text(spaced), std::nullopt);
}

TEST(CommandArgs, DecodingTable) {
  auto args = nlohmann::json::parse(R"({"i": 5, "f": 5.0, "e": 1e2, "s": "5", "n": null, "big": 18446744073709551615,
                                        "c0": 0, "c255": 255, "c256": 256, "cm": -1, "cf": 255.0})");
  EXPECT_EQ(*take_optional_integer(args, "i"), 5);
  EXPECT_FALSE(take_optional_integer(args, "f").ok());
  EXPECT_FALSE(take_optional_integer(args, "e").ok());
  EXPECT_FALSE(take_optional_integer(args, "s").ok());
  EXPECT_FALSE(take_optional_integer(args, "big").ok());
  EXPECT_EQ(*take_optional_integer(args, "n"), std::nullopt);
  EXPECT_EQ(*take_optional_integer(args, "absent"), std::nullopt);
  EXPECT_EQ(*take_optional_integer(nlohmann::json::array(), "i"), std::nullopt);
  EXPECT_EQ(*take_number(args, "f"), 5.0);
  EXPECT_EQ(*take_number(args, "i"), 5.0);
  EXPECT_FALSE(take_number(args, "s").ok());
  EXPECT_FALSE(take_number(args, "n").ok());
  EXPECT_EQ(*take_text(args, "s"), "5");
  EXPECT_FALSE(take_text(args, "i").ok());
  EXPECT_FALSE(take_text(args, "absent").ok());
  EXPECT_EQ(*take_optional_text(args, "n"), std::nullopt);
  EXPECT_FALSE(take_optional_text(args, "i").ok());
  EXPECT_EQ(*take_colour_channel(args, "c0"), 0);
  EXPECT_EQ(*take_colour_channel(args, "c255"), 255);
  for (const char* bad : {"c256", "cm", "cf", "s", "absent"}) EXPECT_FALSE(take_colour_channel(args, bad).ok()) << bad;
  EXPECT_EQ(invalid_argument_text("set_zoom", "percent", "why"), "invalid args `percent` for command `set_zoom`: why");
}

TEST(Commands, ZoomFactorIsClamped) {
  struct Case {
    double percent, factor;
  } cases[] = {{100, 1.0}, {150.5, 1.505}, {10, 0.3}, {250, 2.0}, {0, 0.3}, {-50, 0.3}};
  for (auto& c : cases) EXPECT_DOUBLE_EQ(zoom_factor(c.percent), c.factor) << c.percent;
}

TEST(Commands, ShellOpenAcceptsOnlyWebMailAndPhoneAddresses) {
  EXPECT_EQ(shell::openable_address("https://example.org/x"), "https://example.org/x");
  EXPECT_EQ(shell::openable_address("mailto:a@example.org"), "mailto:a@example.org");
  EXPECT_TRUE(shell::openable_address("tel:+123"));
  for (const char* bad :
       {"file:///etc/passwd", "/etc/passwd", "javascript:alert(1)", "ftp://x.example/", "smb://host/share",
        "relative/path", "", "  file:///etc/passwd", "FILE:///etc/passwd", "\tjava\nscript:alert(1)",
        "data:text/html,x", "blob:https://app.test/1", "about:blank", "x-scheme-handler:foo", "sms:+123"})
    EXPECT_FALSE(shell::openable_address(bad)) << bad;
}

TEST(Commands, ShellOpenKeepsOnlyTheSafeFieldsOfAMailAddress) {
  struct Case {
    const char* address;
    const char* opened;
  } cases[] = {
      {"mailto:a@example.org?subject=Hi&body=Line%0D%0Atwo", "mailto:a@example.org?subject=Hi&body=Line%0D%0Atwo"},
      {"mailto:a@example.org?attach=/etc/passwd", "mailto:a@example.org"},
      {"mailto:a@example.org?subject=Hi&attachment=file:///home/u/.ssh/id_rsa&cc=c@example.org",
       "mailto:a@example.org?subject=Hi&cc=c@example.org"},
      // Names are compared decoded and in any case, and kept as written.
      {"mailto:a@example.org?%61ttach=x&ATTACH=y&Subject=s&BCC=b@example.org",
       "mailto:a@example.org?Subject=s&BCC=b@example.org"},
      {"mailto:a@example.org?from=boss@example.org&reply-to=x@example.org&in-reply-to=%3Cid%3E",
       "mailto:a@example.org?in-reply-to=%3Cid%3E"},
      // Pieces that are no field, or a name that does not decode, go too.
      {"mailto:a@example.org?&&subject&to=b@example.org&%00=x&=y", "mailto:a@example.org?to=b@example.org"},
      // A fragment means nothing in a mail address; read by a program that
      // looks for the first '?', it would be more fields.
      {"mailto:?to=a@example.org&attach=x#frag", "mailto:?to=a@example.org"},
      {"mailto:a@example.org#?attach=y", "mailto:a@example.org"},
      {"mailto:a@example.org?subject=s#x?attach=y", "mailto:a@example.org?subject=s"},
      // Other schemes keep their query.
      {"https://example.org/?attach=x", "https://example.org/?attach=x"},
  };
  for (const auto& c : cases) EXPECT_EQ(shell::openable_address(c.address), c.opened) << c.address;
}

// Every row of the shell's command table is a command that a permission of
// the built-in manifests names: a row the access control cannot grant
// could never be called.
TEST(ShellCommands, EveryRowIsACommandOfTheManifests) {
  std::set<std::string> known;
  for (const auto& [key, manifest] : acl::builtin_manifests())
    for (const auto& [id, permission] : manifest.permissions)
      for (const auto& command : permission.allow) known.insert(acl::command_key(key, command));
  const auto names = shell::shell_commands::names();
  EXPECT_EQ(names.size(), std::tuple_size_v<shell::shell_commands::Table>);
  for (const auto& name : names) {
    EXPECT_TRUE(known.count(name)) << name;
    EXPECT_TRUE(shell::shell_commands::is_shell_command(name)) << name;
  }
  EXPECT_FALSE(shell::shell_commands::is_shell_command("reveal_download"));
}

// What the shell's commands answer a page before they act: bad arguments,
// another window's label, commands it does not have.
// The calls come without an application (none can be built without a
// display): every row here is answered without one, as refusals, argument
// errors and the notification rows that show nothing (withdrawing what was
// never shown included) are.
TEST(ShellCommands, ArgumentsAndRefusals) {
  auto handler = shell::make_shell_command_handler(std::make_shared<shell::NotificationService>());
  auto answer = [&](const std::string& command, const nlohmann::json& args) {
    std::string out;
    auto invoke = std::make_shared<shell::Invoke>();
    invoke->command = command;
    invoke->args = args;
    invoke->respond = [&out](bool ok, std::string json) { out = (ok ? "ok " : "error ") + json; };
    EXPECT_TRUE(handler(invoke)) << command;
    return out;
  };
  const nlohmann::json none = nlohmann::json::object();
  struct Case {
    const char* command;
    nlohmann::json args;
    std::string answer;
  } cases[] = {
      {"plugin:window|close", {{"label", "other"}}, R"(error "window commands act only on the calling window")"},
      {"plugin:window|set_title", {{"label", 3}}, R"(error "window commands act only on the calling window")"},
      {"plugin:window|set_title", none, R"(error "plugin:window|set_title is not available in this application")"},
      {"plugin:window|close", {{"label", nullptr}}, R"(error "window is closed")"},
      {"plugin:window|set_fullscreen",
       {{"value", "yes"}},
       R"(error "invalid args `value` for command `set_fullscreen`: expected a boolean")"},
      {"plugin:window|set_resizable", none,
       R"(error "invalid args `value` for command `set_resizable`: expected a boolean")"},
      {"plugin:shell|open", none, R"(error "invalid args `path` for command `open`: expected a string")"},
      {"plugin:shell|open", {{"path", "file:///etc/passwd"}}, R"(error "Not allowed to open path file:///etc/passwd")"},
      {"plugin:shell|execute", none, R"(error "plugin:shell|execute is not available in this application")"},
      {"plugin:notification|is_permission_granted", none, "ok true"},
      {"plugin:notification|request_permission", none, R"(ok "granted")"},
      {"plugin:notification|get_pending", none, "ok []"},
      {"plugin:notification|get_active", none, "ok []"},
      {"plugin:notification|notify",
       {{"options", 1}},
       R"(error "invalid args `options` for command `notify`: expected an object")"},
      {"plugin:notification|show",
       {{"options", {{"title", 1}}}},
       R"(error "invalid args `options` for command `show`: `title` must be a string")"},
      {"plugin:notification|notify",
       {{"options", {{"body", ""}}}},
       R"(error "invalid args `options` for command `notify`: missing field `title`")"},
      {"plugin:notification|notify",
       {{"options", {{"title", "t"}, {"id", -1}}}},
       R"(error "invalid args `options` for command `notify`: `id` must be an integer from 0 to 2147483647")"},
      {"plugin:notification|cancel",
       {{"notifications", {1, "x"}}},
       R"(error "invalid args `notifications` for command `cancel`: expected at most 256 notification ids")"},
      {"plugin:notification|remove_active", {{"notifications", {{{"id", 1}}}}}, "ok null"},
      {"plugin:notification|register_listener", none,
       R"(error "plugin:notification|register_listener is not available in this application")"},
  };
  for (const auto& c : cases) EXPECT_EQ(answer(c.command, c.args), c.answer) << c.command << " " << c.args.dump();
  const std::string long_op(100, 'x');
  EXPECT_EQ(answer("plugin:notification|" + long_op, none),
            "error \"plugin:notification|" + short_prefix(long_op) + " is not available in this application\"");
}

}  // namespace
}  // namespace zorv

namespace zorv {
namespace {

// The single-instance service comes first: a launch that waits for a closing
// instance reads the window state only once that instance has saved it.
TEST(Startup, ServicesAndHandlersInTheirFixedOrder) {
  auto revealed = std::make_shared<std::atomic<bool>>(false);
  StartupValues v;
  const ConfigurationRef config = std::make_shared<const Configuration>();
  shell::AppBuilder single;
  register_handlers(single, v, revealed, config);
  EXPECT_EQ(single.registration_order(),
            (std::vector<std::string>{"service:single-instance", "service:window-state", "service:oauth",
                                      "service:http", "service:shell", "service:notification", "service:opener",
                                      "page-load", "invoke", "setup", "window-event"}));
  v.multi_instance = true;
  shell::AppBuilder multi;
  register_handlers(multi, v, revealed, config);
  EXPECT_EQ(multi.registration_order().size(), 10u);
  EXPECT_EQ(std::count(multi.registration_order().begin(), multi.registration_order().end(), "service:single-instance"),
            0);
}

// The popup marker's file names the prefix by a placeholder that the build
// of the window fills in; a marker left with the placeholder marks nothing.
TEST(PopupMarker, ScriptNamesThePopupPrefix) {
  const std::string script = popup_marker_script();
  EXPECT_NE(script.find(std::string("label.indexOf('") + kPopupLabelPrefix + "') !== 0"), std::string::npos) << script;
  EXPECT_EQ(script.find("{{"), std::string::npos) << script;
}

}  // namespace
}  // namespace zorv
