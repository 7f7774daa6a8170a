/*
 * Builds the in-memory permission manifests that the authority resolves capabilities against. Each
 * manifest is a key plus a map from permission identifier to the commands it allows or denies; the
 * helpers derive one allow- and one deny- permission per command by turning underscores into
 * hyphens, and a few manifests also get a default set listing some of those identifiers. The
 * application's manifest is built from the page command registry instead of a fixed list, and
 * builtin_manifests gathers every manifest into one map by key.
 */
#include "core/acl/manifests.hpp"

#include <algorithm>
#include <initializer_list>
#include <utility>

#include "core/commands/page_commands.hpp"

namespace zorv::acl {

namespace {

// Adds "allow-<kebab>" (allowing only `command`) and "deny-<kebab>" (denying
// only `command`) for each command.
void add_allow_deny(Manifest& m, std::initializer_list<std::string_view> commands) {
  // insert_or_assign means a command listed twice, or two commands with the same kebab form, leave
  // a single entry per identifier; the later Permission replaces the earlier one.
  for (std::string_view command : commands) {
    // For example "set_always_on_top" gives "allow-set-always-on-top", which allows exactly that
    // command, and "deny-set-always-on-top", which denies exactly it.
    std::string kebab = kebab_case(command);
    std::string allow_id = "allow-" + kebab;
    std::string deny_id = "deny-" + kebab;
    m.permissions.insert_or_assign(allow_id, Permission{allow_id, {std::string(command)}, {}});
    m.permissions.insert_or_assign(deny_id, Permission{deny_id, {}, {std::string(command)}});
  }
}

// An empty command list, as for "core", yields a manifest with no permissions and no default set.
Manifest make_manifest(std::string key, std::initializer_list<std::string_view> commands) {
  Manifest m;
  m.key = std::move(key);
  add_allow_deny(m, commands);
  return m;
}

// The set's identifier is kDefaultSetId, so it is the set a capability reaches by writing
// "<key>:default"; its description is empty and its members keep the order given.
PermissionSet default_set(std::vector<std::string> members) {
  return PermissionSet{std::string(kDefaultSetId), "", std::move(members)};
}

// The shell's window commands.
Manifest window_manifest() {
  // Only allow-/deny- pairs are made here and no default set, so a capability must name these
  // window permissions one by one; "core:window:default" does not resolve.
  return make_manifest("core:window", {"available_monitors",
                                       "center",
                                       "close",
                                       "create",
                                       "current_monitor",
                                       "cursor_position",
                                       "destroy",
                                       "hide",
                                       "inner_position",
                                       "inner_size",
                                       "internal_toggle_maximize",
                                       "is_always_on_top",
                                       "is_closable",
                                       "is_decorated",
                                       "is_enabled",
                                       "is_focused",
                                       "is_fullscreen",
                                       "is_maximizable",
                                       "is_maximized",
                                       "is_minimizable",
                                       "is_minimized",
                                       "is_resizable",
                                       "is_visible",
                                       "maximize",
                                       "minimize",
                                       "monitor_from_point",
                                       "outer_position",
                                       "outer_size",
                                       "primary_monitor",
                                       "request_user_attention",
                                       "scale_factor",
                                       "set_always_on_bottom",
                                       "set_always_on_top",
                                       "set_background_color",
                                       "set_badge_count",
                                       "set_badge_label",
                                       "set_closable",
                                       "set_content_protected",
                                       "set_cursor_grab",
                                       "set_cursor_icon",
                                       "set_cursor_position",
                                       "set_cursor_visible",
                                       "set_decorations",
                                       "set_effects",
                                       "set_enabled",
                                       "set_focus",
                                       "set_fullscreen",
                                       "set_icon",
                                       "set_ignore_cursor_events",
                                       "set_max_size",
                                       "set_maximizable",
                                       "set_min_size",
                                       "set_minimizable",
                                       "set_position",
                                       "set_progress_bar",
                                       "set_resizable",
                                       "set_shadow",
                                       "set_size",
                                       "set_size_constraints",
                                       "set_skip_taskbar",
                                       "set_theme",
                                       "set_title",
                                       "set_title_bar_style",
                                       "set_visible_on_all_workspaces",
                                       "show",
                                       "start_dragging",
                                       "start_resize_dragging",
                                       "theme",
                                       "title",
                                       "toggle_maximize",
                                       "unmaximize",
                                       "unminimize"});
}

// The shell's web-view commands.
Manifest webview_manifest() {
  // Like the window manifest, this one has no default set, so each web-view permission has to be
  // named individually.
  return make_manifest("core:webview",
                       {"clear_all_browsing_data", "create_webview", "create_webview_window", "get_all_webviews",
                        "internal_toggle_devtools", "print", "reparent", "set_webview_background_color",
                        "set_webview_focus", "set_webview_position", "set_webview_size", "set_webview_zoom",
                        "webview_close", "webview_hide", "webview_position", "webview_show", "webview_size"});
}

// The shell's path commands, with their default set.
Manifest path_manifest() {
  // The map sorts permissions by identifier, so the order of this command list does not matter.
  Manifest m = make_manifest("core:path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize",
                                           "resolve", "resolve_directory"});
  // The set names all eight allow- permissions of this manifest, in its own order, and none of the
  // deny- ones, so "core:path:default" admits every path command.
  m.default_set = default_set({"allow-resolve-directory", "allow-resolve", "allow-normalize", "allow-join",
                               "allow-dirname", "allow-extname", "allow-basename", "allow-is-absolute"});
  return m;
}

// The notification service, with its default set.
Manifest notification_manifest() {
  Manifest m =
      make_manifest("notification", {"batch", "cancel", "check_permissions", "create_channel", "delete_channel",
                                     "get_active", "get_pending", "is_permission_granted", "list_channels", "notify",
                                     "permission_state", "register_action_types", "register_listener", "remove_active",
                                     "remove_listener", "request_permission", "show"});
  // Like the path set, this one covers each of the seventeen allow- permissions of the manifest
  // and no deny- permission.
  m.default_set = default_set({"allow-is-permission-granted", "allow-request-permission", "allow-notify",
                               "allow-register-action-types", "allow-register-listener", "allow-remove-listener",
                               "allow-cancel", "allow-get-pending", "allow-remove-active", "allow-get-active",
                               "allow-check-permissions", "allow-show", "allow-batch", "allow-list-channels",
                               "allow-delete-channel", "allow-create-channel", "allow-permission-state"});
  return m;
}

// The shell service (opening addresses and running programs).
Manifest shell_manifest() { return make_manifest("shell", {"execute", "kill", "open", "spawn", "stdin_write"}); }

}  // namespace

