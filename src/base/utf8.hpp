// UTF-8 checks and repairs shared by the configuration, the environment
// rules and file naming.
#pragma once

#include <string>
#include <string_view>

namespace zorv {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view bytes);

// Removes Unicode White_Space characters from both ends. The text must be
// valid UTF-8; a cut-off sequence at either end stops the trimming there.
std::string_view trim_white_space(std::string_view text);

// The text with each byte that does not start a valid sequence replaced by
// U+FFFD (GLib's g_utf8_make_valid); valid text comes back unchanged.
std::string make_valid_utf8(std::string_view bytes);

}  // namespace zorv
