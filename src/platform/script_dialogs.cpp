#include "platform/script_dialogs.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

#include "base/log.hpp"
#include "base/text.hpp"

namespace zorv::shell {

namespace {

// A page's message is shown up to this long.
constexpr std::size_t kMaxMessageBytes = 16 * 1024;
// A window's refused leave-page questions are reported once in this long.
constexpr std::int64_t kRefusalReportMicros = 10 * G_USEC_PER_SEC;

// The announced call that the engine's request belongs to: the innermost
// one under way, however long it has run (the engine's request comes
// between the call's announcement and its end, in order with them), taken
// once; null when there is none.
FrameCall* announced_call(std::vector<FrameCall>& calls) {
  if (calls.empty()) return nullptr;
  FrameCall& call = calls.back();
  if (call.used) return nullptr;
  call.used = true;
  return &call;
}

// Answers a dialog as if the user had dismissed it (a leave-page question:
// stay).
void answer_dismissed(WebKitScriptDialog* dialog) {
  switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM: webkit_script_dialog_confirm_set_confirmed(dialog, FALSE); break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT: webkit_script_dialog_prompt_set_text(dialog, nullptr); break;
    default: break;
  }
}

// A dialog of ours on screen, until it answers the engine's.
struct ShownDialog {
  WebKitScriptDialog* dialog;               // a reference of ours
  std::function<void(bool)> answered_hook;  // told the answer, when set
  GtkWidget* entry = nullptr;               // a prompt's
  bool answered = false;

  void answer(bool accepted) {
    if (answered) return;
    answered = true;
    if (answered_hook) answered_hook(accepted);
    if (!accepted) {
      answer_dismissed(dialog);
    } else if (const auto type = webkit_script_dialog_get_dialog_type(dialog);
               type == WEBKIT_SCRIPT_DIALOG_CONFIRM || type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
      webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
    } else if (entry) {
      webkit_script_dialog_prompt_set_text(dialog, gtk_entry_get_text(GTK_ENTRY(entry)));
    }
    webkit_script_dialog_close(dialog);
    webkit_script_dialog_unref(dialog);
  }
};

void on_response(GtkDialog* dialog, int response, gpointer data) {
  static_cast<ShownDialog*>(data)->answer(response == GTK_RESPONSE_OK);
  gtk_widget_destroy(GTK_WIDGET(dialog));
}

// Closed with its window, or any other way: dismissed.
void on_dialog_destroyed(GtkWidget*, gpointer data) { static_cast<ShownDialog*>(data)->answer(false); }

// Shows the page's dialog over `parent`, captioned with the origin of the
// document that asked. The leave-page question shows a text of ours, none
// of the page's. `answered`, when given, hears the answer (true: OK or
// Leave) before the engine does.
void show_dialog(GtkWindow* parent, WebKitScriptDialog* dialog, const std::string& origin,
                 std::function<void(bool)> answered = nullptr) {
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
  const bool leaving = type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM;
  const char* message = webkit_script_dialog_get_message(dialog);
  const std::string caption = origin.empty() ? std::string("A page") : short_prefix(origin, 256);
  GtkWidget* widget =
      gtk_message_dialog_new(parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                             type == WEBKIT_SCRIPT_DIALOG_ALERT ? GTK_MESSAGE_INFO : GTK_MESSAGE_QUESTION,
                             GTK_BUTTONS_NONE, leaving ? "%s asks whether to leave it" : "%s says", caption.c_str());
  gtk_window_set_title(GTK_WINDOW(widget), caption.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(widget), "%s",
                                           leaving ? "Changes you made there may not be saved."
                                                   : short_prefix(message ? message : "", kMaxMessageBytes).c_str());
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT)
    gtk_dialog_add_button(GTK_DIALOG(widget), leaving ? "_Stay" : "_Cancel", GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(widget), leaving ? "_Leave" : "_OK", GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(GTK_DIALOG(widget), leaving ? GTK_RESPONSE_CANCEL : GTK_RESPONSE_OK);

  auto* shown = new ShownDialog{webkit_script_dialog_ref(dialog), std::move(answered)};
  if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
    shown->entry = gtk_entry_new();
    const char* text = webkit_script_dialog_prompt_get_default_text(dialog);
    gtk_entry_set_text(GTK_ENTRY(shown->entry), short_prefix(text ? text : "", kMaxMessageBytes).c_str());
    gtk_entry_set_activates_default(GTK_ENTRY(shown->entry), TRUE);
    gtk_container_add(GTK_CONTAINER(gtk_message_dialog_get_message_area(GTK_MESSAGE_DIALOG(widget))), shown->entry);
    gtk_widget_show(shown->entry);
  }
  g_signal_connect(widget, "response", G_CALLBACK(on_response), shown);
  g_signal_connect_data(
      widget, "destroy", G_CALLBACK(on_dialog_destroyed), shown,
      [](gpointer data, GClosure*) { delete static_cast<ShownDialog*>(data); }, G_CONNECT_DEFAULT);
  gtk_widget_show(widget);
}

