// What the web-process extension and the UI-side page bridge say to each
// other. Both sides include this header and nothing else of one another.
#pragma once

#include <cstddef>
#include <string_view>

namespace zorv::bridge_protocol {

// A page call, web process -> UI process, answered with a reply of the same
// name. Parameters: the command name, the arguments as JSON text, the address
// of the calling document when its bridge was made, and the address of the
// main frame when the call was sent.
inline constexpr const char* kInvokeMessage = "zorv:invoke";
inline constexpr const char* kInvokeSignature = "(ssss)";
// The reply: whether the call succeeded, and the answer as JSON text.
inline constexpr const char* kReplySignature = "(bs)";

// The window label of a page: the web process asks (no parameters) whenever
// it makes a page, the UI process replies with the label as a string.
inline constexpr const char* kLabelMessage = "zorv:label";

// Who counts as the service. The UI process hands each web process, as the
// extension's initialisation data ("as"), the sites of the service: the
// scheme and registrable domain ("https://example.com") of the configured
// addresses, as browsers take them for SameSite cookies (protocol/sites.hpp).
// A document whose origin has one of these sites is the service's own,
// wherever it stands in the frame tree; any other document (another site's,
// an opaque origin's) gets windows, dialogs, downloads and the leave-page
// question only for the user's input in its own frame: one input, one of
// these.
inline constexpr const char* kServiceSitesSignature = "as";

// Who asked, as the extension tells it (the byte of kAskerSignature).
enum class Asker : unsigned char {
  Unknown = 0,      // no document of the page can be found to have asked
  Service = 1,      // a document of the service's site
  Activated = 2,    // another site's document, with an unused input of its own, which the request took
  Unactivated = 3,  // another site's document that nobody gave input
};
// "(yst)": an Asker, the origin of the document that asked ("" unknown),
// and that document's id (0 unknown). Document ids are the extension's own:
// the UI process only hands them back to the same page's web process (the
// document that opened a window, see kWhoLoadsMessage).
inline constexpr const char* kAskerSignature = "(yst)";

// The top frame shows a new document, or again a document that Back
// restored from the back/forward cache, web process -> UI process, no
// reply; "(bs)": whether it is the service's, and its origin. (A popup of
// another site's document says so in its title.)
inline constexpr const char* kTopDocumentMessage = "zorv:top-document";
inline constexpr const char* kTopDocumentSignature = "(bs)";

// Who asks for new windows, web process -> UI process, no reply. A frame
// whose window.open (or three-argument document.open) the extension lets
// through sends kOpeningMessage ("(bbst)": whether the calling document is
// the service's, whether it asks with an unused activation of its own,
// which the request took, its origin and its id) before the engine's
// request, and kOpenedMessage (no parameters) once it is over. The engine's
// request comes between the two, in order with them, however long the call
// takes.
inline constexpr const char* kOpeningMessage = "zorv:opening";
inline constexpr const char* kOpeningSignature = "(bbst)";
inline constexpr const char* kOpenedMessage = "zorv:opened";

// The user's click in a document, web process -> UI process, no reply: a
// document's glue sends kClickMessage ("(t)": an id of the click) when a
// trusted click starts to be dispatched to it, and kClickDoneMessage (the
// same id) from a task after the click's own. A link the click activates
// asks the engine for its new window within the click's task, so that
// request comes between the two, in order with them (see kWhoOpensMessage).
inline constexpr const char* kClickMessage = "zorv:click";
inline constexpr const char* kClickDoneMessage = "zorv:click-done";
inline constexpr const char* kClickSignature = "(t)";

// The same for script dialogs (alert, confirm, prompt): "(bbs)", whether
// the asking document is the service's, whether it is its page's top
// document, and its origin, before the engine's dialog request;
// kDialogDoneMessage once the call returned.
inline constexpr const char* kDialogMessage = "zorv:dialog";
inline constexpr const char* kDialogSignature = "(bbs)";
inline constexpr const char* kDialogDoneMessage = "zorv:dialog-done";
// (Print calls, window.print and document.execCommand('print'), are not
// announced: the extension decides them alone. The engine may hand the UI
// process its print request ahead of messages the web process sent before
// it, unlike its window and dialog requests.)

// The engine asks a document whether its frame may be left (its
// beforeunload event is dispatched), web process -> UI process, no reply:
// "(bbs)", whether the document is the service's, whether the user ever
// gave its frame input (the document's sticky activation), and its origin.
// The engine's leave-page question, if the document's handlers ask for one,
// comes right after, in order with it.
inline constexpr const char* kLeavingMessage = "zorv:leaving";
inline constexpr const char* kLeavingSignature = "(bbs)";

// The user's close of a window, UI process -> web process, answered with a
// reply of the same name and parameters: kCloseMessage "(t)", a number of
// the close, sent right after the engine's question whether the page may
// close (webkit_web_view_try_close). The web process handles a page's
// messages in the order they were sent, one at a time, so the extension
// gets this one only once the engine's question is over there: the page's
// beforeunload handlers have run, however long, and a leave-page question
// they asked for is answered. It replies at once, and the reply reaches the
// UI process after the page's answer to the engine, in order with it.
inline constexpr const char* kCloseMessage = "zorv:close";
inline constexpr const char* kCloseSignature = "(t)";

// A document of another site asked for a window or a dialog without an
// input of its own, and the call answered at once in the web process (a
// window.open null, a dialog as dismissed). Sent at most once in 10 s per
// document and kind; "(ys)": the kind and the document's origin.
inline constexpr const char* kRefusedMessage = "zorv:refused";
inline constexpr const char* kRefusedSignature = "(ys)";
enum class Refused : unsigned char { Window = 0, Dialog = 1 };

// Questions of the UI process, answered with a reply of the same name and
// kAskerSignature: who asked for what the engine is about to do.
//
// kWhoOpensMessage "(sst)": a link or form with a new-window target is
// about to open a window for this address, in the browsing context of this
// name (the target the engine's new-window decision names). The document
// whose link or form asked for exactly that answers; for another site's
// document the request takes its unused input. The third parameter is the
// user's click (kClickMessage) that the engine's decision came in, when the
// engine says the request is a link's made under the user's gesture, else
// 0: a link that no document's record answers for (one in a closed shadow
// root of the page's markup, which no script sees) is then the clicked
// document's, and nobody's otherwise.
inline constexpr const char* kWhoOpensMessage = "zorv:who-opens";
inline constexpr const char* kWhoOpensSignature = "(sst)";
// kWhoLoadsMessage "(sbst)": a frame's load of this address is about to
// become a download (its response is an attachment, and the engine holds
// it for this answer); whether it is the top frame's load; the origin of
// the request's referrer ("" none); the document of another site that
// opened the page's window (its id, kAskerSignature; 0 none). Told by the
// referrer, else by the frame that is loading the address (the engine's own
// record of what each frame loads) and the documents that could have made
// it load; a load that no document of the page made is the opener's.
inline constexpr const char* kWhoLoadsMessage = "zorv:who-loads";
inline constexpr const char* kWhoLoadsSignature = "(sbst)";
// kWhoDownloadsMessage "(sst)": the engine is about to download this
// address not for a frame's load (a link with a download attribute, say);
// the origin of the request's referrer ("" none); the document of another
// site that opened the page's window (0 none). Told by the document whose
// script or user followed a download link of that address, the document
// that made a blob: address, or the referrer's document; else as a load.
inline constexpr const char* kWhoDownloadsMessage = "zorv:who-downloads";
inline constexpr const char* kWhoDownloadsSignature = "(sst)";

// Limits checked in the web process before anything crosses over, and again
// on the UI side. Command names are short identifiers; arguments are JSON.
inline constexpr std::size_t kMaxCommandBytes = 256;
inline constexpr std::size_t kMaxArgumentBytes = 16 * 1024 * 1024;

// What a page's promise is rejected with when the bridge refuses a call
// before its access check: in the page (the glue script, which the
// extension hands the texts it needs), in the web process, or on the UI
// side. This is the one place these texts are written.
inline constexpr const char* kRefusedRetired = "page call refused: the calling document is no longer shown";
inline constexpr const char* kRefusedTooLarge = "page call refused: the arguments are larger than 16 MiB";
inline constexpr const char* kRefusedBadName = "page call refused: invalid command name";
inline constexpr const char* kRefusedBadCall = "page call refused: malformed call";
static_assert(kMaxArgumentBytes == 16 * 1024 * 1024, "kRefusedTooLarge names the limit");
// What a call is rejected with when its document is shown again after its
// answer came while the document was hidden in the back/forward cache and
// found no room among the answers kept for it there (web process only).
inline constexpr const char* kAnswerLost =
    "page call answer lost: too many answers came while the page was in the back/forward cache";
// The UI side's answer to an invoke message whose parameters are not
// kInvokeSignature, and the web process's when no readable reply came.
inline constexpr const char* kMalformedInvoke = "malformed page call";
inline constexpr const char* kNoReply = "native bridge error";

// A command name is a short run of printable characters: no NUL (which would
// cut the name short on its way through C strings) and no other control
// character.
inline bool valid_command_name(std::string_view name) {
  if (name.empty() || name.size() > kMaxCommandBytes) return false;
  for (char ch : name) {
    auto c = static_cast<unsigned char>(ch);
    if (c < 0x20 || c == 0x7f) return false;
  }
  return true;
}

}  // namespace zorv::bridge_protocol
