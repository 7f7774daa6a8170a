// Start-up figures that do not need a display: reading the embedded
// configuration, making the application context, resolving the access
// tables and one access check. Prints one line per figure.
#include <chrono>
#include <cstdio>

#include "core/config.hpp"
#include "core/context/app_context.hpp"
#include "core/context/embedded.hpp"
#include "core/url.hpp"

namespace {

template <class F>
double per_call_us(int n, F&& f) {
  auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < n; ++i) f();
  std::chrono::duration<double, std::micro> d = std::chrono::steady_clock::now() - start;
  return d.count() / n;
}

}  // namespace

int main() {
  using namespace zorv;
  std::printf("read zorv.json:           %8.1f us\n",
              per_call_us(2000, [] { (void)parse_zorv_config(embedded::zorv_json()); }));
  std::printf("make app context (8 MiB thread): %8.1f us\n",
              per_call_us(200, [] { (void)create_app_context(embedded_asset_table()); }));
  AppContext ctx = create_app_context(embedded_asset_table());
  acl::Origin local{true, "zorv://localhost/cli.js"};
  std::printf("access check (admitted):  %8.2f us\n",
              per_call_us(100000, [&] { (void)ctx.authority->check("set_zoom", "zorv", "zorv", local); }));
  acl::Origin remote{false, "https://other.example/page"};
  std::printf("access check (refused):   %8.2f us\n",
              per_call_us(100000, [&] { (void)ctx.authority->check("set_zoom", "zorv", "zorv", remote); }));
  std::printf("parse a page address:     %8.2f us\n",
              per_call_us(100000, [] { (void)Url::parse("https://www.example.com/mine/path?query=1#frag"); }));
  return 0;
}
