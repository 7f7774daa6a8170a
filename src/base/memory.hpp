#pragma once

#include <cstdint>
#include <span>

namespace zorv {

// Lets the kernel reclaim the memory pages that lie wholly inside `bytes`,
// keeping what they hold: a later read brings it back (for data compiled
// into the program, from the program's file). For large data that is read
// once, at start-up, and seldom again. Only a hint: nothing happens where
// the kernel does not take it.
void page_out(std::span<const std::uint8_t> bytes);

}  // namespace zorv
