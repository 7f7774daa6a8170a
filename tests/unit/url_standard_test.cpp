// The URL parser against the web-platform-tests URL data
// (tests/data/wpt/urltestdata.json, copied unchanged but for its licence
// line): every case either fails to parse or gives the expected href, each
// component as the URL API reports it, and the origin where the case gives
// one. The data's searchParams field belongs to URLSearchParams, which this
// module does not offer; relativeTo only tells other suites which documents
// the failing input would still parse in.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "core/url.hpp"

namespace zorv {
namespace {

nlohmann::json load_standard_cases() {
  std::ifstream in(std::string(ZORV_TEST_DATA_DIR) + "/wpt/urltestdata.json");
  EXPECT_TRUE(in.good()) << "wpt/urltestdata.json missing";
  std::stringstream text;
  text << in.rdbuf();
  return nlohmann::json::parse(text.str());
}

// The URL API's getters over the module's components.
std::string api_search(const Url& url) { return url.query() && !url.query()->empty() ? "?" + *url.query() : ""; }
std::string api_hash(const Url& url) { return url.fragment() && !url.fragment()->empty() ? "#" + *url.fragment() : ""; }
std::string api_port(const Url& url) { return url.port() ? std::to_string(*url.port()) : ""; }
std::string api_host(const Url& url) { return url.host() + (url.port() ? ":" + api_port(url) : ""); }

// What differs between the module's answer and the case's; empty when
// they agree.
std::string check_case(const nlohmann::json& c) {
  const std::string input = c.at("input");
  std::optional<Url> base;
  if (!c.at("base").is_null()) {
    auto b = Url::parse(c.at("base").get<std::string>());
    // A base that does not parse makes the case a failure.
    if (!b.ok()) return c.value("failure", false) ? "" : "the base does not parse: " + b.error().message;
    base = *b;
  }
  auto url = Url::parse(input, base ? &*base : nullptr);
  if (c.value("failure", false)) return url.ok() ? "parsed as " + url->href() + " where it should fail" : "";
  if (!url.ok()) return "failed to parse: " + url.error().message;

  std::string diff;
  auto compare = [&](const char* name, const std::string& got) {
    if (got != c.at(name).get<std::string>()) {
      diff += std::string("\n  ") + name + ": " + nlohmann::json(got).dump() + ", expected " + c.at(name).dump();
    }
  };
  compare("href", url->href());
  compare("protocol", url->scheme() + ":");
  compare("username", url->username());
  compare("password", url->password());
  compare("host", api_host(*url));
  compare("hostname", url->host());
  compare("port", api_port(*url));
  compare("pathname", url->path());
  compare("search", api_search(*url));
  compare("hash", api_hash(*url));
  if (c.contains("origin")) compare("origin", url->origin());
  // What the module writes it reads back the same.
  auto again = Url::parse(url->href());
  if (!again.ok()) {
    diff += "\n  its href does not parse again: " + again.error().message;
  } else if (again->href() != url->href()) {
    diff += "\n  its href parses again as " + again->href();
  }
  return diff;
}

TEST(UrlStandard, EveryCaseOfTheWebPlatformTestsData) {
  const nlohmann::json data = load_standard_cases();
  size_t cases = 0, passed = 0;
  for (const auto& c : data) {
    if (c.is_string()) continue;  // a comment
    ++cases;
    const std::string diff = check_case(c);
    if (diff.empty()) {
      ++passed;
    } else {
      ADD_FAILURE() << "input " << c.at("input").dump() << " base " << c.at("base").dump() << ": " << diff;
    }
  }
  EXPECT_EQ(cases, 891u) << "the data file changed";
  EXPECT_EQ(passed, cases);
}

}  // namespace
}  // namespace zorv
