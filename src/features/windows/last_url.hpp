// The main window reopens the page the user was last on.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/app.hpp"

namespace zorv {

inline constexpr const char* kLastUrlFileName = "last-url.txt";

// The longest address that is kept (2 MiB, as much as mainstream browsers
// keep). A longer one is neither saved nor reopened: every start would ask
// the server for it again, and a server refuses such an address.
inline constexpr std::size_t kMaxLastUrlLength = 2 * 1024 * 1024;
// The most that is read of the file: the longest address and room for white
// space around it (a line end added by hand).
inline constexpr std::size_t kLastUrlFileLimit = kMaxLastUrlLength + 4096;

// What is written for an address: none unless it is http or https and at
// most kMaxLastUrlLength long; the URL parser's serialisation, less any user
// name and password.
std::optional<std::string> last_url_text(const std::string& address);

// The window's current address, or none when it cannot be read.
std::optional<std::string> current_url(const shell::WindowHandle& window);

// Writes the main window's current web address to "last-url.txt".
void save_last_url(shell::App& app);

// The address to reopen, when a usable one was saved; otherwise none (and
// the configured address stays). Reports unreadable files on stderr. First
// removes what a save killed half-way left behind.
std::optional<std::string> restore_last_url(const shell::App& app);
// The same for a given file: the pure part, for tests. Only a regular file
// (or a link to one) of at most kLastUrlFileLimit bytes is read.
std::optional<std::string> restore_last_url_from(const std::string& path);

}  // namespace zorv
