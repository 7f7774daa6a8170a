// The title of a popup window, taken from its document.
#pragma once

#include <optional>
#include <string>

#include "platform/app.hpp"

namespace zorv {

// The title a popup takes from its document: none for a title that is empty
// or only white space (the window keeps its title); otherwise the title as
// it is, cut to a length a window title can carry.
std::optional<std::string> popup_title_from_document(const std::string& title);

// The title of a popup whose top frame shows `top`: a document of the
// service takes the title its document gives (above); another site's
// document shows its host after it ("Title — ad.test", or the host
// alone for a blank title), so that no window of another site can pass for
// one of the service's, the main window included. None: the window keeps
// its title.
std::optional<std::string> popup_title(const std::string& title, const shell::TopDocument& top);

// The document-title hook of popups.
void update_popup_title(const shell::WindowHandle& window, const std::string& title, const shell::TopDocument& top);

}  // namespace zorv