struct Watch {
  WindowHandle window;
  std::int64_t leave_refusal_reported_at = 0;
};

// The engine's leave-page question belongs to the document it asked
// whether its frame may be left last (the latest announced): the engine
// asks right after that document's handlers returned, however long they
// ran, before it asks the next document. The service's documents ask it as
// they always did, with the engine's own dialog; a document of another site
// only once the user has given its frame input at some time (as browsers
// do), in a dialog of ours that shows none of the page's text; any other is
// answered "leave" unasked.
//
// A question that came for the user's close (PageClose::Questioned) is
// asked in a dialog of the program's, the service's too: the window takes
// the answer from it (WindowCore::close_answered; "leave" for a question
// answered unasked), as the engine may drop the answer or close on Stay.
gboolean on_leave_question(Watch& watch, WindowCore& core, WebKitScriptDialog* dialog) {
  const bool announced = core.leaving.has_value();
  const FrameCall call = announced ? *core.leaving : FrameCall{};
  core.leaving.reset();
  const bool closing = core.page_close == WindowCore::PageClose::Questioned;
  std::function<void(bool)> answered;
  if (closing) answered = core.close_answered;
  if (announced && call.service && !closing) return FALSE;
  if (announced && (call.service || call.activated) && core.window) {
    show_dialog(core.window, dialog, call.origin, std::move(answered));
    return TRUE;
  }
  webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
  if (answered) answered(true);
  const std::int64_t now = g_get_monotonic_time();
  if (watch.leave_refusal_reported_at == 0 || now - watch.leave_refusal_reported_at >= kRefusalReportMicros) {
    watch.leave_refusal_reported_at = now;
    log_line("Refused a leave-page question that a frame of {} in {} asked for without the user's input",
             call.origin.empty() ? std::string("an unknown origin") : short_prefix(call.origin), core.label);
  }
  return TRUE;
}

gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  auto* watch = static_cast<Watch*>(data);
  auto core = watch->window.core();
  if (!core) {
    answer_dismissed(dialog);
    return TRUE;
  }
  if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM)
    return on_leave_question(*watch, *core, dialog);
  const FrameCall* call = announced_call(core->dialogs);
  if (!call || !core->window) {
    answer_dismissed(dialog);
    return TRUE;
  }
  // The service's top document gets the engine's own dialog.
  if (call->service && call->top) return FALSE;
  show_dialog(core->window, dialog, call->origin);
  return TRUE;
}

}  // namespace

void watch_script_dialogs(const WindowHandle& window) {
  WebKitWebView* view = window.webkit_view();
  if (!view) return;
  auto* watch = new Watch{window};
  g_signal_connect_data(
      view, "script-dialog", G_CALLBACK(on_script_dialog), watch,
      [](gpointer data, GClosure*) { delete static_cast<Watch*>(data); }, G_CONNECT_DEFAULT);
}

}  // namespace zorv::shell
