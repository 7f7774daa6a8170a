/*
 * Tests for setting WebKit display variables from the session and engine version, and for the text
 * helpers behind that. Each table case seeds a FakeEnv map and calls configure_display_environment
 * with a major and minor version. It then compares the whole map with `before` overlaid by
 * `added`, minus `removed`. Further tests cover UTF-8 validation, trimming of Unicode white space,
 * blank checks, off words, niri detection and the ProcessEnv adaptor over the real process
 * environment.
 */
#include "core/display_env.hpp"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

namespace zorv {
namespace {

using Vars = std::map<std::string, std::string>;

// In-memory EnvAccess over a map, so table cases never touch the process environment. `vars` is
// public so the test can compare the whole map afterwards, which catches any variable set or
// removed beyond the expected ones.
class FakeEnv final : public EnvAccess {
 public:
  explicit FakeEnv(Vars vars) : vars(std::move(vars)) {}
  // Returns nullopt only for an absent name. An empty value comes back as an empty string, which
  // the new_engine_user_dmabuf_empty_is_present case relies on.
  std::optional<std::string> get(const char* name) const override {
    const auto it = vars.find(name);
    if (it == vars.end()) return std::nullopt;
    return it->second;
  }
  // Overwrites any existing value, so a case can expect a user's blank GDK_BACKEND to be replaced.
  void set(const char* name, const char* value) override { vars[name] = value; }
  void unset(const char* name) override { vars.erase(name); }
  Vars vars;
};

// The variable names the expectations use, so a typo shows up as a compile error rather than a
// silent mismatch.
constexpr const char* kDmabuf = "WEBKIT_DISABLE_DMABUF_RENDERER";
constexpr const char* kCompositing = "WEBKIT_DISABLE_COMPOSITING_MODE";
constexpr const char* kShm = "WEBKIT_DMABUF_RENDERER_FORCE_SHM";
constexpr const char* kSafe = "ZORV_LINUX_WEBKIT_SAFE_MODE";

// One table row: the starting environment, the engine version passed as major and minor, and the
// expected changes.
struct EnvCase {
  const char* name;
  Vars before;
  int major;
  int minor;
  Vars added;                             // variables expected on top of `before` (overwrites included)
  std::vector<std::string> removed = {};  // variables expected gone
};

// Takes `base` by value and overlays `extra`, with keys in `extra` winning. For example,
// with(kX11, {{kSafe, "1"}}) yields DISPLAY=":0" plus kSafe="1".
Vars with(Vars base, const Vars& extra) {
  for (const auto& [k, v] : extra) base[k] = v;
  return base;
}

// Session fixtures: kXWayland carries both display variables, and kWaylandBackend is the backend
// value expected on a plain Wayland session.
const Vars kX11 = {{"DISPLAY", ":0"}};
const Vars kWayland = {{"WAYLAND_DISPLAY", "wayland-0"}};
const Vars kXWayland = {{"WAYLAND_DISPLAY", "wayland-0"}, {"DISPLAY", ":0"}};
const Vars kWaylandBackend = {{"GDK_BACKEND", "wayland"}};

// Read as a table: wayland_old_engine starts with WAYLAND_DISPLAY alone at 2.50 and expects
// GDK_BACKEND=wayland plus kDmabuf and kCompositing set to "1". The engine_* rows pin the version
// boundary: 2.52 and 3.0 act as new, while 2.51 and 1.99 act as old.
std::vector<EnvCase> env_cases() {
  return {
      // Session and engine outcomes for users who set no WebKit variable.
      {"x11_old_engine", kX11, 2, 50, {{kDmabuf, "1"}}},
      {"x11_new_engine", kX11, 2, 52, {{kShm, "1"}}},
      {"wayland_new_engine", kWayland, 2, 52, with(kWaylandBackend, {{kShm, "1"}})},
      {"wayland_old_engine", kWayland, 2, 50, with(kWaylandBackend, {{kDmabuf, "1"}, {kCompositing, "1"}})},
      {"xwayland_old_engine_keeps_backend", kXWayland, 2, 50, {{kDmabuf, "1"}, {kCompositing, "1"}}},
      {"wayland_backend_x11_old_engine", with(kWayland, {{"GDK_BACKEND", "x11"}}), 2, 50, {{kDmabuf, "1"}}},
      {"niri_by_socket", with(kWayland, {{"NIRI_SOCKET", "/run/niri.sock"}}), 2, 50, kWaylandBackend},
      {"niri_by_socket_new_engine", with(kWayland, {{"NIRI_SOCKET", "/run/niri.sock"}}), 2, 52, kWaylandBackend},
      {"niri_by_desktop_session", with(kWayland, {{"DESKTOP_SESSION", "niri"}}), 2, 50, kWaylandBackend},
      {"niri_by_session_desktop", with(kXWayland, {{"XDG_SESSION_DESKTOP", "NiRi"}}), 2, 50, {}},
      {"no_display_at_all", {}, 2, 50, {{kDmabuf, "1"}}},
      {"safe_mode_on_x11_new_engine", with(kX11, {{kSafe, "1"}}), 2, 52, {{kDmabuf, "1"}, {kCompositing, "1"}}},
      {"safe_mode_on_overrides_niri", with(kWayland, {{kSafe, "yes"}, {"NIRI_SOCKET", "s"}}), 2, 52,
       with(kWaylandBackend, {{kDmabuf, "1"}, {kCompositing, "1"}})},
      {"safe_mode_on_keeps_user_values", with(kX11, {{kSafe, "on"}, {kDmabuf, "0"}}), 2, 50, {{kCompositing, "1"}}},
      {"safe_mode_off_removes_both",
       with(kX11, {{kSafe, "off"}, {kDmabuf, "1"}, {kCompositing, "1"}, {kShm, "1"}}),
       2,
       52,
       {},
       {kDmabuf, kCompositing}},
      {"safe_mode_off_wayland_still_sets_backend", with(kWayland, {{kSafe, "0"}}), 2, 50, kWaylandBackend},

      // Edge cases.
      {"blank_backend_overwritten", with(kWayland, {{"GDK_BACKEND", " \t "}}), 2, 52,
       with(kWaylandBackend, {{kShm, "1"}})},
      {"unicode_blank_backend_overwritten", with(kWayland, {{"GDK_BACKEND", "\u3000\u00a0"}}), 2, 52,
       with(kWaylandBackend, {{kShm, "1"}})},
      {"blank_display_counts_as_absent", with(kWayland, {{"DISPLAY", " "}}), 2, 52,
       with(kWaylandBackend, {{kShm, "1"}})},
      {"blank_wayland_display", {{"WAYLAND_DISPLAY", "\u2003"}}, 2, 50, {{kDmabuf, "1"}}},
      {"safe_mode_native_capitals_spaced",
       with(kX11, {{kSafe, "  NATIVE  "}, {kDmabuf, "x"}, {kCompositing, "y"}, {kShm, "z"}}),
       2,
       52,
       {},
       {kDmabuf, kCompositing}},
      {"safe_mode_white_space_only", with(kX11, {{kSafe, " \t"}}), 2, 50, {{kDmabuf, "1"}}},
      {"safe_mode_unicode_white_space_only", with(kWayland, {{kSafe, "\u00a0\u3000\u2028"}}), 2, 50,
       with(kWaylandBackend, {{kDmabuf, "1"}, {kCompositing, "1"}})},
      {"safe_mode_not_utf8_counts_unset", with(kX11, {{kSafe, "\xff"}}), 2, 52, {{kShm, "1"}}},
      {"safe_mode_off_word_not_utf8", with(kX11, {{kSafe, "off\xff"}, {kDmabuf, "1"}}), 2, 50, {}},
      {"desktop_list_second_piece", with(kWayland, {{"XDG_CURRENT_DESKTOP", "GNOME:NIRI"}}), 2, 50, kWaylandBackend},
      {"desktop_partial_name_not_niri", with(kWayland, {{"XDG_CURRENT_DESKTOP", "niri-session"}}), 2, 50,
       with(kWaylandBackend, {{kDmabuf, "1"}, {kCompositing, "1"}})},
      {"desktop_tab_not_split", with(kWayland, {{"XDG_CURRENT_DESKTOP", "niri\t"}}), 2, 50,
       with(kWaylandBackend, {{kDmabuf, "1"}, {kCompositing, "1"}})},
      {"desktop_leading_space_splits", with(kWayland, {{"XDG_CURRENT_DESKTOP", " niri"}}), 2, 50, kWaylandBackend},
      {"desktop_semicolon_comma", with(kWayland, {{"XDG_SESSION_DESKTOP", "a;b,niri"}}), 2, 50, kWaylandBackend},
      {"desktop_not_utf8_ignored", with(kWayland, {{"XDG_CURRENT_DESKTOP", "niri:\xff"}}), 2, 50,
       with(kWaylandBackend, {{kDmabuf, "1"}, {kCompositing, "1"}})},
      {"blank_niri_socket_not_niri", with(kWayland, {{"NIRI_SOCKET", "  "}}), 2, 50,
       with(kWaylandBackend, {{kDmabuf, "1"}, {kCompositing, "1"}})},
      {"backend_x11_capitals_spaced", with(kWayland, {{"GDK_BACKEND", "  X11 "}}), 2, 50, {{kDmabuf, "1"}}},
      {"backend_x11_unicode_spaced", with(kWayland, {{"GDK_BACKEND", "\u205fx11\u0085"}}), 2, 50, {{kDmabuf, "1"}}},
      {"backend_x11_list_not_x11",
       with(kWayland, {{"GDK_BACKEND", "x11,wayland"}}),
       2,
       50,
       {{kDmabuf, "1"}, {kCompositing, "1"}}},
      {"new_engine_user_compositing_set", with(kWayland, {{kCompositing, "0"}}), 2, 52,
       with(kWaylandBackend, {{kDmabuf, "1"}})},
      {"new_engine_user_dmabuf_empty_is_present", with(kWayland, {{kDmabuf, ""}}), 2, 52,
       with(kWaylandBackend, {{kCompositing, "1"}})},
      {"new_engine_user_dmabuf_not_utf8_is_present", with(kX11, {{kDmabuf, "\xfe"}}), 2, 52, {}},
      {"engine_3_0_is_new", kX11, 3, 0, {{kShm, "1"}}},
      {"engine_2_51_is_old", kX11, 2, 51, {{kDmabuf, "1"}}},
      {"engine_1_99_is_old", kX11, 1, 99, {{kDmabuf, "1"}}},
      {"force_shm_present_sets_nothing", with(kX11, {{kShm, "0"}}), 2, 52, {}},
      {"force_shm_present_old_engine", with(kX11, {{kShm, "0"}}), 2, 50, {{kDmabuf, "1"}}},
  };
}

// Parameterized over EnvCase, so each row runs and reports as a separate test.
class DisplayEnvCases : public ::testing::TestWithParam<EnvCase> {};

TEST_P(DisplayEnvCases, ResultingEnvironment) {
  const EnvCase& c = GetParam();
  FakeEnv env(c.before);
  configure_display_environment(env, c.major, c.minor);
  // Builds the expectation independently of the code under test. In safe_mode_off_removes_both,
  // `before` holds kShm, kDmabuf and kCompositing, and `removed` drops two of them, so kShm must
  // survive untouched.
  Vars expected = with(c.before, c.added);
  for (const auto& name : c.removed) expected.erase(name);
  // Whole-map equality, so an unexpected extra or missing variable fails just like a wrong value.
  EXPECT_EQ(env.vars, expected);
}

// Uses each case's name as the test name; googletest requires these to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(DisplayEnv, DisplayEnvCases, ::testing::ValuesIn(env_cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Strict UTF-8: empty is valid, while truncated, overlong, surrogate, above-U+10FFFF, lone
// continuation and bad continuation bytes are all rejected.
TEST(DisplayEnvUtf8, Validation) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain", true},
      {"\xc3\xa9", true},          // é
      {"\xe4\xb8\xad", true},      // 中
      {"\xf0\x9f\x98\x80", true},  // U+1F600
      {"\xf4\x8f\xbf\xbf", true},  // U+10FFFF
      {"\xff", false},
      {"\xc3", false},              // truncated
      {"\xe4\xb8", false},          // truncated
      {"\xc0\xaf", false},          // overlong '/'
      {"\xe0\x80\xaf", false},      // overlong
      {"\xf0\x80\x80\xaf", false},  // overlong
      {"\xed\xa0\x80", false},      // surrogate U+D800
      {"\xf4\x90\x80\x80", false},  // above U+10FFFF
      {"\x80", false},              // lone continuation
      {"a\xc3(", false},            // bad continuation
  };
  // PrintToString escapes the bytes, so a failure shows which input it was.
  for (const auto& c : cases) EXPECT_EQ(is_valid_utf8(c.bytes), c.valid) << testing::PrintToString(c.bytes);
}

