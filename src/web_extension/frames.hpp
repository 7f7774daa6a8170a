// What the extension knows of every frame of its process's pages: the
// origin of the frame's document, and the last time the user gave that
// document input (a user activation, counted by trusted input events alone).
//
// From these it tells the UI process, ahead of the engine's own request,
// who asks for each new window that goes through window.open (a frame of
// the top document's origin, or a frame of another origin with or without
// an unused activation of its own), and reports the activations of
// subframes, by which the UI process judges the downloads they start. The
// top document's page script takes a subframe's activation for each link
// that frame hands it, so one click opens one link.
#pragma once

#include <webkit2/webkit-web-extension.h>

namespace zorv::web_extension {

// The extension object, for reaching a page by its id.
WebKitWebExtension* extension();

// Gives the frame's current document the frame glue (called from the main
// world's window-object-cleared of every frame, the top one included).
void install_frame_glue(WebKitWebPage* page, WebKitFrame* frame, JSCContext* main_world);

// Takes the unused activation of the subframe of `page_id` whose window
// (as the top document's main world sees it) is `window`: true once per
// activation, and only within the engine's time for a transient one.
bool take_frame_activation(guint64 page_id, JSCContext* caller, JSCValue* window);

}  // namespace zorv::web_extension
