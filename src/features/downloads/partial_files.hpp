// Files of downloads still under way. When the program ends in the middle
// of a download its file is removed, as after any other cut-off transfer.
#pragma once

#include <string>

#include "platform/app.hpp"

namespace zorv {

// Adds the service that removes the registered files at the program's end
// (once; later calls do nothing). Call it before a download registers its
// file, from a thread that may wait for the main thread.
void watch_partial_downloads(shell::App& app);

// Registers a file whose download is under way. `only_if_empty`: the file
// is a name we reserved for a download that the engine writes beside it
// and moves over it at the end; it is removed only while still empty.
void add_partial_download(const std::string& path, bool only_if_empty = false);

// The download ended (its file complete or removed). False when the
// program's end has already removed the file.
bool remove_partial_download(const std::string& path);

}  // namespace zorv
