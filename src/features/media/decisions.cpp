/*
 * Remembers camera and microphone answers per site and device combination in an ordered map keyed
 * by media_decision_key, and turns lookups into allow, deny or prompt. resolve_media_prompt writes
 * an answer only on the first response to a prompt. Device listing is allowed when a prefix scan
 * finds any allowed key for the site. media_prompt_texts builds the question in English or
 * Chinese.
 */
#include "features/media/decisions.hpp"

namespace zorv {

// Example: host "a.com" asking for audio only gives "a.com|10".
std::string media_decision_key(std::string_view host, bool audio, bool video) {
  std::string key(host);
  key += '|';
  key += audio ? '1' : '0';
  key += video ? '1' : '0';
  return key;
}

void MediaDecisions::store(const std::string& key, bool allowed) { decisions_[key] = allowed ? 1 : 0; }

std::optional<bool> MediaDecisions::lookup(const std::string& key) const {
  const auto it = decisions_.find(key);
  if (it == decisions_.end()) return std::nullopt;
  return it->second == 1;
}

// The transparent std::less<> lets lower_bound take the string_view without building a
// std::string.
bool MediaDecisions::any_allowed_with_prefix(std::string_view prefix) const {
  // Keys with the prefix sort together, starting at the prefix itself.
  for (auto it = decisions_.lower_bound(prefix); it != decisions_.end() && it->first.starts_with(prefix); ++it) {
    if (it->second == 1) return true;
  }
  return false;
}

MediaDecisions& media_decisions() {
  // One map per thread: decisions stored on another thread are not seen here.
  thread_local MediaDecisions decisions;
  return decisions;
}

// The '|' ends the host, so "a.com" does not match keys of "a.com.cn". An empty site matches only
// the keys of an empty host.
bool device_info_allowed(const MediaDecisions& decisions, std::string_view site) {
  std::string prefix(site);
  prefix += '|';
  return decisions.any_allowed_with_prefix(prefix);
}

MediaRequestAction decide_user_media_request(const MediaDecisions& decisions, std::string_view site, bool audio,
                                             bool video) {
  const auto remembered = decisions.lookup(media_decision_key(site, audio, video));
  if (!remembered) return MediaRequestAction::Prompt;
  return *remembered ? MediaRequestAction::Allow : MediaRequestAction::Deny;
}

std::optional<bool> resolve_media_prompt(PendingMediaPrompt& prompt, MediaDecisions& decisions,
                                         MediaPromptResponse response) {
  // The prompt is marked answered before anything is stored, so a second response to the same
  // prompt returns nullopt and changes nothing.
  if (prompt.answered) return std::nullopt;
  prompt.answered = true;
  switch (response) {
    case MediaPromptResponse::Accept: decisions.store(prompt.key, true); return true;
    case MediaPromptResponse::Reject: decisions.store(prompt.key, false); return false;
    case MediaPromptResponse::Other: break;
  }
  // Other denies without storing anything, so the site's next request for the same devices asks
  // again.
  return false;
}

MediaPromptTexts media_prompt_texts(std::string_view host, bool audio, bool video, UiLanguage language) {
  const bool chinese = ui_language_is_chinese(language);
  std::string_view device;
  // Video is tested first; with neither flag set, the text names the microphone.
  if (video && audio) {
    device = chinese ? "摄像头和麦克风" : "camera and microphone";
  } else if (video) {
    device = chinese ? "摄像头" : "camera";
  } else {
    device = chinese ? "麦克风" : "microphone";
  }
  MediaPromptTexts texts;
  texts.message = std::string(host);
  texts.message += chinese ? " 想使用" : " wants to use your ";
  texts.message += device;
  texts.deny_button = chinese ? "不允许" : "Don't Allow";
  texts.allow_button = chinese ? "允许" : "Allow";
  return texts;
}

}  // namespace zorv