// Trimming removes White_Space characters, including multi-byte ones such as U+3000, from both
// ends only. The inner space in "x y" stays, and zero-width characters count as text.
TEST(DisplayEnvTrim, UnicodeWhiteSpace) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"", ""},
      {" \t\n\v\f\r", ""},
      {"\u0085x\u00a0", "x"},
      {"\u1680\u2000\u200a x y\u2028\u2029\u202f\u205f\u3000", "x y"},
      {"\u200bx\u200b", "\u200bx\u200b"},  // zero width space is not White_Space
      {"\u180ex", "\u180ex"},              // neither is the Mongolian vowel separator
      {"\u00e9 ", "\u00e9"},               // a multi-byte character at the end stays whole
      {" \u4e2d", "\u4e2d"},
  };
  for (const auto& c : cases) EXPECT_EQ(trim_white_space(c.in), c.out) << testing::PrintToString(c.in);
}

// A truncated multi-byte sequence at either end must not make trimming step past the string or
// swallow the broken bytes.
TEST(DisplayEnvTrim, CutOffSequencesStayInsideTheText) {
  // Not valid UTF-8: a lead byte of a three-byte sequence with one byte
  // missing, after or before white space.
  const std::string after_space = std::string(" \xE0\xA0");
  const std::string before_space = std::string("\xE0\xA0 ");
  // After the space the outcome is left open; only the result must not grow beyond the input.
  EXPECT_LE(trim_white_space(after_space).size(), after_space.size());
  // The trailing space goes, but the broken lead bytes before it stay.
  EXPECT_EQ(trim_white_space(before_space), std::string("\xE0\xA0"));
  EXPECT_EQ(trim_white_space(std::string("\xE0")), std::string("\xE0"));
}

