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

// The document-title hook of popups.
void update_popup_title(const shell::WindowHandle& window, const std::string& title);

}  // namespace zorv
