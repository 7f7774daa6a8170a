// Glue between each window and the engine: media streams, the permission
// prompt, the error page and recovery; and on Wayland a header bar that
// follows the window's title and resizability.
#pragma once

typedef struct _WebKitWebView WebKitWebView;
typedef struct _GtkWindow GtkWindow;

namespace zorv {

inline constexpr const char* kLayoutResizable = "menu:minimize,maximize,close";
inline constexpr const char* kLayoutFixed = "menu:minimize,close";

void attach_webkit_hooks(WebKitWebView* view);

// Test builds only: give web views the engine's fake camera and microphone.
// The program's own main() never sets it.
extern bool g_use_mock_capture_devices;
// Gives a decorated Wayland window without a title bar a header bar of its own.
void install_wayland_header_bar(GtkWindow* window);

}  // namespace zorv