// Blank means absent, empty, or white space only. " 0 " is non-blank because only blankness is
// checked here, not meaning.
TEST(DisplayEnvTests, IsNonBlank) {
  EXPECT_FALSE(is_non_blank(std::nullopt));
  EXPECT_FALSE(is_non_blank(std::string("")));
  EXPECT_FALSE(is_non_blank(std::string(" \u3000\r\n")));
  EXPECT_TRUE(is_non_blank(std::string(" 0 ")));
}

// Off words match after trimming Unicode white space and ignoring case, and only as the whole
// value. That is why "nope", "00", "off," and "n o" do not mean off, and empty means not off.
TEST(DisplayEnvTests, ValueMeansOff) {
  for (const char* off : {"0", "false", "off", "no", "native", "disabled", " FALSE\t", "\u00a0Off\u3000", "DiSaBlEd"}) {
    EXPECT_TRUE(env_value_means_off(off)) << off;
  }
  for (const char* on : {"", " ", "1", "true", "yes", "nope", "n o", "off,", "00", "n\u00f6"}) {
    EXPECT_FALSE(env_value_means_off(on)) << on;
  }
}

// A non-blank socket alone marks niri. Otherwise a name is split into pieces, and one piece must
// equal niri in any case. Splits happen at ':', ';', ',' and a plain space but not at a tab, so "
// niri" matches while "niri\t" and "niri-session" do not.
TEST(DisplayEnvTests, NiriSession) {
  using Names = std::array<std::optional<std::string>, 3>;
  struct Case {
    std::optional<std::string> socket;
    Names names;
    bool niri;
  };
  const std::optional<std::string> none;
  const Case cases[] = {
      {none, {none, none, none}, false},
      {std::string("/x"), {none, none, none}, true},
      {std::string(" "), {none, none, none}, false},
      {none, {std::string("GNOME:NIRI"), none, none}, true},
      {none, {none, none, std::string("niri")}, true},
      {none, {std::string("niri-session"), std::string("gnome"), none}, false},
      {none, {std::string("niri\t"), none, none}, false},
      {none, {std::string(" niri"), none, none}, true},
      {none, {std::string("::niri"), none, none}, true},
      {none, {std::string("x,niri;"), none, none}, true},
      {none, {std::string(""), std::string(""), std::string("")}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(is_niri_session(c.socket, c.names), c.niri)
        << testing::PrintToString(c.socket) << " " << testing::PrintToString(c.names[0]);
  }
}

// Runs against the real process environment under a dedicated name, unset first so leftover state
// from an earlier run does not matter.
TEST(DisplayEnvTests, ProcessEnvAdaptor) {
  ProcessEnv env;
  const char* name = "ZORV_DISPLAY_ENV_TEST_VARIABLE";
  env.unset(name);
  EXPECT_EQ(env.get(name), std::nullopt);
  env.set(name, "a");
  // A later set overwrites, and get hands back raw bytes even when they are not UTF-8.
  env.set(name, "\xff");
  EXPECT_EQ(env.get(name), std::optional<std::string>("\xff"));
  // read_env_text treats a non-UTF-8 value as absent, which is how safe_mode_not_utf8_counts_unset
  // behaves in the table.
  EXPECT_EQ(read_env_text(env, name), std::nullopt);
  // An empty value stays distinct from an unset one.
  env.set(name, "");
  EXPECT_EQ(env.get(name), std::optional<std::string>(""));
  env.unset(name);
  EXPECT_EQ(env.get(name), std::nullopt);
}

}  // namespace
}  // namespace zorv
