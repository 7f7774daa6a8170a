// What the extension knows of the frames of its process's pages and of the
// documents they show: each document's origin, whether it is the service's
// (of one of the service's sites, which the UI process hands over at start),
// and the user's input in it (a transient activation, used once, and
// whether the user ever gave it input at all), counted by trusted input
// events alone. A document keeps its standing wherever it goes: back from
// the back/forward cache it is judged as itself, not as the document its
// frame showed last.
//
// From these it decides what the UI process may let each document do: the
// service's documents ask for windows, dialogs and downloads at any time; a
// document of another site only with an unused activation of its own, which
// the request takes (one input, one window, dialog or download). Calls
// through window.open (and three-argument document.open), the script
// dialogs and print are decided here, before the engine hears of them, and
// the UI process is told who asks ahead of the engine's request (but for
// print, which is decided here alone); links and forms with a new-window
// target, frame loads that become downloads, and other downloads, the UI
// process asks about when the engine is about to act (see
// bridge_protocol.hpp).
#pragma once

#include <webkit2/webkit-web-extension.h>

namespace zorv::web_extension {

// The extension object, for reaching a page by its id.
WebKitWebExtension* extension();

// Takes the sites of the service from the extension's initialisation data
// (bridge_protocol.hpp, kServiceSitesSignature); anything else leaves none.
void set_service_sites(const GVariant* sites);

// Gives the frame's new document (window object) the frame glue (called
// from the main world's window-object-cleared of every frame, the top one
// included).
void install_frame_glue(WebKitWebPage* page, WebKitFrame* frame, JSCContext* main_world);

// Watches what the extension needs of a new page: the UI process's
// questions about its frames, and the submissions of its forms.
void watch_page_frames(WebKitWebPage* page);

// Takes the unused activation of the document shown in the subframe of
// `page_id` whose window (as the top document's main world sees it) is
// `window`: true once per activation, and only within the engine's time for
// a transient one.
bool take_frame_activation(guint64 page_id, JSCContext* caller, JSCValue* window);

}  // namespace zorv::web_extension
