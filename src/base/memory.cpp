#include "base/memory.hpp"

#include <sys/mman.h>
#include <unistd.h>

namespace zorv {

void page_out(std::span<const std::uint8_t> bytes) {
#ifdef MADV_PAGEOUT
  const long page_size = sysconf(_SC_PAGESIZE);
  if (page_size <= 0 || bytes.empty()) return;
  const auto page = static_cast<std::uintptr_t>(page_size);
  const auto begin = reinterpret_cast<std::uintptr_t>(bytes.data());
  const std::uintptr_t first = (begin + page - 1) / page * page;
  const std::uintptr_t last = (begin + bytes.size()) / page * page;
  if (last <= first) return;
  // MADV_PAGEOUT never discards contents (unlike MADV_DONTNEED, which
  // would zero anonymous memory); an older kernel answers EINVAL.
  madvise(reinterpret_cast<void*>(first), last - first, MADV_PAGEOUT);
#else
  (void)bytes;
#endif
}

}  // namespace zorv
