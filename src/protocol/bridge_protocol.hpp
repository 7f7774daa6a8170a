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

// Who asks for new windows, web process -> UI process, no reply. A frame
// that calls window.open sends kOpeningMessage ("(bb)": whether the frame's
// document has the top document's origin, and whether the frame asks with
// an unused activation of its own, which the request takes) before the
// engine's request, and kOpenedMessage (no parameters) once it is over. The
// engine's request comes between the two, in order with them.
inline constexpr const char* kOpeningMessage = "zorv:opening";
inline constexpr const char* kOpeningSignature = "(bb)";
inline constexpr const char* kOpenedMessage = "zorv:opened";
// A frame of another origin than the top document's asked for a window
// without an activation of its own, and window.open answered null in the
// web process. Sent at most once in 10 s per frame; "(s)": its origin.
inline constexpr const char* kWindowRefusedMessage = "zorv:window-refused";
inline constexpr const char* kWindowRefusedSignature = "(s)";

// A subframe's document got the user's input, web process -> UI process, no
// reply; parameter "(s)": the document's origin. Reports of one frame are a
// little apart, so typing sends few.
inline constexpr const char* kActivationMessage = "zorv:activation";
inline constexpr const char* kActivationSignature = "(s)";

// A script of a subframe of another origin than the top document's clicks
// a link with a download attribute (click() or a click event it made), web
// process -> UI process, before the engine follows the link; no reply.
// "(ss)": the frame's origin and the SHA-256 digest (lower-case hex) of the
// link's address as the engine writes it. The download of that address
// that follows is that frame's.
inline constexpr const char* kFrameDownloadMessage = "zorv:frame-download";
inline constexpr const char* kFrameDownloadSignature = "(ss)";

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
