#include <gtest/gtest.h>

#include "core/context/app_context.hpp"
#include "platform/bridge.hpp"

namespace zorv {
namespace {

struct OriginCase {
  const char* name;
  const char* uri;
  bool local;
};

class CallOrigin : public ::testing::TestWithParam<OriginCase> {};

TEST_P(CallOrigin, LocalOnlyForServedAssets) {
  // Static, so the context and its embedded assets are built once and shared by every parameter
  // case.
  static const AppContext ctx = create_app_context(embedded_asset_table());
  const auto& c = GetParam();
  acl::Origin origin = shell::origin_of(ctx, c.uri);
  EXPECT_EQ(origin.local, c.local) << c.uri;
  // The url is kept exactly as given, with any query, fragment or empty text.
  EXPECT_EQ(origin.url, c.uri);
}

// The name generator labels each generated test by the case's name field.
INSTANTIATE_TEST_SUITE_P(Cases, CallOrigin,
                         ::testing::Values(OriginCase{"served_asset", "zorv://localhost/cli.js", true},
                                           OriginCase{"served_asset_with_query", "zorv://localhost/cli.js?x=1#y", true},
                                           // The error page of a failed local load stands under an address
                                           // that names no asset: it is not local content.
                                           OriginCase{"missing_asset", "zorv://localhost/missing-page", false},
                                           OriginCase{"other_host", "zorv://evil/cli.js", false},
                                           OriginCase{"web_page", "http://app.test/cli.js", false},
                                           OriginCase{"about_blank", "about:blank", false},
                                           OriginCase{"not_an_address", "", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zorv
