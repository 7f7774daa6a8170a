// Camera and microphone decisions remembered for this run, and the texts of
// the prompt that asks for them.
//
// The "permission-request" handler (handle_permission_request, prompt.hpp)
// takes the site as the host of the view's current address (empty when
// unknown, unparsable or hostless), then:
//   - a request to list media devices: allowed when device_info_allowed();
//   - a camera/microphone request: decide_user_media_request(); for Prompt it
//     asks a modal question over the window (media_prompt_texts(), refusing
//     button first), holding a PendingMediaPrompt and the request; each
//     response goes through resolve_media_prompt(), which answers the
//     request once and closes the question;
//   - any other request is left to the engine.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/ui_language.hpp"

namespace zorv {

// Decision key: host, '|', then '1'/'0' for audio and '1'/'0' for video.
std::string media_decision_key(std::string_view host, bool audio, bool video);

// Remembered decisions, in memory only; never cleared during the run.
class MediaDecisions {
 public:
  // Replaces any earlier decision of the key.
  void store(const std::string& key, bool allowed);
  // Allowed (true), denied (false), or nothing remembered.
  std::optional<bool> lookup(const std::string& key) const;
  // True when an allowed entry has a key beginning with `prefix`.
  bool any_allowed_with_prefix(std::string_view prefix) const;

 private:
  std::map<std::string, unsigned char, std::less<>> decisions_;  // 1 allowed, 0 denied
};

// The decisions of the calling thread (the GTK main thread in practice).
MediaDecisions& media_decisions();

// Listing media devices: allowed once any camera or microphone combination of
// the site was allowed in this run.
bool device_info_allowed(const MediaDecisions& decisions, std::string_view site);

enum class MediaRequestAction { Allow, Deny, Prompt };

// A camera/microphone request: the remembered decision, or ask.
MediaRequestAction decide_user_media_request(const MediaDecisions& decisions, std::string_view site, bool audio,
                                             bool video);

// What the prompt dialog reported.
enum class MediaPromptResponse {
  Accept,  // GTK_RESPONSE_ACCEPT
  Reject,  // GTK_RESPONSE_REJECT
  Other,   // closed (GTK_RESPONSE_DELETE_EVENT) or any other id
};

// One open prompt. The WebKit-facing side keeps the request next to it.
struct PendingMediaPrompt {
  std::string key;
  bool answered = false;
};

// Handles the first response of a prompt: Accept stores and allows, Reject
// stores and denies, Other denies without storing. Returns whether to allow
// the request, or nullopt when the prompt was already answered (do nothing).
std::optional<bool> resolve_media_prompt(PendingMediaPrompt& prompt, MediaDecisions& decisions,
                                         MediaPromptResponse response);

struct MediaPromptTexts {
  std::string message;  // the dialog's only text
  std::string deny_button;
  std::string allow_button;
};

// The prompt's texts: English, or the simplified Chinese texts for both
// Chinese variants. The device is named by the video flag first.
MediaPromptTexts media_prompt_texts(std::string_view host, bool audio, bool video, UiLanguage language);

}  // namespace zorv
