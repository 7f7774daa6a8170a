/*
 * Checks that the application context built from the embedded asset table carries the compiled
 * configuration, the package data, two icons and one asset hash. It also checks that the shell
 * configuration reader and the semver parser accept and refuse the expected texts. Each test
 * builds what it needs itself, so there is no shared state and the tests can run in any order.
 * context_shell_config and package_info are checked on a different document, to show that the
 * identifier, product and version follow that document.
 */
#include <gtest/gtest.h>

#include "core/context/app_context.hpp"
#include "core/context/embedded.hpp"
#include "core/context/shell_config.hpp"
#include "platform/services/single_instance.hpp"

namespace zorv {
namespace {

TEST(Context, CompiledConfigurationAndPackage) {
  // The expected package version is config.version "1.0.0" split into its three numbers, with an
  // empty pre-release.
  AppContext ctx = create_app_context(embedded_asset_table());
  EXPECT_EQ(ctx.config.product_name, "quarn");
  EXPECT_EQ(ctx.config.identifier, "com.zorv.a7442af");
  EXPECT_EQ(ctx.config.version, "1.0.0");
  // The compiled configuration lists no windows but does carry a tray entry, unlike the parsed
  // shell document checked in EmbeddedShellDocumentReads.
  EXPECT_TRUE(ctx.config.windows.empty());
  ASSERT_TRUE(ctx.config.tray_icon.has_value());
  EXPECT_EQ(ctx.config.tray_icon->id, "zorv-tray");
  EXPECT_EQ(ctx.config.tray_icon->icon_path, "png/dorvan_512.png");
  EXPECT_FALSE(ctx.config.expose_global_api);
  EXPECT_FALSE(ctx.config.csp.has_value());
  EXPECT_EQ(ctx.package.name, "quarn");
  EXPECT_EQ(ctx.package.version.major, 1u);
  EXPECT_EQ(ctx.package.version.minor, 0u);
  EXPECT_EQ(ctx.package.version.patch, 0u);
  EXPECT_TRUE(ctx.package.version.pre.empty());
  EXPECT_EQ(ctx.package.source_package_name, "zorv");
  ASSERT_NE(ctx.authority, nullptr);
}

TEST(Context, IconsAreDistinct512SquareRgba) {
  AppContext ctx = create_app_context(embedded_asset_table());
  for (const Icon* icon : {&ctx.default_window_icon, &ctx.tray_icon}) {
    EXPECT_EQ(icon->width, 512);
    EXPECT_EQ(icon->height, 512);
    // 512 × 512 pixels × 4 bytes (R, G, B, A) = 1048576 bytes.
    EXPECT_EQ(icon->rgba.size(), 1048576u);
  }
  // std::equal reads as many tray bytes as the window icon has; the size checks above make the two
  // lengths equal.
  EXPECT_FALSE(
      std::equal(ctx.default_window_icon.rgba.begin(), ctx.default_window_icon.rgba.end(), ctx.tray_icon.rgba.begin()));
  // Pixels stay in the program's constant data.
  EXPECT_EQ(ctx.default_window_icon.rgba.data(), embedded::window_icon_rgba().data());
}

TEST(Context, AssetTableHoldsOnlyTheCliScript) {
  AssetTable t = embedded_asset_table();
  auto cli = t.get("/cli.js");
  ASSERT_TRUE(cli.has_value());
  EXPECT_GT(cli->size(), 1000u);
  // Lookups are exact: there is no root or index page, the leading slash is required and case
  // matters.
  for (const char* missing : {"/", "/index.html", "cli.js", "/CLI.js"}) EXPECT_FALSE(t.get(missing)) << missing;
  ASSERT_EQ(t.global_hashes.size(), 1u);
  // 53 characters = "'sha256-" (8) + 44 base64 characters of a 32-byte digest + a closing quote;
  // AssetHashIsTheSha256OfTheAsset checks the prefix.
  EXPECT_EQ(t.global_hashes[0].size(), 53u);
  EXPECT_TRUE(t.page_hashes.empty());
}

TEST(Context, MadeOnAnEightMebibyteThread) {
  // 8 × 1024 × 1024 = 8388608 bytes.
  EXPECT_EQ(kContextStackSize, 8u * 1024 * 1024);
  AppContext ctx = create_app_context(embedded_asset_table());
  // The thread that made it had an 8 MiB stack.
  EXPECT_GE(last_context_thread_stack_size(), kContextStackSize);
  // The measured size may exceed the requested one, but it must stay under twice that, 16777216
  // bytes.
  EXPECT_LT(last_context_thread_stack_size(), 2 * kContextStackSize);
}

TEST(Context, SemverTable) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {{"1.0.0", true},   {"10.20.30", true}, {"1.0.0-rc.1+b5", true}, {"1.0", false},
               {"01.0.0", false}, {"1.0.0-", false},  {"a.b.c", false},        {"1.0.0.0", false}};
  // Refused forms: two parts, a leading zero in a numeric part, an empty pre-release after '-',
  // letters, and four parts. Build metadata after '+' is allowed.
  for (auto& c : cases) EXPECT_EQ(parse_semver(c.text).ok(), c.ok) << c.text;
  // The pre-release is the text between '-' and '+' ("rc.1"), and the build is the text after '+'
  // ("b5").
  auto v = parse_semver("1.2.3-rc.1+b5");
  ASSERT_TRUE(v.ok());
  EXPECT_EQ(v->pre, "rc.1");
  EXPECT_EQ(v->build, "b5");
}

TEST(Context, EmbeddedShellDocumentReads) {
  auto cfg = parse_shell_config(embedded::shell_config_json());
  ASSERT_TRUE(cfg.ok()) << cfg.error().message;
  EXPECT_EQ(cfg->product_name, "quarn");
  EXPECT_EQ(cfg->identifier, "com.zorv.a7442af");
  EXPECT_EQ(cfg->main_binary_name, "zorv-quarn");
  // The document has no tray entry; only the compiled configuration has one.
  EXPECT_FALSE(cfg->tray_icon.has_value());
  // A productName alone is refused, while the identifier-only document below reads; '[' is an
  // unfinished array.
  EXPECT_FALSE(parse_shell_config("{\"productName\": \"x\"}").ok());
  EXPECT_FALSE(parse_shell_config("[").ok());
}

TEST(Context, TextAfterTheShellDocumentIsRefusedNulIncluded) {
  using namespace std::string_literals;
  const std::string document = R"({"identifier": "com.example.x"})";
  ASSERT_TRUE(parse_shell_config(document + " \n").ok());
  // The "s" literals keep the embedded NUL, which a plain const char* concatenation would cut off.
  for (const std::string& text : {document + " x", document + "\0 garbage [[["s, document + "\0"s}) {
    auto cfg = parse_shell_config(text);
    ASSERT_FALSE(cfg.ok()) << testing::PrintToString(text);
    // Trailing whitespace is accepted. Any other trailing byte, a NUL included, gives the same
    // "expected end of input" error.
    EXPECT_NE(cfg.error().message.find("expected end of input"), std::string::npos) << cfg.error().message;
  }
}

}  // namespace
}  // namespace zorv

