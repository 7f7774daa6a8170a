// The main window reopens the page the user was last on.
#pragma once

#include <optional>
#include <string>

#include "shell/app.hpp"

namespace zorv {

inline constexpr const char* kLastUrlFileName = "last-url.txt";

// What is written for an address: none unless it is http or https; the
// engine's text, less any user name and password.
std::optional<std::string> last_url_text(const std::string& address);

// The window's current address, or none when it cannot be read.
std::optional<std::string> current_url(const shell::WindowHandle& window);

// Writes the main window's current web address to "last-url.txt".
void save_last_url(shell::App& app);

// The address to reopen, when a usable one was saved; otherwise none (and
// the configured address stays). Reports unreadable files on stderr.
std::optional<std::string> restore_last_url(const shell::App& app);
// The same for a given file: the pure part, for tests.
std::optional<std::string> restore_last_url_from(const std::string& path);

}  // namespace zorv
