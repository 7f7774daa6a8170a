// Script dialogs (alert, confirm, prompt) of a window's page.
#pragma once

#include "platform/window.hpp"

namespace zorv::shell {

// Answers the engine's script dialogs of the window's web view by the
// document that asked. The web-process extension lets a document's call
// through only when it is the service's, or another site's with an unused
// input of its own (which the call takes), and announces each call it lets
// through (WindowCore::dialogs). Then:
// - the top document of the service gets the engine's own dialog, as it
//   always had;
// - any other document that was let through gets a dialog of ours that
//   names its origin (never the window's address);
// - a request that no call announced is refused: answered at once as a
//   dismissed dialog (alert returns, confirm false, prompt null);
// - the engine's leave-page question is asked for the service's documents
//   as the engine asks it, for another site's document only when the user
//   gave its frame input at some time (then in a dialog of ours, with no
//   text of the page's), and is otherwise answered "leave" unasked; a
//   question of the user's close (WindowCore::PageClose::Questioned) is
//   asked in a dialog of ours for the service's documents too, and the
//   window hears the answer (WindowCore::close_answered): the engine's
//   "close" does not tell it (it may drop a late answer, or close on Stay).
// The engine's print requests are not looked at here: the extension alone
// decides a document's print, before the engine hears of it, and the
// engine's own print dialog shows each request that comes (the request
// tells nothing of its document, and may come ahead of the extension's
// messages sent before it, so nothing here could match it to its call).
void watch_script_dialogs(const WindowHandle& window);

}  // namespace zorv::shell
