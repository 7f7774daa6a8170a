// Desktop integration without a desktop: the shortcut syntax, the
// activation debounce, the merging of launcher-badge updates, the
// colour-scheme values, the theme-directory search, the tray menu's texts
// and the desktop id.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <thread>

#include "app/tray.hpp"
#include "core/context/app_context.hpp"
#include "core/context/shell_config.hpp"
#include "core/desktop/badge_updates.hpp"
#include "core/desktop/color_scheme.hpp"
#include "core/desktop/shortcut.hpp"
#include "platform/services/global_shortcut.hpp"
#include "platform/theme.hpp"

namespace zorv {
namespace {

namespace fs = std::filesystem;
using namespace shortcut_mods;

// ---- shortcut syntax -------------------------------------------------------

TEST(ShortcutParse, AcceptedForms) {
  struct Case {
    const char* text;
    std::uint32_t modifiers;
    const char* key;
  } cases[] = {
      {"Ctrl+Alt+K", kControl | kAlt, "KeyK"},
      {"ctrl+alt+k", kControl | kAlt, "KeyK"},
      {"CONTROL+SHIFT+KeyK", kControl | kShift, "KeyK"},
      {"Super+Digit1", kSuper, "Digit1"},
      {"Cmd+1", kSuper, "Digit1"},
      {"Command+Option+F12", kSuper | kAlt, "F12"},
      {"CmdOrCtrl+F24", kControl, "F24"},
      {"CommandOrControl+Space", kControl, "Space"},
      {"CmdOrControl+Esc", kControl, "Escape"},
      {"CommandOrCtrl+Return", kControl, "Enter"},
      {"Alt+ArrowUp", kAlt, "ArrowUp"},
      {"Alt+Up", kAlt, "ArrowUp"},
      {"Shift+PageDown", kShift, "PageDown"},
      {"Ctrl+-", kControl, "Minus"},
      {"Ctrl+=", kControl, "Equal"},
      {"Ctrl+/", kControl, "Slash"},
      {"Ctrl+Num5", kControl, "Numpad5"},
      {"Ctrl+NumpadAdd", kControl, "NumpadAdd"},
      {"MediaPlayPause", 0, "MediaPlayPause"},
      {"F1", 0, "F1"},
      {" Ctrl + Alt + K ", kControl | kAlt, "KeyK"},
      {"Ctrl+Ctrl+K", kControl, "KeyK"},
  };
  // Names are read case-insensitively and spaces around parts are trimmed. Cmd, Command and Super
  // give kSuper, Option gives kAlt, and every CmdOrCtrl spelling gives kControl. Aliases such as
  // K, 1, Up, Esc, Return, - and Num5 map to their codes, and a repeated modifier is simply ORed
  // in again.
  for (const auto& c : cases) {
    auto parsed = parse_shortcut(c.text);
    ASSERT_TRUE(parsed) << c.text << ": " << parsed.error().message;
    EXPECT_EQ(parsed->modifiers, c.modifiers) << c.text;
    EXPECT_EQ(parsed->key, c.key) << c.text;
  }
}

TEST(ShortcutParse, RefusedForms) {
  struct Case {
    const char* text;
    const char* error_part;
  } cases[] = {
      {"", "empty"},
      {"   ", "empty"},
      {"Ctrl+Alt", "no key"},
      {"Ctrl+", "empty part"},
      {"+K", "empty part"},
      {"Ctrl++K", "empty part"},
      {"Ctrl+Alt+Nope", "unknown key 'Nope'"},
      {"Ctrl+F25", "unknown key 'F25'"},
      {"Ctrl+F0", "unknown key 'F0'"},
      {"Hyper+K", "unknown key 'Hyper'"},
      {"Ctrl+K+J", "more than one key"},
      {"K+Ctrl", "after the key"},
      {"Ctrl+KeyKK", "unknown key"},
      {"Ctrl+Digit10", "unknown key"},
  };
  // Refused forms: empty or blank text, an empty part around a '+', modifiers with no key, a key
  // outside the table (F0, F25, Digit10), an unknown modifier (reported as an unknown key), and
  // any part after the key.
  for (const auto& c : cases) {
    auto parsed = parse_shortcut(c.text);
    // The streamed text is evaluated only when the assertion fails, which is when parsed holds a
    // shortcut, so to_string runs on a value.
    ASSERT_FALSE(parsed) << c.text << " parsed as " << parsed->to_string();
    // error_part only has to appear somewhere in the message.
    EXPECT_NE(parsed.error().message.find(c.error_part), std::string::npos) << c.text << ": " << parsed.error().message;
  }
}

TEST(ShortcutParse, EqualityIsModifiersAndKey) {
  // Modifiers form a bitmask, so their order does not matter, and "K" and "KeyK" name the same
  // code.
  EXPECT_EQ(*parse_shortcut("Ctrl+Alt+K"), *parse_shortcut("alt+control+KeyK"));
  EXPECT_NE(*parse_shortcut("Ctrl+Alt+K"), *parse_shortcut("Ctrl+K"));
  EXPECT_NE(*parse_shortcut("Ctrl+K"), *parse_shortcut("Ctrl+J"));
  // to_string writes the modifiers in the fixed order Super, Control, Alt, Shift, then the key
  // code, whatever the input order.
  EXPECT_EQ(parse_shortcut("shift+ctrl+alt+super+k")->to_string(), "Super+Control+Alt+Shift+KeyK");
}

// Every key the parser accepts can be grabbed: a key added to the syntax
// without its X11 symbol would parse and then never bind.
TEST(ShortcutParse, EveryKeyHasAnX11Symbol) {
  // Collects each symbol so that two keys mapped to one symbol are caught.
  std::set<unsigned long> symbols;
  for (const auto& key : shortcut_keys()) {
    const unsigned long sym = shell::x11_keysym_for(key.code);
    EXPECT_NE(sym, 0u) << key.code;
    EXPECT_TRUE(symbols.insert(sym).second) << key.code << " shares its symbol with another key";
    // Each alias is parsed on its own as a shortcut without modifiers and must yield the key's own
    // code.
    for (const char* alias : key.aliases) EXPECT_EQ(parse_shortcut(alias)->key, key.code) << alias;
  }
  // Unknown codes give symbol 0, the value the loop above refuses.
  EXPECT_EQ(shell::x11_keysym_for("Nope"), 0u);
  EXPECT_EQ(shell::x11_keysym_for("F25"), 0u);
}

// ---- activation debounce ---------------------------------------------------

TEST(ActivationDebounce, ThreeHundredMillisecondsSinceTheLastAcceptedReport) {
  using namespace std::chrono_literals;
  // Starting 10 s after the clock's epoch keeps every report past the set-up time, which counts as
  // the last accepted report.
  const auto set_up = std::chrono::steady_clock::time_point{} + 10s;
  ActivationDebounce debounce(set_up);
  std::vector<int> ran;
  auto report_at = [&](std::chrono::milliseconds t) {
    return debounce.run_if_due(set_up + t, [&] { ran.push_back(static_cast<int>(t.count())); });
  };
  // A report within 300 ms of the set-up does not count.
  EXPECT_FALSE(report_at(100ms));
  EXPECT_TRUE(report_at(300ms));   // exactly 300 ms counts
  EXPECT_FALSE(report_at(550ms));  // 250 ms after the last accepted one
  // The refused report did not move the window: 350 ms after 300 counts.
  EXPECT_TRUE(report_at(650ms));
  // A report made before the last accepted one (it waited in a queue
  // behind it) does not count.
  EXPECT_FALSE(report_at(640ms));
  EXPECT_TRUE(report_at(1000ms));
  EXPECT_EQ(ran, (std::vector<int>{300, 650, 1000}));
}

// The lock is held while the action runs: reports from several threads are
// handled one at a time and each one sees the time the previous one left.
TEST(ActivationDebounce, ReportsAreHandledOneAtATime) {
  using namespace std::chrono_literals;
  // The set-up is at the epoch, so the first report of thread 0, at 300 ms, is already due.
  const auto set_up = std::chrono::steady_clock::time_point{};
  ActivationDebounce debounce(set_up);
  // inside counts callbacks running now, most is the highest value inside reached, and accepted
  // counts callbacks that ran.
  std::atomic<int> inside{0}, most{0}, accepted{0};
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i)
    threads.emplace_back([&, i] {
      for (int j = 0; j < 50; ++j)
        debounce.run_if_due(set_up + std::chrono::milliseconds(300 * (1 + i * 50 + j)), [&] {
          most = std::max(most.load(), ++inside);
          // The sleep widens the window in which a second callback would overlap if two could run
          // at once.
          std::this_thread::sleep_for(50us);
          --inside;
          ++accepted;
        });
    });
  for (auto& t : threads) t.join();
  EXPECT_EQ(most.load(), 1);
  EXPECT_GT(accepted.load(), 0);
}

// ---- launcher badge updates ------------------------------------------------

std::optional<BadgeValue> sent(BadgeValue value) { return value; }

TEST(BadgeUpdates, ABurstSendsItsFirstValueAtOnceAndItsLastAtTheEnd) {
  // The first update is sent at once and opens an interval.
  BadgeUpdates updates;
  EXPECT_EQ(updates.update(1), sent(1));
  EXPECT_TRUE(updates.interval_open());
  // While the interval is open, updates are held and only the latest is kept.
  for (int i = 2; i <= 1000; ++i) {
    EXPECT_EQ(updates.update(i), std::nullopt);
  }
  // The interval's end sends the held value and keeps the interval open for one more round. An end
  // with nothing held closes it.
  EXPECT_EQ(updates.interval_ended(), sent(1000));
  EXPECT_TRUE(updates.interval_open());
  EXPECT_EQ(updates.interval_ended(), std::nullopt);
  EXPECT_FALSE(updates.interval_open());
  // After the quiet the next update goes out at once again.
  EXPECT_EQ(updates.update(7), sent(7));
}

TEST(BadgeUpdates, AClearIsMergedLikeAnyValue) {
  BadgeUpdates updates;
  EXPECT_EQ(updates.update(3), sent(3));
  // A clear (nullopt) held in the interval is replaced or sent like a number. sent(std::nullopt)
  // is a clear that goes out, while a bare std::nullopt means nothing to send.
  EXPECT_EQ(updates.update(std::nullopt), std::nullopt);
  EXPECT_EQ(updates.interval_ended(), sent(std::nullopt));
  EXPECT_EQ(updates.update(std::nullopt), std::nullopt);
  // A later number replaces a held clear.
  EXPECT_EQ(updates.update(4), std::nullopt);
  EXPECT_EQ(updates.interval_ended(), sent(4));
  EXPECT_EQ(updates.update(5), std::nullopt);
  EXPECT_EQ(updates.update(std::nullopt), std::nullopt);
  EXPECT_EQ(updates.interval_ended(), sent(std::nullopt));
  EXPECT_EQ(updates.interval_ended(), std::nullopt);
  // A clear after the quiet goes out at once.
  EXPECT_EQ(updates.update(std::nullopt), sent(std::nullopt));
}

// Updates at random times, the owner's timer simulated: whatever the
// pattern, sends are at least an interval apart, none comes more than an
// interval after its update, and the last one carries the last value.
TEST(BadgeUpdates, RandomUpdatesAgainstTheContract) {
  // kInterval in milliseconds, as an int for the simulated clock.
  const int interval = static_cast<int>(BadgeUpdates::kInterval.count());
  // A fixed seed makes every run use the same sequence.
  std::mt19937 random(20240611);
  for (int round = 0; round < 200; ++round) {
    BadgeUpdates updates;
    int timer_at = -1;  // when the armed timer fires (ms), -1 for none
    std::vector<std::pair<int, BadgeValue>> sends;
    std::optional<int> oldest_unsent;  // time of the oldest update not yet out
    BadgeValue last;
    auto send = [&](int now, BadgeValue value) {
      sends.emplace_back(now, value);
      if (oldest_unsent) {
        EXPECT_LE(now - *oldest_unsent, interval);
      }
      oldest_unsent.reset();
    };
    // Simulates the owner's timer: interval_ended is called at each due time, and the timer is
    // re-armed only when something was sent, because an empty end closes the interval.
    auto fire_timers_until = [&](int now) {
      while (timer_at >= 0 && timer_at <= now) {
        int at = timer_at;
        auto next = updates.interval_ended();
        if (next) send(at, *next);
        timer_at = next ? at + interval : -1;
      }
    };
    int now = 0;
    const int count = 1 + static_cast<int>(random() % 300);
    for (int i = 0; i < count; ++i) {
      // A quarter of the gaps are 0–249 ms and the rest 0–19 ms, giving both bursts and quiet
      // spells around the interval.
      now += static_cast<int>(random() % (random() % 4 == 0 ? 250 : 20));
      fire_timers_until(now);
      // About one update in five is a clear.
      last = random() % 5 == 0 ? BadgeValue{} : BadgeValue{static_cast<std::int64_t>(random() % 1000)};
      // Marks the first update since the last send; the latency check in send measures from it.
      if (!oldest_unsent) oldest_unsent = now;
      // A value sent at once opens a new interval, so the timer is armed one interval ahead.
      if (auto out = updates.update(last)) {
        send(now, *out);
        timer_at = now + interval;
      }
    }
    // Ten intervals after the last update is enough for the held value to go out and for the
    // interval to close.
    fire_timers_until(now + 10 * interval);
    ASSERT_FALSE(sends.empty());
    EXPECT_EQ(sends.back().second, last);
    EXPECT_FALSE(updates.interval_open());
    for (std::size_t i = 1; i < sends.size(); ++i) {
      // Consecutive sends are never closer than one interval.
      EXPECT_GE(sends[i].first - sends[i - 1].first, interval);
    }
  }
}

// ---- colour scheme ---------------------------------------------------------

struct Owned {
  GVariant* v;
  // g_variant_new_* return floating references; ref_sink takes ownership so that the destructor's
  // unref frees the value.
  explicit Owned(GVariant* value) : v(g_variant_ref_sink(value)) {}
  ~Owned() { g_variant_unref(v); }
};

TEST(ColorScheme, NumberFromThePortalValue) {
  Owned plain(g_variant_new_uint32(1));
  Owned wrapped(g_variant_new_variant(g_variant_new_uint32(2)));
  // Only one level of variant wrapping is unwrapped. Two levels, a signed integer, strings and a
  // null pointer all give no number.
  Owned twice(g_variant_new_variant(g_variant_new_variant(g_variant_new_uint32(1))));
  Owned signed_int(g_variant_new_int32(1));
  Owned text(g_variant_new_string("1"));
  Owned wrapped_text(g_variant_new_variant(g_variant_new_string("dark")));
  EXPECT_EQ(color_scheme_number(plain.v), 1u);
  EXPECT_EQ(color_scheme_number(wrapped.v), 2u);
  EXPECT_EQ(color_scheme_number(twice.v), std::nullopt);
  EXPECT_EQ(color_scheme_number(signed_int.v), std::nullopt);
  EXPECT_EQ(color_scheme_number(text.v), std::nullopt);
  EXPECT_EQ(color_scheme_number(wrapped_text.v), std::nullopt);
  EXPECT_EQ(color_scheme_number(nullptr), std::nullopt);
}

// 0 means no preference: it is ignored at start and gives System as a change. 1 gives Dark and 2
// gives Light. 3 or a missing value change nothing.
TEST(ColorScheme, WhatEachValueDoes) {
  struct Case {
    std::optional<std::uint32_t> value;
    bool first_read;
    std::optional<ThemeChoice> theme;
  } cases[] = {
      {0, true, std::nullopt},  // no preference at start leaves the theme alone
      {0, false, ThemeChoice::System}, {1, true, ThemeChoice::Dark},        {1, false, ThemeChoice::Dark},
      {2, true, ThemeChoice::Light},   {2, false, ThemeChoice::Light},      {3, true, std::nullopt},
      {3, false, std::nullopt},        {std::nullopt, false, std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(color_scheme_theme(c.value, c.first_read), c.theme)
        << (c.value ? std::to_string(*c.value) : "none") << (c.first_read ? " at start" : " as a change");
}

// ---- theme directories -----------------------------------------------------

class ThemeDirs : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the template must be a writable array; it returns null
    // on failure.
    char tmpl[] = "/tmp/zorv-themes-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    root_ = tmpl;
  }
  // remove_all deletes symlinks themselves, not their targets.
  void TearDown() override { fs::remove_all(root_); }

  // Creates the directory with its parents and returns its full path as text.
  std::string dir(const std::string& rel) {
    fs::create_directories(root_ / rel);
    return (root_ / rel).string();
  }
  void file(const std::string& rel) {
    fs::create_directories((root_ / rel).parent_path());
    // Writes placeholder text so that a regular file exists at that path.
    std::ofstream(root_ / rel) << "/* css */";
  }

  fs::path root_;
};

TEST_F(ThemeDirs, AThemeNeedsAGtk3FolderWithAGtkCssFile) {
  const std::string a = dir("a"), b = dir("b");
  file("a/Plain/gtk-3.0/gtk.css");
  file("b/Later/gtk-3.24/gtk.css");  // found in the second directory
  file("a/OnlyGtk2/gtk-2.0/gtkrc");
  dir("a/NoCss/gtk-3.0");
  dir("a/CssIsAFolder/gtk-3.0/gtk.css");
  file("a/WrongPrefix/gtk-30/gtk.css");
  file("a/Linked/gtk-3.0/real.css");
  fs::create_symlink("real.css", root_ / "a/Linked/gtk-3.0/gtk.css");
  dir("a/Dangling/gtk-3.0");
  fs::create_symlink("nowhere.css", root_ / "a/Dangling/gtk-3.0/gtk.css");
  file("a/NotADir");  // a file where a theme folder would be

  const std::vector<std::string> dirs = {a, (root_ / "missing").string(), b};
  struct Case {
    const char* name;
    bool installed;
  } cases[] = {
      {"Plain", true},        {"Later", true},  {"OnlyGtk2", false}, {"NoCss", false},   {"CssIsAFolder", false},
      {"WrongPrefix", false}, {"Linked", true}, {"Dangling", false}, {"NotADir", false}, {"Absent", false},
  };
  for (const auto& c : cases) EXPECT_EQ(shell::theme_in_directories(c.name, dirs), c.installed) << c.name;
}

TEST(DarkThemeRepair, OnlyAnUninstalledDarkNameWithAnInstalledBase) {
  // is_installed is passed in as a predicate, so the repair is tested without any theme
  // directories.
  const std::set<std::string> installed = {"Arc", "Nordic-dark", "Mint-Y"};
  auto is_installed = [&](const std::string& n) { return installed.count(n) > 0; };
  struct Case {
    const char* name;
    std::optional<std::string> base;
  } cases[] = {
      {"Arc-dark", "Arc"},
      {"Arc-Dark", "Arc"},
      {"Arc-DARK", std::nullopt},          // only the two spellings
      {"Nordic-dark", std::nullopt},       // installed itself
      {"Arc", std::nullopt},               // installed, nothing to do
      {"Mint-Y-dark-dark", std::nullopt},  // one suffix only: "Mint-Y-dark" is not installed
      {"-dark", std::nullopt},             // empty base
      {"Missing-dark", std::nullopt},      // base not installed either
      {"Arcdark", std::nullopt},
  };
  // Repair only applies to an uninstalled name ending in "-dark" or "-Dark". Exactly one suffix is
  // removed, and the base must be non-empty and installed; for example, "Arc-dark" gives "Arc".
  for (const auto& c : cases) EXPECT_EQ(shell::dark_theme_repair(c.name, is_installed), c.base) << c.name;
}

// ---- tray menu -------------------------------------------------------------

TEST(TrayMenu, ItemsAndTextsByLanguage) {
  // Joins each id and label as "id=label", so order, ids and texts are compared together.
  auto labels = [](const shell::TrayMenu& m) {
    std::vector<std::string> out;
    for (const auto& i : m.items) out.push_back(i.id + "=" + i.label);
    return out;
  };
  using V = std::vector<std::string>;
  // With true as the second argument, the menu starts with the new-window item; with false that
  // item is absent and the other three keep their order.
  EXPECT_EQ(labels(tray_menu(UiLanguage::English, true)),
            (V{"tray_new_window=New Window", "hide_app=Hide", "show_app=Show", "quit=Quit"}));
  EXPECT_EQ(labels(tray_menu(UiLanguage::English, false)), (V{"hide_app=Hide", "show_app=Show", "quit=Quit"}));
  EXPECT_EQ(labels(tray_menu(UiLanguage::SimplifiedChinese, true)),
            (V{"tray_new_window=新建窗口", "hide_app=隐藏", "show_app=显示", "quit=退出"}));
  EXPECT_EQ(labels(tray_menu(UiLanguage::TraditionalChinese, true)),
            (V{"tray_new_window=新增視窗", "hide_app=隱藏", "show_app=顯示", "quit=結束"}));
  // Every item is enabled and none is a separator.
  for (const auto& item : tray_menu(UiLanguage::English, true).items) {
    EXPECT_TRUE(item.enabled);
    EXPECT_FALSE(item.separator);
  }
}

// ---- desktop id ------------------------------------------------------------

TEST(DesktopId, FromTheDesktopEntryTemplate) {
  // desktop_id takes the file name of deb's desktopTemplate, or rpm's when deb has none, and drops
  // ".desktop". A name without that suffix, an empty stem or a name with a space falls back to the
  // identifier.
  struct Case {
    const char* bundle;
    const char* id;
  } cases[] = {
      {R"({"linux": {"deb": {"desktopTemplate": "assets/com.zorv.quarn.desktop"}}})", "com.zorv.quarn"},
      {R"({"linux": {"rpm": {"desktopTemplate": "x/org.example.App.desktop"}}})", "org.example.App"},
      {R"({"linux": {"deb": {}, "rpm": {"desktopTemplate": "b.desktop"}}})", "b"},
      {R"({"linux": {"deb": {"desktopTemplate": "template.txt"}}})", "com.example.fallback"},
      {R"({"linux": {"deb": {"desktopTemplate": ".desktop"}}})", "com.example.fallback"},
      {R"({"linux": {"deb": {"desktopTemplate": "we ird.desktop"}}})", "com.example.fallback"},
      {R"({})", "com.example.fallback"},
  };
  for (const auto& c : cases) {
    // Each bundle is placed in a document whose identifier, com.example.fallback, is the fallback
    // id.
    auto cfg = parse_shell_config(std::string(R"({"identifier": "com.example.fallback", "bundle": )") + c.bundle + "}");
    ASSERT_TRUE(cfg) << c.bundle;
    EXPECT_EQ(desktop_id(*cfg), c.id) << c.bundle;
  }
}

TEST(DesktopId, TheShippedDocumentNamesTheInstalledEntry) {
  // The launcher badge names application://<id>.desktop: the entry that the
  // package installs must carry the same name.
  EXPECT_EQ(desktop_id(load_shell_config()), "com.zorv.quarn");
  // assemble_app_context with an empty argument yields the same id as load_shell_config.
  EXPECT_EQ(desktop_id(assemble_app_context({}).config), "com.zorv.quarn");
}

}  // namespace
}  // namespace zorv
