/*
 * Builds the application context on a dedicated 8 MiB-stack thread. create_app_context starts
 * context_thread, which runs assemble_app_context into a ThreadJob on the caller's stack, then
 * joins it and moves the result out. Assembly adjusts the shell configuration, derives package
 * information from its version, and attaches the embedded icons and asset table. An unreadable
 * version or a failed thread start aborts the process.
 */
#include "core/context/app_context.hpp"

#include <pthread.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/context/embedded.hpp"

namespace zorv {

namespace {

// Accepts only ASCII digits with no leading zero ("0" passes, "07" does not), and refuses once
// v*10+9 could exceed 64 bits.
Result<std::uint64_t> parse_number(std::string_view s) {
  if (s.empty() || (s.size() > 1 && s[0] == '0')) return Error(ErrorKind::InvalidData, "invalid version number");
  std::uint64_t v = 0;
  for (char c : s) {
    if (!std::isdigit(static_cast<unsigned char>(c))) return Error(ErrorKind::InvalidData, "invalid version number");
    if (v > (UINT64_MAX - 9) / 10) return Error(ErrorKind::InvalidData, "version number too large");
    v = v * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return v;
}

// Carries inputs to the context thread and its output back; document stays valid because the
// creator joins before returning.
struct ThreadJob {
  AssetTable assets;
  const ShellConfig& document;
  std::optional<AppContext> result;
};

// Zero until a context thread records its stack; atomic so any thread may read it.
std::atomic<std::size_t> g_context_stack_size{0};

void* context_thread(void* arg) {
  pthread_attr_t attr;
  // If this glibc extension fails, the previously stored size stays.
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    std::size_t size = 0;
    pthread_attr_getstacksize(&attr, &size);
    g_context_stack_size.store(size);
    pthread_attr_destroy(&attr);
  }
  auto* job = static_cast<ThreadJob*>(arg);
  job->result.emplace(assemble_app_context(std::move(job->assets), job->document));
  return nullptr;
}

}  // namespace

std::size_t last_context_thread_stack_size() { return g_context_stack_size.load(); }

Result<SemVer> parse_semver(std::string_view text) {
  SemVer v;
  // Build metadata is cut at the first '+' before the pre-release at the first '-', so
  // "1.2.3-rc+b-1" gives build "b-1" and pre "rc".
  auto plus = text.find('+');
  if (plus != std::string_view::npos) {
    v.build = std::string(text.substr(plus + 1));
    if (v.build.empty()) return Error(ErrorKind::InvalidData, "empty build metadata");
    text = text.substr(0, plus);
  }
  auto dash = text.find('-');
  if (dash != std::string_view::npos) {
    v.pre = std::string(text.substr(dash + 1));
    if (v.pre.empty()) return Error(ErrorKind::InvalidData, "empty pre-release identifier");
    text = text.substr(0, dash);
  }
  std::uint64_t* parts[3] = {&v.major, &v.minor, &v.patch};
  for (int i = 0; i < 3; ++i) {
    auto dot = text.find('.');
    if ((i < 2) != (dot != std::string_view::npos)) return Error(ErrorKind::InvalidData, "expected MAJOR.MINOR.PATCH");
    auto n = parse_number(text.substr(0, dot));
    if (!n) return n.error();
    *parts[i] = *n;
    text = dot == std::string_view::npos ? std::string_view{} : text.substr(dot + 1);
  }
  return v;
}

std::optional<std::span<const std::uint8_t>> AssetTable::get(std::string_view path) const {
  // The transparent comparator lets a string_view be looked up without building a string.
  auto it = assets.find(path);
  if (it == assets.end()) return std::nullopt;
  return it->second;
}

AssetTable embedded_asset_table() {
  AssetTable t;
  t.assets.emplace("/cli.js", embedded::cli_js_brotli());
  // Hash of the script asset in Content-Security-Policy hash-source form,
  // computed when the program is built. No policy is emitted, so it is
  // carried only for completeness.
  t.global_hashes.emplace_back(embedded::cli_js_csp_hash());
  return t;
}

ShellConfig context_shell_config(ShellConfig document) {
  ShellConfig c = std::move(document);
  // These two values replace whatever the document holds.
  c.tray_icon = TrayIconConfig{"zorv-tray", "png/dorvan_512.png"};
  c.expose_global_api = false;
  return c;
}

Result<PackageInfo> package_info(const ShellConfig& shell) {
  // A missing version reads as empty and fails as not MAJOR.MINOR.PATCH; product name "Foo" gives
  // authors "The Foo developers".
  auto version = parse_semver(shell.version.value_or(""));
  if (!version) return version.error();
  std::string name = shell.product_name.value_or("zorv");
  return PackageInfo{.name = name,
                     .version = *version,
                     .source_package_name = "zorv",
                     .authors = "The " + name + " developers",
                     .description = "The " + name + " web service in a window of its own"};
}

AppContext assemble_app_context(AssetTable assets) {
  return assemble_app_context(std::move(assets), load_shell_config());
}

AppContext assemble_app_context(AssetTable assets, const ShellConfig& document) {
  AppContext ctx;
  ctx.config = context_shell_config(document);
  // Derived from the adjusted config, so the version and name come from the document.
  auto package = package_info(ctx.config);
  if (!package) {
    std::fprintf(stderr, "invalid package version: %s\n", package.error().message.c_str());
    std::abort();
  }
  ctx.package = std::move(*package);
  ctx.authority = acl::Authority::compiled_or_abort();
  ctx.assets = std::move(assets);
  ctx.default_window_icon = Icon{512, 512, embedded::window_icon_rgba()};
  ctx.tray_icon = Icon{512, 512, embedded::tray_icon_rgba()};
  return ctx;
}

AppContext create_app_context(AssetTable assets) { return create_app_context(std::move(assets), load_shell_config()); }

AppContext create_app_context(AssetTable assets, const ShellConfig& document) {
  ThreadJob job{std::move(assets), document, std::nullopt};
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_t thread;
  // If setting the stack size fails, no thread is created and that error code is reported.
  int rc = pthread_attr_setstacksize(&attr, kContextStackSize);
  if (rc == 0) rc = pthread_create(&thread, &attr, context_thread, &job);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    std::fprintf(stderr, "unable to create thread with 8MiB stack: %s\n", std::strerror(rc));
    std::abort();
  }
#ifdef __GLIBC__
  pthread_setname_np(thread, "zorv-context");
#endif
  // Joining before reading job.result keeps job alive and the thread's write visible.
  pthread_join(thread, nullptr);
  return std::move(*job.result);
}

}  // namespace zorv
