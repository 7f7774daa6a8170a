/*
 * Checks the per-site media permission store and the decisions built on it. A key is the host, a
 * bar, then one digit for audio and one for video, and MediaDecisions maps such keys to allow or
 * deny, with a later store replacing an earlier one. decide_user_media_request looks up the exact
 * key to choose prompt, allow or deny. device_info_allowed needs an allowed entry whose key starts
 * with the host and bar, and resolve_media_prompt records an answer once per pending prompt.
 * media_prompt_texts builds the dialog strings, and media_decisions() returns a map that stays the
 * same within a thread.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "features/media/decisions.hpp"

namespace zorv {
namespace {

// Audio digit first, then video: (false, true) gives 01. An empty host still gets the bar.
TEST(MediaDecisions, KeyFormat) {
  EXPECT_EQ(media_decision_key("meet.example", true, true), "meet.example|11");
  EXPECT_EQ(media_decision_key("meet.example", false, true), "meet.example|01");
  EXPECT_EQ(media_decision_key("meet.example", true, false), "meet.example|10");
  EXPECT_EQ(media_decision_key("meet.example", false, false), "meet.example|00");
  EXPECT_EQ(media_decision_key("", true, false), "|10");
}

TEST(MediaDecisions, StoreLookupReplace) {
  MediaDecisions d;
  EXPECT_EQ(d.lookup("a|11"), std::nullopt);
  d.store("a|11", true);
  EXPECT_EQ(d.lookup("a|11"), std::optional<bool>(true));
  d.store("a|11", false);
  EXPECT_EQ(d.lookup("a|11"), std::optional<bool>(false));
  EXPECT_EQ(d.lookup("a|01"), std::nullopt);
}

// Only the exact key counts: allowing the camera alone does not allow camera with microphone, nor
// the same request from another host.
TEST(MediaDecisions, UserMediaRequestsFollowTheirOwnKey) {
  MediaDecisions d;
  EXPECT_EQ(decide_user_media_request(d, "s.example", false, true), MediaRequestAction::Prompt);
  d.store(media_decision_key("s.example", false, true), true);  // camera alone allowed
  EXPECT_EQ(decide_user_media_request(d, "s.example", false, true), MediaRequestAction::Allow);
  EXPECT_EQ(decide_user_media_request(d, "s.example", true, true), MediaRequestAction::Prompt);
  EXPECT_EQ(decide_user_media_request(d, "other.example", false, true), MediaRequestAction::Prompt);
  d.store(media_decision_key("s.example", true, false), false);
  EXPECT_EQ(decide_user_media_request(d, "s.example", true, false), MediaRequestAction::Deny);
}

// The scan matches host plus bar as a prefix, so longer hosts, names that merely contain the host,
// and shorter hosts are not counted; any allowed combination, even 00, permits listing devices.
TEST(MediaDecisions, DeviceListingNeedsAnAllowedEntryOfTheSite) {
  MediaDecisions d;
  EXPECT_FALSE(device_info_allowed(d, "s.example"));
  d.store("s.example|11", false);
  EXPECT_FALSE(device_info_allowed(d, "s.example"));  // denied entries do not count
  d.store("s.example.evil|10", true);
  d.store("xs.example|10", true);
  d.store("s.exampl|10", true);
  EXPECT_FALSE(device_info_allowed(d, "s.example"));  // the bar ends the host
  d.store("s.example|00", true);
  EXPECT_TRUE(device_info_allowed(d, "s.example"));
  EXPECT_FALSE(device_info_allowed(d, ""));
  d.store("|01", true);
  EXPECT_TRUE(device_info_allowed(d, ""));
}

// One allowed key among denied ones is enough, and turning it to deny leaves nothing allowed.
TEST(MediaDecisions, PrefixScanSeesEveryCombination) {
  MediaDecisions d;
  d.store("s|00", false);
  d.store("s|01", false);
  d.store("s|10", false);
  d.store("s|11", true);
  EXPECT_TRUE(d.any_allowed_with_prefix("s|"));
  d.store("s|11", false);
  EXPECT_FALSE(d.any_allowed_with_prefix("s|"));
  EXPECT_FALSE(d.any_allowed_with_prefix("t|"));
}

// Accept stores true and Reject stores false, while Other denies this time and stores nothing.
// Every response marks the prompt answered, and an answered prompt returns nullopt and stores
// nothing.
TEST(MediaDecisions, PromptResponses) {
  struct Case {
    MediaPromptResponse response;
    bool allow;
    std::optional<bool> stored;
  };
  const Case cases[] = {
      {MediaPromptResponse::Accept, true, true},
      {MediaPromptResponse::Reject, false, false},
      {MediaPromptResponse::Other, false, std::nullopt},
  };
  for (const auto& c : cases) {
    MediaDecisions d;
    PendingMediaPrompt prompt{"s|01"};
    EXPECT_EQ(resolve_media_prompt(prompt, d, c.response), std::optional<bool>(c.allow));
    EXPECT_TRUE(prompt.answered);
    EXPECT_EQ(d.lookup("s|01"), c.stored);
    // A second response of the same dialog does nothing.
    EXPECT_EQ(resolve_media_prompt(prompt, d, MediaPromptResponse::Accept), std::nullopt);
    EXPECT_EQ(d.lookup("s|01"), c.stored);
  }
}

// Two prompts for the same key both get answered, and the later Reject overwrites the stored
// Accept.
TEST(MediaDecisions, LaterPromptReplacesEarlierDecision) {
  MediaDecisions d;
  PendingMediaPrompt first{"s|11"};
  PendingMediaPrompt second{"s|11"};
  EXPECT_EQ(resolve_media_prompt(first, d, MediaPromptResponse::Accept), std::optional<bool>(true));
  EXPECT_EQ(resolve_media_prompt(second, d, MediaPromptResponse::Reject), std::optional<bool>(false));
  EXPECT_EQ(decide_user_media_request(d, "s", true, true), MediaRequestAction::Deny);
}

// Both audio and video false falls back to the microphone text; Traditional Chinese gives the same
// strings as Simplified Chinese here.
TEST(MediaDecisions, PromptTexts) {
  struct Case {
    UiLanguage language;
    bool audio;
    bool video;
    const char* message;
    const char* deny;
    const char* allow;
  };
  const Case cases[] = {
      {UiLanguage::English, true, true, "meet.example wants to use your camera and microphone", "Don't Allow", "Allow"},
      {UiLanguage::English, false, true, "meet.example wants to use your camera", "Don't Allow", "Allow"},
      {UiLanguage::English, true, false, "meet.example wants to use your microphone", "Don't Allow", "Allow"},
      {UiLanguage::English, false, false, "meet.example wants to use your microphone", "Don't Allow", "Allow"},
      {UiLanguage::SimplifiedChinese, true, true, "meet.example 想使用摄像头和麦克风", "不允许", "允许"},
      {UiLanguage::SimplifiedChinese, false, true, "meet.example 想使用摄像头", "不允许", "允许"},
      {UiLanguage::TraditionalChinese, true, false, "meet.example 想使用麦克风", "不允许", "允许"},
      {UiLanguage::TraditionalChinese, true, true, "meet.example 想使用摄像头和麦克风", "不允许", "允许"},
  };
  for (const auto& c : cases) {
    const MediaPromptTexts t = media_prompt_texts("meet.example", c.audio, c.video, c.language);
    EXPECT_EQ(t.message, c.message);
    EXPECT_EQ(t.deny_button, c.deny);
    EXPECT_EQ(t.allow_button, c.allow);
  }
  // No host: the message starts with the blank.
  EXPECT_EQ(media_prompt_texts("", false, true, UiLanguage::English).message, " wants to use your camera");
  // The host is used as it is (the dialog's "%s" format shows it verbatim).
  EXPECT_EQ(media_prompt_texts("a<b>&%s", true, false, UiLanguage::English).message,
            "a<b>&%s wants to use your microphone");
}

// Each thread gets its own map, which persists across calls to media_decisions() on that thread.
TEST(MediaDecisions, ThreadMapPersists) {
  // A thread of its own, so the test thread's map stays empty for other tests.
  std::thread([] {
    const std::string key = media_decision_key("s.example", true, true);
    EXPECT_FALSE(device_info_allowed(media_decisions(), "s.example"));
    media_decisions().store(key, true);
    EXPECT_EQ(media_decisions().lookup(key), std::optional<bool>(true));
    EXPECT_TRUE(device_info_allowed(media_decisions(), "s.example"));
  }).join();
}

}  // namespace
}  // namespace zorv
