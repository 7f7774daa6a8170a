#include "platform/script_dialogs.hpp"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <string>

#include "base/text.hpp"
#include "core/url.hpp"

namespace zorv::shell {

namespace {

// The extension's announcement and the engine's request follow each other
// at once.
constexpr std::int64_t kCallMicros = G_USEC_PER_SEC;
// How long a call of window.print waits for the engine's print request.
constexpr std::int64_t kPrintMicros = 60 * G_USEC_PER_SEC;
// A page's message is shown up to this long.
constexpr std::size_t kMaxMessageBytes = 16 * 1024;

// The announced call that the engine's request belongs to, taken once; null
// when there is none.
const FrameCall* announced_call(WindowCore& core) {
  if (core.dialogs.empty()) return nullptr;
  FrameCall& call = core.dialogs.back();
  if (call.used || g_get_monotonic_time() - call.at > kCallMicros) return nullptr;
  call.used = true;
  return &call;
}

std::string origin_of_view(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  auto url = Url::parse(uri ? uri : "");
  return url && !url->has_opaque_origin() ? url->origin() : std::string();
}

// Answers a dialog as if the user had dismissed it.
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
  WebKitScriptDialog* dialog;  // a reference of ours
  GtkWidget* entry = nullptr;  // a prompt's
  bool answered = false;

  void answer(bool accepted) {
    if (answered) return;
    answered = true;
    if (!accepted) {
      answer_dismissed(dialog);
    } else if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_CONFIRM) {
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
// document that asked.
void show_dialog(GtkWindow* parent, WebKitScriptDialog* dialog, const std::string& origin) {
  const WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(dialog);
  const char* message = webkit_script_dialog_get_message(dialog);
  const std::string caption = origin.empty() ? std::string("A page") : short_prefix(origin, 256);
  GtkWidget* widget =
      gtk_message_dialog_new(parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                             type == WEBKIT_SCRIPT_DIALOG_ALERT ? GTK_MESSAGE_INFO : GTK_MESSAGE_QUESTION,
                             GTK_BUTTONS_NONE, "%s says", caption.c_str());
  gtk_window_set_title(GTK_WINDOW(widget), caption.c_str());
  gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(widget), "%s",
                                           short_prefix(message ? message : "", kMaxMessageBytes).c_str());
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT) gtk_dialog_add_button(GTK_DIALOG(widget), "_Cancel", GTK_RESPONSE_CANCEL);
  gtk_dialog_add_button(GTK_DIALOG(widget), "_OK", GTK_RESPONSE_OK);
  gtk_dialog_set_default_response(GTK_DIALOG(widget), GTK_RESPONSE_OK);

  auto* shown = new ShownDialog{webkit_script_dialog_ref(dialog)};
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
};

gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* dialog, gpointer data) {
  // The engine's question before a page is left stays the engine's.
  if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) return FALSE;
  auto core = static_cast<Watch*>(data)->window.core();
  const FrameCall* call = core ? announced_call(*core) : nullptr;
  if (!call || !core->window) {
    answer_dismissed(dialog);
    return TRUE;
  }
  if (call->service && call->origin == origin_of_view(view)) return FALSE;
  show_dialog(core->window, dialog, call->origin);
  return TRUE;
}

gboolean on_print(WebKitWebView*, WebKitPrintOperation*, gpointer data) {
  auto core = static_cast<Watch*>(data)->window.core();
  if (!core) return TRUE;
  // The engine prints a document still loading once it has loaded.
  const std::int64_t now = g_get_monotonic_time();
  while (!core->prints.empty() && now - core->prints.front().at > kPrintMicros) core->prints.pop_front();
  if (core->prints.empty()) return TRUE;
  core->prints.pop_front();
  return FALSE;
}

}  // namespace

void watch_script_dialogs(const WindowHandle& window) {
  WebKitWebView* view = window.webkit_view();
  if (!view) return;
  auto* watch = new Watch{window};
  g_signal_connect_data(
      view, "script-dialog", G_CALLBACK(on_script_dialog), watch,
      [](gpointer data, GClosure*) { delete static_cast<Watch*>(data); }, G_CONNECT_DEFAULT);
  g_signal_connect(view, "print", G_CALLBACK(on_print), watch);
}

}  // namespace zorv::shell
