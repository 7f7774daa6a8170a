// The engine's floor: the smallest window that shows a page on the same
// engine as the program (GTK 3 + WebKitGTK 4.1), with the display variables
// the program gives itself. bench/against_floor.py runs it beside the program
// to tell what the program adds to start-up, memory and page loads.
//
//   zorv-floor [--proxy URL] [--size WxH] [--script all|top:FILE]... [--marks]
//              [--extension DIR] [--program-settings] [--show-at-load] URL
//
// --script adds a page script at document start, in the order given, to all
// frames or the top frame only (as the program registers its own); without
// it no script is injected. --marks puts a small script before the first and
// after every given one that appends performance.now() to
// window.__BENCH_MARKS__, so a page can tell what each script cost to run.
// --extension loads the web-process extensions of DIR (the program's own, say)
// into the floor's web processes, to tell what they cost apart from the rest
// of the program.
// --program-settings gives the web view the engine settings the program
// gives its own (media streams and WebRTC on, windows opened by scripts
// allowed), to tell what they cost.
// --show-at-load keeps the window hidden (at its size) until the first page
// has loaded, as the program keeps its main window; without it the window is
// shown at once, and the page appears in it as it loads.
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/display_env.hpp"

namespace {

constexpr const char* kMark = "(window.__BENCH_MARKS__ = window.__BENCH_MARKS__ || []).push(performance.now());";

struct Script {
  bool all_frames;
  std::string source;
};

[[noreturn]] void usage(const char* why) {
  std::fprintf(stderr,
               "zorv-floor: %s\nusage: zorv-floor [--proxy URL] [--size WxH] "
               "[--script all|top:FILE]... [--marks] [--extension DIR] [--program-settings] [--show-at-load] URL\n",
               why);
  std::exit(2);
}

std::string read_file(const char* path) {
  gchar* text = nullptr;
  gsize size = 0;
  if (!g_file_get_contents(path, &text, &size, nullptr)) usage("cannot read a script file");
  std::string out(text, size);
  g_free(text);
  return out;
}

void add_script(WebKitUserContentManager* ucm, const std::string& source, bool all_frames) {
  WebKitUserScript* s = webkit_user_script_new(
      source.c_str(), all_frames ? WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES : WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(ucm, s);
  webkit_user_script_unref(s);
}

void show_at_first_load(WebKitWebView* view, WebKitLoadEvent event, gpointer window) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  g_signal_handlers_disconnect_by_func(view, reinterpret_cast<gpointer>(show_at_first_load), window);
  gtk_widget_show(GTK_WIDGET(window));
}

}  // namespace

int main(int argc, char** argv) {
  const char* proxy = nullptr;
  const char* url = nullptr;
  const char* extensions = nullptr;
  int width = 1200, height = 780;
  bool marks = false;
  bool show_at_load = false;
  bool program_settings = false;
  std::vector<Script> scripts;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--proxy" && i + 1 < argc) {
      proxy = argv[++i];
    } else if (arg == "--size" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2 || width < 1 || height < 1) usage("bad --size");
    } else if (arg == "--script" && i + 1 < argc) {
      std::string spec = argv[++i];
      bool all = spec.rfind("all:", 0) == 0;
      if (!all && spec.rfind("top:", 0) != 0) usage("--script takes all:FILE or top:FILE");
      scripts.push_back({all, read_file(spec.c_str() + 4)});
    } else if (arg == "--extension" && i + 1 < argc) {
      extensions = argv[++i];
    } else if (arg == "--program-settings") {
      program_settings = true;
    } else if (arg == "--show-at-load") {
      show_at_load = true;
    } else if (arg == "--marks") {
      marks = true;
    } else if (!arg.empty() && arg[0] != '-' && !url) {
      url = argv[i];
    } else {
      usage("unknown argument");
    }
  }
  if (!url) usage("no address given");

  // The same display and drawing variables as the program, decided the same way.
  zorv::ProcessEnv env;
  zorv::configure_display_environment(env, static_cast<int>(webkit_get_major_version()),
                                      static_cast<int>(webkit_get_minor_version()));
  gtk_init(&argc, &argv);

  WebKitWebContext* context = webkit_web_context_get_default();
  if (extensions) webkit_web_context_set_web_extensions_directory(context, extensions);
  if (proxy) {
    WebKitNetworkProxySettings* settings = webkit_network_proxy_settings_new(proxy, nullptr);
    webkit_website_data_manager_set_network_proxy_settings(webkit_web_context_get_website_data_manager(context),
                                                           WEBKIT_NETWORK_PROXY_MODE_CUSTOM, settings);
    webkit_network_proxy_settings_free(settings);
  }

  WebKitUserContentManager* ucm = webkit_user_content_manager_new();
  if (marks) add_script(ucm, kMark, true);
  for (const Script& s : scripts) {
    add_script(ucm, s.source, s.all_frames);
    if (marks) add_script(ucm, kMark, true);
  }
  GtkWidget* view =
      GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", ucm, nullptr));
  g_object_unref(ucm);
  if (program_settings) {
    WebKitSettings* settings = webkit_web_view_get_settings(WEBKIT_WEB_VIEW(view));
    webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
    webkit_settings_set_enable_media_stream(settings, TRUE);
    webkit_settings_set_enable_webrtc(settings, TRUE);
  }

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "floor");
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), url);
  if (show_at_load) {
    // Laid out at the window's size while hidden, as the program does.
    gtk_widget_show(view);
    gtk_widget_realize(window);
    GtkAllocation allocation{0, 0, width, height};
    gtk_widget_size_allocate(window, &allocation);
    g_signal_connect(view, "load-changed", G_CALLBACK(show_at_first_load), window);
  } else {
    gtk_widget_show_all(window);
  }
  gtk_main();
  return 0;
}