const std::vector<std::string>& app_command_names() {
  // Built once, on the first call; the registry's names are copied and sorted so the list is in
  // byte order whatever order the registry returns them in.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> n = page_commands::names();
    std::sort(n.begin(), n.end());
    return n;
  }();
  return names;
}

// Only '_' is changed; case and every other character are kept, so "is_absolute" becomes
// "is-absolute" and a name without underscores is returned as it is.
std::string kebab_case(std::string_view command) {
  std::string out(command);
  for (char& c : out)
    if (c == '_') c = '-';
  return out;
}

// The same allow-/deny- scheme as make_manifest, but the names come from app_command_names at run
// time and the key is kAppManifestKey; no default set is given, so "<key>:default" for this
// manifest does not resolve.
Manifest app_manifest() {
  Manifest m;
  m.key = std::string(kAppManifestKey);
  for (const std::string& name : app_command_names()) {
    std::string kebab = kebab_case(name);
    m.permissions.insert_or_assign("allow-" + kebab, Permission{"allow-" + kebab, {name}, {}});
    m.permissions.insert_or_assign("deny-" + kebab, Permission{"deny-" + kebab, {}, {name}});
  }
  return m;
}

Manifests builtin_manifests() {
  Manifests all;
  // The key is copied out before the manifest is moved into the map; a later manifest with the
  // same key would replace an earlier one.
  auto put = [&all](Manifest m) {
    std::string key = m.key;
    all.insert_or_assign(std::move(key), std::move(m));
  };
  // The application's key differs from every other key put here, so no later put overwrites it.
  put(app_manifest());

  // The five manifests that the application's capability draws on, carried
  // with the permissions that matter here.
  put(shell_manifest());
  // The remaining put calls order only construction; the map is sorted by key regardless.
  put(window_manifest());
  put(webview_manifest());
  put(notification_manifest());
  put(path_manifest());

  // The other twelve are carried only so that a capability may name their
  // keys; no capability of this program does. Each is a small stand-in with
  // allow-/deny- for a few of its commands, not the service's full list, and
  // the core manifest (whose default set would only gather the default sets
  // of the core manifests) is empty.
  put(make_manifest("core", {}));
  // These carry allow-/deny- pairs only and no default sets, so a capability naming
  // "<key>:default" for any of them is an error at resolution.
  put(make_manifest("core:app", {"app_hide", "app_show", "default_window_icon", "name", "version"}));
  put(make_manifest("core:event", {"emit", "emit_to", "listen", "unlisten"}));
  put(make_manifest("core:image", {"from_bytes", "from_path", "new", "rgba", "size"}));
  put(make_manifest("core:menu", {"append", "get", "insert", "new", "popup", "remove", "set_as_app_menu"}));
  put(make_manifest("core:resources", {"close"}));
  put(make_manifest("core:tray",
                    {"get_by_id", "new", "remove_by_id", "set_icon", "set_menu", "set_tooltip", "set_visible"}));
  put(make_manifest("global-shortcut", {"is_registered", "register", "register_all", "unregister", "unregister_all"}));
  put(make_manifest("http", {"fetch", "fetch_cancel", "fetch_read_body", "fetch_send"}));
  put(make_manifest("oauth", {"cancel", "start"}));
  put(make_manifest("opener", {"default_urls", "open_path", "open_url", "reveal_item_in_dir"}));
  put(make_manifest("window-state", {"filename", "restore_state", "save_window_state"}));
  return all;
}

}  // namespace zorv::acl
