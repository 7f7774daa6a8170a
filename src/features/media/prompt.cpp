/*
 * Answers the web view's permission requests from this thread's remembered media decisions, or by
 * asking the user. handle_permission_request takes the site from the window's current address. It
 * answers device listing and remembered camera/microphone requests at once. For an unknown
 * combination it opens a question whose callback resolves the pending prompt, stores the choice
 * and answers the request. Other kinds are returned unhandled.
 */
#include "features/media/prompt.hpp"

#include "core/ui_language.hpp"
#include "core/url.hpp"
#include "features/media/decisions.hpp"

namespace zorv {

namespace {

void answer(shell::PermissionRequest& request, bool allow) {
  if (allow)
    request.allow();
  else
    request.deny();
}

MediaPromptResponse prompt_response(shell::DialogResponse r) {
  switch (r) {
    case shell::DialogResponse::Accept: return MediaPromptResponse::Accept;
    case shell::DialogResponse::Reject: return MediaPromptResponse::Reject;
    case shell::DialogResponse::Other: break;
  }
  // Any response other than Accept or Reject maps to Other, which denies the request without
  // storing.
  return MediaPromptResponse::Other;
}

void prompt(const shell::WindowHandle& window, const std::shared_ptr<shell::PermissionRequest>& request,
            const std::string& site) {
  MediaPromptTexts texts = media_prompt_texts(site, request->audio(), request->video(), detect_ui_language());
  // The key is fixed when the question opens, from the host of the address at that moment.
  auto pending = std::make_shared<PendingMediaPrompt>(
      PendingMediaPrompt{media_decision_key(site, request->audio(), request->video())});
  (void)window.ask(shell::Question{texts.message, texts.deny_button, texts.allow_button},
                   [pending, request](shell::DialogResponse response) {
                     // The callback holds both the pending prompt and the request through shared
                     // pointers, so both live until a response arrives. media_decisions() is read
                     // on the thread that runs the callback.
                     auto allow = resolve_media_prompt(*pending, media_decisions(), prompt_response(response));
                     // nullopt means the prompt was already answered, so the request is not
                     // answered a second time.
                     if (!allow) return false;
                     answer(*request, *allow);
                     return true;
                   });
}

}  // namespace

bool handle_permission_request(const shell::WindowHandle& window,
                               const std::shared_ptr<shell::PermissionRequest>& request) {
  auto uri = window.url();
  std::string site = host_of(uri ? *uri : "");
  switch (request->kind()) {
    case shell::PermissionRequest::Kind::DeviceInfo:
      answer(*request, device_info_allowed(media_decisions(), site));
      return true;
    case shell::PermissionRequest::Kind::UserMedia:
      switch (decide_user_media_request(media_decisions(), site, request->audio(), request->video())) {
        case MediaRequestAction::Allow: answer(*request, true); break;
        case MediaRequestAction::Deny: answer(*request, false); break;
        case MediaRequestAction::Prompt: prompt(window, request, site); break;
      }
      return true;
    // Other kinds fall through and return false, leaving the request to the engine.
    case shell::PermissionRequest::Kind::Other: break;
  }
  return false;
}

void attach_media_permissions(shell::WebViewSetup& setup) {
  setup.enable_media_streams();
  setup.on_permission_request(handle_permission_request);
}

}  // namespace zorv
