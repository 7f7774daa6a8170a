// Windows that pages open ("zorv-popup-N"): window.open, and links with a
// new-window target that the page scripts let through.
#pragma once

#include <optional>
#include <string>

#include "platform/app.hpp"

namespace zorv {

// about:blank, whatever its query or fragment: the scheme "about" and the
// path exactly "blank".
bool is_about_blank(const std::string& url);

// Whether a page's request for a window is admitted whatever it asks of the
// window: with new_window every request is, without it only about:blank.
// Any other request needs a requested size.
bool admits_popup_without_size(bool new_window, const std::string& url);

// The title a popup takes from its document: none for a title that is empty
// or only white space (the window keeps its title); otherwise the title as
// it is, cut to a length a window title can carry.
std::optional<std::string> popup_title_from_document(const std::string& title);

// The engine's "create" for a page's window request (main thread): numbers
// and builds the popup from the first window configuration, related to the
// opener, titled with its address's host. Refused (none) while 20 popups
// are open or when it cannot be built; a request without new_window that is
// not about:blank is kept only when the page asked for a size.
std::optional<shell::PopupAnswer> handle_new_window_request(shell::App& app, const shell::PopupRequest& request);

// The document-title hook of popups.
void update_popup_title(const shell::WindowHandle& window, const std::string& title);

}  // namespace zorv
