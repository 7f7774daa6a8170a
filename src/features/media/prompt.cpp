#include "features/media/prompt.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "features/media/decisions.hpp"
#include "features/recovery/recovery.hpp"
#include "core/ui_language.hpp"

namespace zorv {

namespace {

struct Pending {
  PendingMediaPrompt prompt;
  WebKitPermissionRequest* request;
  ~Pending() { g_object_unref(request); }
};

void handle_permission_response(GtkDialog* dialog, gint response, gpointer data) {
  auto* p = static_cast<Pending*>(data);
  MediaPromptResponse r = response == GTK_RESPONSE_ACCEPT   ? MediaPromptResponse::Accept
                          : response == GTK_RESPONSE_REJECT ? MediaPromptResponse::Reject
                                                            : MediaPromptResponse::Other;
  auto allow = resolve_media_prompt(p->prompt, media_decisions(), r);
  if (!allow) return;
  answer_permission_request(p->request, *allow);
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

void prompt(WebKitWebView* view, WebKitPermissionRequest* request, const std::string& site, bool audio, bool video) {
  GtkWidget* top = gtk_widget_get_toplevel(GTK_WIDGET(view));
  GtkWindow* parent = GTK_IS_WINDOW(top) ? GTK_WINDOW(top) : nullptr;
  MediaPromptTexts texts = media_prompt_texts(site, audio, video, detect_ui_language());
  GtkWidget* dialog = gtk_message_dialog_new(parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", texts.message.c_str());
  gtk_dialog_add_button(GTK_DIALOG(dialog), texts.deny_button.c_str(), GTK_RESPONSE_REJECT);
  gtk_dialog_add_button(GTK_DIALOG(dialog), texts.allow_button.c_str(), GTK_RESPONSE_ACCEPT);
  auto* pending = new Pending{PendingMediaPrompt{media_decision_key(site, audio, video)},
                              WEBKIT_PERMISSION_REQUEST(g_object_ref(request))};
  g_signal_connect_data(dialog, "response", G_CALLBACK(handle_permission_response), pending,
                        [](gpointer data, GClosure*) { delete static_cast<Pending*>(data); }, G_CONNECT_DEFAULT);
  gtk_widget_show(dialog);
}

}  // namespace

void answer_permission_request(WebKitPermissionRequest* request, bool allow) {
  if (allow) webkit_permission_request_allow(request);
  else webkit_permission_request_deny(request);
}

bool handle_permission_request(WebKitWebView* view, WebKitPermissionRequest* request) {
  const char* uri = webkit_web_view_get_uri(view);
  std::string site = host_of(uri ? uri : "");
  if (WEBKIT_IS_DEVICE_INFO_PERMISSION_REQUEST(request)) {
    answer_permission_request(request, device_info_allowed(media_decisions(), site));
    return true;
  }
  if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
    gboolean audio = FALSE, video = FALSE;
    g_object_get(request, "is-for-audio-device", &audio, "is-for-video-device", &video, nullptr);
    switch (decide_user_media_request(media_decisions(), site, audio, video)) {
      case MediaRequestAction::Allow: answer_permission_request(request, true); break;
      case MediaRequestAction::Deny: answer_permission_request(request, false); break;
      case MediaRequestAction::Prompt: prompt(view, request, site, audio, video); break;
    }
    return true;
  }
  return false;
}

}  // namespace zorv
