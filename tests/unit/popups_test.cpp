#include <gtest/gtest.h>

#include <glib.h>

#include <string>

#include "features/windows/popups.hpp"

namespace zorv {
namespace {

TEST(Popups, WhichRequestsNeedARequestedSize) {
  struct Case {
    const char* url;
    bool without_size;  // admitted without new_window whatever the features
  };
  const Case cases[] = {
      {"about:blank", true},
      {"about:blank?step=1", true},
      {"about:blank#top", true},
      {"ABOUT:blank", true},  // the scheme's case does not matter
      {"about:BLANK", false},  // the path is exactly "blank"
      {"about:srcdoc", false},
      {"about:blank/x", false},
      {"http://app.test/mine", false},
      {"https://other.test/login", false},
      {"javascript:void(0)", false},
      {"", false},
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

}  // namespace
}  // namespace zorv