namespace zorv {
namespace {

// Another shell document gives another identifier, product and version:
// the per-user directories, bus names and package follow the document.
TEST(ContextFromShellDocument, IdentifierProductAndVersionComeFromTheDocument) {
  auto doc = parse_shell_config(
      R"({"productName": "other", "identifier": "org.example.other", "version": "2.3.4", "mainBinaryName": "other-bin"})");
  ASSERT_TRUE(doc.ok());
  // context_shell_config adds the "zorv-tray" entry that the parsed document lacks, and keeps the
  // document's identifier, product and binary name.
  ShellConfig cfg = context_shell_config(*doc);
  EXPECT_EQ(cfg.identifier, "org.example.other");
  EXPECT_EQ(cfg.product_name, "other");
  EXPECT_EQ(cfg.main_binary_name, "other-bin");
  ASSERT_TRUE(cfg.tray_icon.has_value());
  EXPECT_EQ(cfg.tray_icon->id, "zorv-tray");
  // The package name comes from product_name, and the version comes from the version string:
  // "2.3.4" gives 2, 3 and 4.
  auto package = package_info(cfg);
  ASSERT_TRUE(package.ok());
  EXPECT_EQ(package->name, "other");
  EXPECT_EQ(package->version.major, 2u);
  EXPECT_EQ(package->version.patch, 4u);
  EXPECT_EQ(shell::single_instance_bus_name(cfg.identifier), shell::single_instance_bus_name("org.example.other"));
  // A two-part version "1.0" still reads as a shell document, but package_info refuses it, just as
  // parse_semver refuses "1.0".
  EXPECT_FALSE(
      package_info(context_shell_config(*parse_shell_config(R"({"identifier": "x", "version": "1.0"})"))).ok());
}

// The asset's hash is computed when the program is built, from the asset.
TEST(ContextFromShellDocument, AssetHashIsTheSha256OfTheAsset) {
  AssetTable t = embedded_asset_table();
  ASSERT_EQ(t.global_hashes.size(), 1u);
  const std::string& h = t.global_hashes.front();
  EXPECT_EQ(h.size(), 53u);
  EXPECT_EQ(h, std::string(embedded::cli_js_csp_hash()));
  // rfind with position 0 only matches at the start, so this checks the prefix.
  EXPECT_EQ(h.rfind("'sha256-", 0), 0u);
}

}  // namespace
}  // namespace zorv
