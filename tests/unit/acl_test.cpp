// Tests of the access-control tables: the manifests, the resolution of the
// embedded capability into grants, and the check of page calls.
#include "core/acl/acl.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "core/acl/authority.hpp"
#include "core/acl/manifests.hpp"
#include "core/context/embedded.hpp"

namespace zorv::acl {
namespace {

// The compiled allowed keys, in byte order.
const std::vector<std::string> kAllowedKeys = {
    "clear_dock_badge",
    "close_notification",
    "download_file",
    "increment_dock_badge",
    "plugin:notification|batch",
    "plugin:notification|cancel",
    "plugin:notification|check_permissions",
    "plugin:notification|create_channel",
    "plugin:notification|delete_channel",
    "plugin:notification|get_active",
    "plugin:notification|get_pending",
    "plugin:notification|is_permission_granted",
    "plugin:notification|list_channels",
    "plugin:notification|notify",
    "plugin:notification|permission_state",
    "plugin:notification|register_action_types",
    "plugin:notification|register_listener",
    "plugin:notification|remove_active",
    "plugin:notification|remove_listener",
    "plugin:notification|request_permission",
    "plugin:notification|show",
    "plugin:path|basename",
    "plugin:path|dirname",
    "plugin:path|extname",
    "plugin:path|is_absolute",
    "plugin:path|join",
    "plugin:path|normalize",
    "plugin:path|resolve",
    "plugin:path|resolve_directory",
    "plugin:shell|open",
    "plugin:webview|internal_toggle_devtools",
    "plugin:webview|print",
    "plugin:window|close",
    "plugin:window|is_fullscreen",
    "plugin:window|maximize",
    "plugin:window|minimize",
    "plugin:window|set_fullscreen",
    "plugin:window|set_resizable",
    "plugin:window|start_dragging",
    "plugin:window|theme",
    "plugin:window|toggle_maximize",
    "quit_app",
    "reveal_download",
    "send_notification",
    "set_dock_badge",
    "set_dock_badge_label",
    "set_title_bar_color",
    "set_zoom",
    "update_theme_mode",
    "webview_navigate",
};

// The five keys that the embedded capability grants twice, so each holds two equal grants; the
// fifty keys with these five doubled give the fifty-five grants that AclCompiled counts.
const std::vector<std::string> kDoubledKeys = {
    "plugin:notification|get_active",
    "plugin:notification|is_permission_granted",
    "plugin:notification|notify",
    "plugin:notification|register_action_types",
    "plugin:notification|register_listener",
};

// An Origin whose first field is true stands for the application's own content, here under its own
// scheme.
const Origin kLocal{true, "zorv://localhost/index.html"};
const Origin kService{false, "https://app.example.com/inbox?x=1#top"};

// If the compiled tables fail to load, this records a test failure and returns an empty Authority,
// so the test goes on and fails at its checks instead of reading an error as a value.
std::shared_ptr<Authority> compiled() {
  auto authority = Authority::compiled();
  EXPECT_TRUE(authority.ok()) << (authority.ok() ? "" : authority.error().message);
  return authority.ok() ? *authority : std::make_shared<Authority>();
}

// Sums the grants under every key, unlike the map's size, which counts keys only.
std::size_t grant_count(const GrantMap& map) {
  std::size_t n = 0;
  for (const auto& [key, grants] : map) n += grants.size();
  return n;
}

// Keeps the map's iteration order, so comparing the result with the byte-ordered kAllowedKeys
// checks both which keys exist and the order they come in.
std::vector<std::string> keys_of(const GrantMap& map) {
  std::vector<std::string> keys;
  for (const auto& [key, grants] : map) keys.push_back(key);
  return keys;
}

// The embedded capability, made remote-only for `urls`.
Capability remote_copy(std::vector<std::string> urls) {
  // Starts from the embedded document, so the copy has the same thirty-two permissions and
  // web-view patterns but admits only remote pages matching `urls`; it also gets its own
  // identifier.
  auto cap = parse_capability(embedded::capability_json());
  EXPECT_TRUE(cap.ok());
  cap->identifier = "remote-test";
  cap->local = false;
  cap->remote = RemoteUrls{std::move(urls)};
  return *cap;
}

// A bare capability for the "zorv" web view alone. `local` keeps its default, which the resolution
// tests show gives a local grant. The identifier "test" is what UnknownNamesAreErrors expects
// every error message to quote.
Capability capability(std::vector<std::string> permissions) {
  Capability cap;
  cap.identifier = "test";
  cap.webviews = {"zorv"};
  cap.permissions = std::move(permissions);
  return cap;
}

// ---------------------------------------------------------------------------
// Manifests

TEST(AclManifests, AppManifestHasAllowAndDenyPerPageCommand) {
  // Thirteen page commands, each with an allow- and a deny- permission, twenty-six ids in byte
  // order. The manifest's permission map must iterate in exactly this order.
  const std::vector<std::string> ids = {
      "allow-clear-dock-badge",
      "allow-close-notification",
      "allow-download-file",
      "allow-increment-dock-badge",
      "allow-quit-app",
      "allow-reveal-download",
      "allow-send-notification",
      "allow-set-dock-badge",
      "allow-set-dock-badge-label",
      "allow-set-title-bar-color",
      "allow-set-zoom",
      "allow-update-theme-mode",
      "allow-webview-navigate",
      "deny-clear-dock-badge",
      "deny-close-notification",
      "deny-download-file",
      "deny-increment-dock-badge",
      "deny-quit-app",
      "deny-reveal-download",
      "deny-send-notification",
      "deny-set-dock-badge",
      "deny-set-dock-badge-label",
      "deny-set-title-bar-color",
      "deny-set-zoom",
      "deny-update-theme-mode",
      "deny-webview-navigate",
  };
  // The application's manifest has no default set, which is why a bare "default" permission fails
  // in UnknownNamesAreErrors.
  Manifest m = app_manifest();
  EXPECT_EQ(m.key, "__app-acl__");
  EXPECT_FALSE(m.default_set.has_value());
  std::vector<std::string> got;
  for (const auto& [id, p] : m.permissions) got.push_back(id);
  EXPECT_EQ(got, ids);

  // Ids use dashes, while the allow and deny lists hold the command names with underscores.
  const Permission& allow = m.permissions.at("allow-set-dock-badge-label");
  EXPECT_EQ(allow.allow, std::vector<std::string>{"set_dock_badge_label"});
  EXPECT_TRUE(allow.deny.empty());
  const Permission& deny = m.permissions.at("deny-set-title-bar-color");
  EXPECT_TRUE(deny.allow.empty());
  EXPECT_EQ(deny.deny, std::vector<std::string>{"set_title_bar_color"});
}

TEST(AclManifests, ShellManifestsCarryTheirKeysAndDefaultSets) {
  Manifests all = builtin_manifests();
  // "__app-acl__" comes first because '_' (0x5F) sorts before every lowercase letter.
  EXPECT_EQ(all.size(), 18u);  // the application's and seventeen of the shell
  EXPECT_EQ(all.begin()->first, "__app-acl__");

  const Manifest& notification = all.at("notification");
  ASSERT_TRUE(notification.default_set);
  EXPECT_EQ(notification.default_set->identifier, "default");
  EXPECT_EQ(notification.default_set->description, "");
  // The default set keeps the order in which it lists its permissions; it is not sorted like the
  // map.
  EXPECT_EQ(notification.default_set->permissions,
            (std::vector<std::string>{"allow-is-permission-granted", "allow-request-permission", "allow-notify",
                                      "allow-register-action-types", "allow-register-listener", "allow-remove-listener",
                                      "allow-cancel", "allow-get-pending", "allow-remove-active", "allow-get-active",
                                      "allow-check-permissions", "allow-show", "allow-batch", "allow-list-channels",
                                      "allow-delete-channel", "allow-create-channel", "allow-permission-state"}));
  const Manifest& path = all.at("core:path");
  ASSERT_TRUE(path.default_set);
  EXPECT_EQ(path.default_set->permissions,
            (std::vector<std::string>{"allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join",
                                      "allow-dirname", "allow-extname", "allow-basename", "allow-is-absolute"}));

  // Commands that exist but that no capability grants.
  for (auto [key, id, command] :
       {std::tuple{"core:window", "allow-hide", "hide"}, std::tuple{"core:window", "allow-show", "show"},
        std::tuple{"core:window", "allow-set-title", "set_title"}, std::tuple{"opener", "allow-open-url", "open_url"},
        std::tuple{"shell", "deny-open", ""}}) {
    // Each tuple is manifest key, permission id and the command it allows. An empty command, as
    // for "shell"'s deny-open, skips the allow check, because that permission only denies.
    SCOPED_TRACE(std::string(key) + " " + id);
    const auto& perms = all.at(key).permissions;
    ASSERT_TRUE(perms.contains(id));
    // Tests the first character, so only a non-empty command name is compared.
    if (*command) {
      EXPECT_EQ(perms.at(id).allow, std::vector<std::string>{command});
    }
  }
  EXPECT_EQ(all.at("shell").permissions.at("deny-open").deny, std::vector<std::string>{"open"});
}

// Commands of "__app-acl__" keep their bare name. Every other manifest gives "plugin:" plus its
// name with a leading "core:" dropped, so "core:window" becomes "plugin:window|close". The bare
// "core" has no colon to drop and stays, giving "plugin:core|ping".
TEST(AclManifests, CommandKey) {
  struct Case {
    const char* manifest;
    const char* command;
    const char* key;
  } cases[] = {
      {"__app-acl__", "download_file", "download_file"},
      {"shell", "open", "plugin:shell|open"},
      {"core:window", "close", "plugin:window|close"},
      {"core:path", "resolve_directory", "plugin:path|resolve_directory"},
      {"notification", "notify", "plugin:notification|notify"},
      {"core", "ping", "plugin:core|ping"},
      {"window-state", "filename", "plugin:window-state|filename"},
  };
  for (const Case& c : cases) EXPECT_EQ(command_key(c.manifest, c.command), c.key) << c.manifest;
}

// ---------------------------------------------------------------------------
// The capability document

TEST(AclCapability, ReadsTheEmbeddedDocument) {
  // Pins the parsed document: it is local with no remote URLs, has no window patterns, has
  // thirty-two permissions and names no platforms.
  auto cap = parse_capability(embedded::capability_json());
  ASSERT_TRUE(cap.ok()) << cap.error().message;
  EXPECT_EQ(cap->identifier, "zorv-capability");
  EXPECT_EQ(cap->description, "Capability for the zorv app.");
  EXPECT_TRUE(cap->local);
  EXPECT_FALSE(cap->remote.has_value());
  EXPECT_TRUE(cap->windows.empty());
  EXPECT_EQ(cap->webviews, (std::vector<std::string>{"zorv", "zorv-*"}));
  ASSERT_EQ(cap->permissions.size(), 32u);
  EXPECT_EQ(cap->permissions.front(), "allow-download-file");
  EXPECT_EQ(cap->permissions[13], "shell:allow-open");
  EXPECT_EQ(cap->permissions.back(), "core:path:default");
  EXPECT_FALSE(cap->platforms.has_value());
}

// The text itself, as it is stored: 1,277 bytes, the web-view labels on one
// line and each permission on a line of its own.
TEST(AclCapability, EmbeddedTextIsTheDocumentAsGiven) {
  // The exact byte length plus a fixed head and tail, trailing newline included, so any change to
  // the stored text shows up here; on failure the first 200 bytes are printed.
  const std::string_view text = embedded::capability_json();
  EXPECT_EQ(text.size(), 1277u);
  EXPECT_TRUE(
      text.starts_with("{\n  \"$schema\": \"../gen/schemas/desktop-schema.json\",\n"
                       "  \"identifier\": \"zorv-capability\",\n"
                       "  \"description\": \"Capability for the zorv app.\",\n"
                       "  \"webviews\": [\"zorv\", \"zorv-*\"],\n"
                       "  \"permissions\": [\n    \"allow-download-file\",\n"))
      << text.substr(0, 200);
  EXPECT_TRUE(text.ends_with("    \"core:path:default\"\n  ]\n}\n"));
}

// Every optional field is read, and an unknown member such as "extra" is skipped without an error.
TEST(AclCapability, ReadsEveryField) {
  auto cap = parse_capability(R"({"identifier": "x", "local": false, "remote": {"urls": ["https://a.test/*"]},
      "windows": ["main"], "webviews": [], "permissions": ["allow-set-zoom"], "platforms": ["linux"],
      "extra": {"ignored": true}})");
  ASSERT_TRUE(cap.ok()) << cap.error().message;
  EXPECT_FALSE(cap->local);
  ASSERT_TRUE(cap->remote);
  EXPECT_EQ(cap->remote->urls, std::vector<std::string>{"https://a.test/*"});
  EXPECT_EQ(cap->windows, std::vector<std::string>{"main"});
  EXPECT_EQ(cap->platforms, std::vector<std::string>{"linux"});
}

TEST(AclCapability, RefusesMalformedDocuments) {
  using namespace std::string_literals;
  struct Case {
    std::string text;
    const char* message_part;
  } cases[] = {
      {R"({"identifier": "x", "permissions": [)", "parse error"},
      {R"({"identifier": "x", "permissions": []})" + "\0 garbage [[["s, "unexpected NUL byte"},
      {R"({"identifier": "x", "permissions": []})" + "\0"s, "unexpected NUL byte"},
      {"{\"identifier\": \"x\0\", \"permissions\": []}"s, "control character U+0000 (NUL) must be escaped"},
      {R"(["x"])", "expected a JSON object"},
      {R"({"permissions": []})", "`identifier`"},
      {R"({"identifier": "x"})", "`permissions`"},
      {R"({"identifier": "x", "permissions": ["a", 3]})", "`permissions` must be an array of strings"},
      {R"({"identifier": "x", "permissions": [], "local": "yes"})", "`local` must be a boolean"},
      {R"({"identifier": "x", "permissions": [], "remote": {}})", "`remote.urls`"},
      {R"({"identifier": "x", "permissions": [], "webviews": "zorv"})", "`webviews`"},
  };
  for (const Case& c : cases) {
    auto cap = parse_capability(c.text);
    // Each text must be refused, with a message that contains the expected fragment rather than
    // matching it whole.
    ASSERT_FALSE(cap.ok()) << testing::PrintToString(c.text);
    EXPECT_NE(cap.error().message.find(c.message_part), std::string::npos) << cap.error().message;
  }
}

// ---------------------------------------------------------------------------
// Resolution

TEST(AclCompiled, FiftyKeysFiftyFiveGrantsNoDenied) {
  // The compiled authority holds only allows: its denied map is empty and its allowed keys are
  // exactly kAllowedKeys.
  ResolvedTables t = compiled()->tables();
  EXPECT_EQ(keys_of(t.allowed), kAllowedKeys);
  EXPECT_EQ(grant_count(t.allowed), 55u);
  EXPECT_TRUE(t.denied.empty());
  EXPECT_TRUE(t.app_acl);

  // Every grant is local, has no window patterns and carries both web-view patterns; the grants of
  // a doubled key are equal to each other.
  for (const auto& [key, grants] : t.allowed) {
    SCOPED_TRACE(key);
    bool doubled = std::find(kDoubledKeys.begin(), kDoubledKeys.end(), key) != kDoubledKeys.end();
    ASSERT_EQ(grants.size(), doubled ? 2u : 1u);
    for (const Grant& g : grants) {
      EXPECT_TRUE(g.local);
      EXPECT_TRUE(g.windows.empty());
      EXPECT_EQ(g.webviews, (std::vector<std::string>{"zorv", "zorv-*"}));
    }
    if (doubled) {
      EXPECT_EQ(grants[0], grants[1]);
    }
  }
}

TEST(AclResolve, LocalAndRemoteContextsGiveOneGrantEach) {
  // "core:window:allow-close" resolves to the key "plugin:window|close", which sorts before
  // "set_zoom" since 'p' < 's'.
  Capability cap = capability({"allow-set-zoom", "core:window:allow-close"});
  cap.windows = {"main"};
  cap.remote = RemoteUrls{{"https://a.test/*", "http://b.test:8080/*"}};
  auto t = resolve_capability(builtin_manifests(), cap);
  ASSERT_TRUE(t.ok()) << t.error().message;
  EXPECT_EQ(keys_of(t->allowed), (std::vector<std::string>{"plugin:window|close", "set_zoom"}));
  const auto& grants = t->allowed.at("set_zoom");
  // One local grant plus one per remote URL, in the order the URLs are given: 1 + 2 = 3. All three
  // copy the capability's window and web-view lists.
  ASSERT_EQ(grants.size(), 3u);
  EXPECT_TRUE(grants[0].local);
  EXPECT_FALSE(grants[1].local);
  EXPECT_EQ(grants[1].remote_pattern, "https://a.test/*");
  EXPECT_EQ(grants[2].remote_pattern, "http://b.test:8080/*");
  for (const Grant& g : grants) {
    EXPECT_EQ(g.windows, std::vector<std::string>{"main"});
    EXPECT_EQ(g.webviews, std::vector<std::string>{"zorv"});
  }

  // With neither local nor remote contexts, resolution still succeeds but yields no grants at all.
  cap.local = false;
  cap.remote.reset();
  auto none = resolve_capability(builtin_manifests(), cap);
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(grant_count(none->allowed), 0u);
}

TEST(AclResolve, DenyPermissionsFillTheDeniedMap) {
  // Deny permissions land only in the denied map, keyed like allows, and add nothing to the
  // allowed map.
  auto t = resolve_capability(builtin_manifests(), capability({"deny-download-file", "shell:deny-open"}));
  ASSERT_TRUE(t.ok());
  EXPECT_TRUE(t->allowed.empty());
  EXPECT_EQ(keys_of(t->denied), (std::vector<std::string>{"download_file", "plugin:shell|open"}));
}

TEST(AclResolve, CapabilityForAnotherPlatformResolvesToNothing) {
  Capability cap = capability({"allow-set-zoom"});
  // Only a capability whose platforms include "linux" yields grants; without it, resolution
  // succeeds but is empty.
  cap.platforms = std::vector<std::string>{"windows", "macOS"};
  auto t = resolve_capability(builtin_manifests(), cap);
  ASSERT_TRUE(t.ok());
  EXPECT_TRUE(t->allowed.empty());
  cap.platforms->push_back("linux");
  EXPECT_EQ(resolve_capability(builtin_manifests(), cap)->allowed.size(), 1u);
}

TEST(AclResolve, UnknownNamesAreErrors) {
  struct Case {
    const char* permission;
    const char* message_part;
  } cases[] = {
      {"allow-everything", "manifest `__app-acl__` has no permission `allow-everything`"},
      {"core:window:allow-fly", "manifest `core:window` has no permission `allow-fly`"},
      {"nosuch:allow-x", "unknown manifest `nosuch`"},
      {"window:allow-close", "unknown manifest `window`"},
      {"shell:default", "manifest `shell` has no default permission set"},
      {"default", "`__app-acl__`"},
  };
  for (const Case& c : cases) {
    // A valid "allow-set-zoom" comes first, so one bad permission fails the whole capability; each
    // message also names the capability by its identifier.
    auto t = resolve_capability(builtin_manifests(), capability({"allow-set-zoom", c.permission}));
    ASSERT_FALSE(t.ok()) << c.permission;
    EXPECT_NE(t.error().message.find(c.message_part), std::string::npos) << t.error().message;
    EXPECT_NE(t.error().message.find("`test`"), std::string::npos) << t.error().message;
  }
}

TEST(AclResolve, BadRemotePatternIsAnError) {
  Capability cap = capability({"allow-set-zoom"});
  // One pattern that is not an absolute URL fails resolution, and the message quotes the offending
  // pattern.
  cap.remote = RemoteUrls{{"https://a.test/*", "/relative/*"}};
  auto t = resolve_capability(builtin_manifests(), cap);
  ASSERT_FALSE(t.ok());
  EXPECT_NE(t.error().message.find("/relative/*"), std::string::npos) << t.error().message;
}

// ---------------------------------------------------------------------------
// The check

TEST(AclCheck, LocalContentInZorvWebViewsIsAdmittedForEveryKey) {
  auto authority = compiled();
  // "zorv" matches exactly; "zorv-*" matches "zorv-popup-3", "zorv-2" and even "zorv-", whose
  // suffix is empty.
  for (const char* label : {"zorv", "zorv-popup-3", "zorv-2", "zorv-"}) {
    for (const std::string& key : kAllowedKeys) {
      auto r = authority->check(key, label, label, kLocal);
      EXPECT_TRUE(r.ok()) << label << " " << key;
    }
  }
  // The window label plays no part for grants without window patterns.
  EXPECT_TRUE(authority->check("download_file", "anything", "zorv", kLocal).ok());
}

TEST(AclCheck, OtherWebViewLabelsAreRefusedEveryKey) {
  auto authority = compiled();
  // The match is case-sensitive ("Zorv"), needs the dash ("zorvx", "zorv2"), is anchored at the
  // start ("xzorv-1") and refuses an empty label.
  for (const char* label : {"main", "zorvx", "Zorv", "zorv2", "", "xzorv-1"}) {
    for (const std::string& key : kAllowedKeys)
      EXPECT_FALSE(authority->check(key, "zorv", label, kLocal).ok()) << "'" << label << "' " << key;
  }
}

TEST(AclCheck, UngrantedAndUnknownCommandsAreRefused) {
  auto authority = compiled();
  ASSERT_TRUE(authority->add_capability(remote_copy({"https://app.example.com/*"})).ok());
  for (const Origin& origin : {kLocal, kService}) {
    // Commands that exist but are not granted, unknown names, a different case, the unstripped
    // "core:window" form and a missing "plugin:" prefix all get one uniform message and the
    // PermissionDenied kind, for local and remote origins alike.
    for (const char* command :
         {"plugin:window|hide", "plugin:window|show", "plugin:opener|open_url", "plugin:shell|execute",
          "no_such_command", "", "Download_file", "plugin:core:window|close", "window|close"}) {
      auto r = authority->check(command, "zorv", "zorv", origin);
      ASSERT_FALSE(r.ok()) << command;
      EXPECT_EQ(r.error().message, std::string("Command ") + command + " not allowed by ACL");
      EXPECT_EQ(r.error().kind, ErrorKind::PermissionDenied);
    }
  }
}

TEST(AclCheck, RemotePagesNeedTheRemoteCapabilityForTheirOrigin) {
  auto authority = compiled();
  // Without a remote capability the compiled tables admit no remote page, even one of the service.
  auto before = authority->check("set_zoom", "zorv", "zorv", kService);
  ASSERT_FALSE(before.ok());
  EXPECT_EQ(before.error().message, "Command set_zoom not allowed by ACL");

  ASSERT_TRUE(authority->add_capability(remote_copy({"https://app.example.com/*"})).ok());
  ResolvedTables t = authority->tables();
  EXPECT_EQ(keys_of(t.allowed), kAllowedKeys);
  // Adding the remote copy adds one remote grant beside each local one, so the keys are unchanged
  // and the count doubles: 55 × 2 = 110.
  EXPECT_EQ(grant_count(t.allowed), 110u);

  struct Case {
    const char* url;
    const char* webview;
    bool admitted;
  } cases[] = {
      {"https://app.example.com/inbox?x=1#top", "zorv", true},
      {"https://app.example.com/", "zorv-popup-3", true},
      {"https://user:pw@app.example.com/a/b", "zorv", true},
      {"https://app.example.com:443/", "zorv", true},  // default port dropped by the parser
      {"https://app.example.com/", "main", false},
      {"http://app.example.com/", "zorv", false},
      {"https://app.example.com:8443/", "zorv", false},
      {"https://evil.example.com/", "zorv", false},
      {"https://app.example.com.evil.test/", "zorv", false},
      {"https://accounts.example.org/signin", "zorv-popup-1", false},
      {"not a url", "zorv", false},
      {"", "zorv", false},
  };
  for (const Case& c : cases) {
    auto r = authority->check("set_zoom", "zorv", c.webview, Origin{false, c.url});
    EXPECT_EQ(r.ok(), c.admitted) << c.url << " in " << c.webview;
    if (!r.ok()) {
      EXPECT_EQ(r.error().message, "Command set_zoom not allowed by ACL");
    }
  }
  // Local content keeps its grants.
  EXPECT_TRUE(authority->check("set_zoom", "zorv", "zorv", kLocal).ok());
}

TEST(AclCheck, RemoteGrantDoesNotAdmitLocalContentAndViceVersa) {
  // Built from the manifests with empty tables, so only the added remote copy grants anything.
  auto authority = std::make_shared<Authority>(builtin_manifests(), ResolvedTables{});
  ASSERT_TRUE(authority->add_capability(remote_copy({"https://app.example.com/*"})).ok());
  // The origin's local flag, not its URL, picks local or remote grants: a local origin with the
  // service's URL finds no local grant.
  EXPECT_FALSE(authority->check("set_zoom", "zorv", "zorv", Origin{true, "https://app.example.com/"}).ok());
  EXPECT_TRUE(authority->check("set_zoom", "zorv", "zorv", Origin{false, "https://app.example.com/"}).ok());
}

TEST(AclCheck, WindowPatternsMatchTheWindowLabel) {
  auto authority = std::make_shared<Authority>(builtin_manifests(), ResolvedTables{});
  Capability cap = capability({"allow-set-zoom"});
  // Without web-view patterns, only the window pattern decides: "main-1" as window label is
  // admitted, while "main" is not, even in a "main-1" web view.
  cap.webviews.clear();
  cap.windows = {"main-*"};
  ASSERT_TRUE(authority->add_capability(cap).ok());
  EXPECT_TRUE(authority->check("set_zoom", "main-1", "whatever", kLocal).ok());
  EXPECT_FALSE(authority->check("set_zoom", "main", "main-1", kLocal).ok());
}

TEST(AclCheck, DeniedGrantWinsOverAllowedOnlyWhereItMatches) {
  auto authority = compiled();
  // A local deny capability limited to popup web views; in them it refuses the command even though
  // the compiled allow also matches.
  Capability deny = capability({"deny-set-zoom", "core:window:deny-close"});
  deny.webviews = {"zorv-popup-*"};
  ASSERT_TRUE(authority->add_capability(deny).ok());
  EXPECT_FALSE(authority->check("set_zoom", "w", "zorv-popup-1", kLocal).ok());
  EXPECT_FALSE(authority->check("plugin:window|close", "w", "zorv-popup-1", kLocal).ok());
  EXPECT_EQ(authority->check("set_zoom", "w", "zorv-popup-1", kLocal).error().message,
            "Command set_zoom not allowed by ACL");
  // Where the deny grant does not match, the allowed grant still admits.
  EXPECT_TRUE(authority->check("set_zoom", "w", "zorv", kLocal).ok());
  EXPECT_TRUE(authority->check("set_zoom", "w", "zorv-2", kLocal).ok());
  // A local deny grant does not refuse remote calls.
  ASSERT_TRUE(authority->add_capability(remote_copy({"https://app.example.com/*"})).ok());
  // Once a remote grant exists, the popup admits the service's page, because the local deny grant
  // does not apply to a remote origin.
  EXPECT_TRUE(authority->check("set_zoom", "w", "zorv-popup-1", kService).ok());
}

TEST(AclCheck, FailedAdditionChangesNothing) {
  auto authority = compiled();
  // The first permissions resolve; the last does not.
  Capability cap = remote_copy({"https://app.example.com/*"});
  cap.permissions.push_back("core:window:allow-hide");
  cap.permissions.push_back("notification:allow-nothing");
  auto r = authority->add_capability(cap);
  ASSERT_FALSE(r.ok());
  // Nothing from the failed capability is kept: the keys, the count of 55 and the service's
  // refusal are as before the call.
  ResolvedTables t = authority->tables();
  EXPECT_EQ(keys_of(t.allowed), kAllowedKeys);
  EXPECT_EQ(grant_count(t.allowed), 55u);
  EXPECT_FALSE(authority->check("set_zoom", "zorv", "zorv", kService).ok());
}

TEST(AclCheck, EmptyAuthorityRefusesEverything) {
  // A default-constructed Authority has no grants, so even a compiled key in a zorv web view is
  // refused with the usual message.
  Authority empty;
  auto r = empty.check("download_file", "zorv", "zorv", kLocal);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message, "Command download_file not allowed by ACL");
}

}  // namespace
}  // namespace zorv::acl
