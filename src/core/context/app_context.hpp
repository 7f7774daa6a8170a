// The application context: everything about the application that is fixed
// when the program is built, made once at start-up and handed to the shell.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/acl/authority.hpp"
#include "core/context/shell_config.hpp"

namespace zorv {

struct SemVer {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::string pre;    // pre-release part, empty when none
  std::string build;  // build metadata, empty when none
};

// Parses "MAJOR.MINOR.PATCH[-pre][+build]".
Result<SemVer> parse_semver(std::string_view text);

struct PackageInfo {
  std::string name;
  SemVer version;
  std::string source_package_name;
  std::string authors;
  std::string description;
};

// The embedded assets served on the local asset scheme, with their
// content-security hashes. Asset bytes stay in the program's constant data.
struct AssetTable {
  std::map<std::string, std::span<const std::uint8_t>, std::less<>> assets;  // stored (Brotli) bytes
  std::vector<std::string> global_hashes;
  std::map<std::string, std::vector<std::string>> page_hashes;

  std::optional<std::span<const std::uint8_t>> get(std::string_view path) const;
};

// The asset table made from the embedded build inputs.
AssetTable embedded_asset_table();

struct Icon {
  int width = 0, height = 0;
  std::span<const std::uint8_t> rgba;  // 8-bit RGBA, rows packed
};

struct AppContext {
  ShellConfig config;
  PackageInfo package;
  AssetTable assets;
  Icon default_window_icon;
  Icon tray_icon;
  std::shared_ptr<acl::Authority> authority;
};

// The shell's configuration in the context: the embedded shell document's
// values (product name, program name, version, identifier, security and
// build settings), plus the tray entry "zorv-tray". The identifier names the
// per-user directories (window state, last address) and the bus names.
ShellConfig context_shell_config(ShellConfig document);

// The package information: named after the product, with the document's
// version; an unreadable version is an error.
Result<PackageInfo> package_info(const ShellConfig& shell);

// Makes the context's parts from the shell document as read at start-up;
// the body of the context thread. Without a document, the embedded one is
// read (load_shell_config).
AppContext assemble_app_context(AssetTable assets, const ShellConfig& document);
AppContext assemble_app_context(AssetTable assets);

// Runs assemble_app_context on its own thread with an 8 MiB stack and waits
// for it. Every failure ends the process.
AppContext create_app_context(AssetTable assets, const ShellConfig& document);
AppContext create_app_context(AssetTable assets);

// The stack size the last context thread had, as seen from inside it.
std::size_t last_context_thread_stack_size();

// The stack size of the context thread.
inline constexpr std::size_t kContextStackSize = 8u * 1024u * 1024u;

}  // namespace zorv
