// Small text helpers shared by the program's error paths.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zorv {

// At most `max_bytes` of `text`, cut before a UTF-8 sequence that would not
// fit, followed by "…" when anything was left out. Error texts quote what a
// page sent through this, so a huge value is never echoed back whole.
std::string short_prefix(std::string_view text, std::size_t max_bytes = 64);

}  // namespace zorv
