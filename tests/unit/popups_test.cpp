#include "features/windows/popups.hpp"

#include <glib.h>
#include <gtest/gtest.h>

#include <string>

#include "features/windows/popup_title.hpp"

namespace zorv {
namespace {

TEST(Popups, WhichRequestsNeedARequestedSize) {
  struct Case {
    const char* url;
    bool without_size;  // admitted without new_window whatever the features
  };
  const Case cases[] = {
      {"about:blank", true},           {"about:blank?step=1", true},
      {"about:blank#top", true},       {"ABOUT:blank", true},  // the scheme's case does not matter
      {"about:BLANK", false},                                  // the path is exactly "blank"
      {"about:srcdoc", false},         {"about:blank/x", false},
      {"http://app.test/mine", false}, {"https://other.test/login", false},
      {"javascript:void(0)", false},   {"", false},
      {"not an address", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(admits_popup_without_size(false, c.url), c.without_size) << c.url;
    EXPECT_TRUE(admits_popup_without_size(true, c.url)) << c.url;
  }
}

TEST(Popups, RequestedSizeOfTheFeatures) {
  shell::PopupFeatures none;
  EXPECT_FALSE(none.requests_size());
  shell::PopupFeatures position;
  position.x = 10;
  position.y = 20;
  EXPECT_FALSE(position.requests_size());
  shell::PopupFeatures height;
  height.height = 300;
  EXPECT_TRUE(height.requests_size());
}

TEST(Popups, TitleFromTheDocument) {
  EXPECT_EQ(popup_title_from_document(""), std::nullopt);
  EXPECT_EQ(popup_title_from_document(" \t\n "), std::nullopt);
  EXPECT_EQ(popup_title_from_document("\u3000\u00a0"), std::nullopt);  // Unicode blanks
  EXPECT_EQ(popup_title_from_document("  Sign in  "), "  Sign in  ");  // set as it is
  EXPECT_EQ(popup_title_from_document("Inbox"), "Inbox");

  // A huge title is cut, on a character boundary.
  std::string huge;
  for (int i = 0; i < 100000; ++i) huge += "\xc3\xa9";  // é
  auto cut = popup_title_from_document(huge);
  ASSERT_TRUE(cut.has_value());
  EXPECT_LE(cut->size(), 1024u + 3u);
  EXPECT_EQ(cut->rfind("\xc3\xa9", 0), 0u);
  EXPECT_TRUE(g_utf8_validate(cut->data(), static_cast<gssize>(cut->size()), nullptr));
}

TEST(Popups, TitleOfAnotherSitesWindow) {
  struct Case {
    const char* title;
    shell::TopDocument top;
    std::optional<std::string> shown;
  };
  const Case cases[] = {
      {"Inbox", {"http://app.test", true}, "Inbox"},  // the service's own window
      {"  ", {"http://app.test", true}, std::nullopt},
      {"Inbox", {"", false}, "Inbox"},  // no document announced yet
      {"quarn", {"http://ad.test", false}, "quarn \u2014 ad.test"},
      {"quarn", {"https://ad.test:8443", false}, "quarn \u2014 ad.test"},
      {"", {"http://ad.test", false}, "ad.test"},  // a blank title shows the host, not the title before
      {"quarn", {"null", false}, "quarn \u2014 unknown origin"},
  };
  for (const Case& c : cases) EXPECT_EQ(popup_title(c.title, c.top), c.shown) << c.title << " " << c.top.origin;
}

TEST(Popups, WhoMayHaveAWindow) {
  using Kind = shell::Requester::Kind;
  struct Case {
    Kind kind;
    bool admitted;
  };
  const Case cases[] = {
      {Kind::Service, true},       // the service's page, after an await, a form submitted by script, a key
      {Kind::Activated, true},     // another site's frame the user clicked
      {Kind::Unactivated, false},  // another site's frame (or window) nobody clicked
      {Kind::Unknown, false},      // no frame of the page asked
  };
  for (const Case& c : cases) {
    shell::PopupRequest request;
    request.requester.kind = c.kind;
    EXPECT_EQ(popup_requester_admitted(request), c.admitted) << static_cast<int>(c.kind);
  }
}

TEST(Popups, LinksTheServicePageRoutesItself) {
  using Kind = shell::Requester::Kind;
  struct Case {
    const char* what;
    bool new_window;
    bool link;
    Kind kind;
    const char* origin;  // of the requester
    shell::TopDocument top;
    const char* url;
    bool routed;
  };
  const shell::TopDocument service{"http://app.test", true};
  const Case cases[] = {
      {"the service's link", false, true, Kind::Service, "http://app.test", service, "http://app.test/x", true},
      {"an external one", false, true, Kind::Service, "http://app.test", service, "https://ext.test/", true},
      {"with new_window the window opens", true, true, Kind::Service, "http://app.test", service, "http://app.test/x",
       false},
      {"a form", false, false, Kind::Service, "http://app.test", service, "http://app.test/x", false},
      {"about:blank", false, true, Kind::Service, "http://app.test", service, "about:blank", false},
      {"another site's frame the user clicked", false, true, Kind::Activated, "http://ad.test", service,
       "https://ext.test/", false},
      {"nobody's", false, true, Kind::Unknown, "", service, "https://ext.test/", false},
      {"a frame of the service's other origin", false, true, Kind::Service, "http://files.app.test", service,
       "https://ext.test/", false},
      {"the service's frame in another site's page",
       false,
       true,
       Kind::Service,
       "http://app.test",
       {"http://ad.test", false},
       "https://ext.test/",
       false},
      {"no top document told yet", false, true, Kind::Service, "", {"", false}, "https://ext.test/", false},
  };
  for (const Case& c : cases) {
    shell::PopupRequest request;
    request.url = c.url;
    request.link = c.link;
    request.target = "_blank";
    request.requester = {c.kind, c.origin};
    request.opener_top = c.top;
    EXPECT_EQ(routed_by_page(c.new_window, request), c.routed) << c.what;
  }
}

TEST(Popups, ScriptThatHandsALinkToThePage) {
  EXPECT_EQ(unseen_link_script("http://app.test/a?b=1", "_blank"),
            "(function (route) { if (typeof route === 'function') route(\"http://app.test/a?b=1\", \"_blank\"); })"
            "(window.routeUnseenNewTabLink);");
  // No address or name ends the strings: quotes, backslashes, line breaks
  // and the line separators of scripts are escaped.
  const std::string script = unseen_link_script("http://app.test/\"); alert(1); (\"\n\u2028\\", "x\"y");
  EXPECT_NE(script.find("route(\"http://app.test/\\\"); alert(1); (\\\"\\n\\u2028\\\\\", \"x\\\"y\")"),
            std::string::npos)
      << script;
}

TEST(Popups, RateOfRequestsPerWindow) {
  PopupRate rate;
  const std::int64_t t0 = 1'000'000'000;
  for (int i = 0; i < PopupRate::kBurst; ++i) EXPECT_TRUE(rate.take("zorv", t0)) << i;
  EXPECT_FALSE(rate.take("zorv", t0));
  // Another window has a budget of its own.
  EXPECT_TRUE(rate.take("zorv-popup-1", t0));
  // One more once a refill time has passed, not before.
  EXPECT_FALSE(rate.take("zorv", t0 + PopupRate::kRefillMicros - 1));
  EXPECT_TRUE(rate.take("zorv", t0 + PopupRate::kRefillMicros));
  EXPECT_FALSE(rate.take("zorv", t0 + PopupRate::kRefillMicros));
  // A long pause gives the whole burst back, no more.
  const std::int64_t later = t0 + 3600LL * 1'000'000;
  for (int i = 0; i < PopupRate::kBurst; ++i) EXPECT_TRUE(rate.take("zorv", later)) << i;
  EXPECT_FALSE(rate.take("zorv", later));
  // A refusal is worth a line once in ten seconds.
  EXPECT_TRUE(rate.should_report("zorv", later));
  EXPECT_FALSE(rate.should_report("zorv", later + 9'999'999));
  EXPECT_TRUE(rate.should_report("zorv", later + 10'000'000));
}

}  // namespace
}  // namespace zorv
