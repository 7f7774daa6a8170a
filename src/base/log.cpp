/*
 * Placeholder filling for format_text, and the raw write of a finished log line to standard error.
 */
#include "base/log.hpp"

#include <unistd.h>

#include <cerrno>

namespace zorv {

namespace log_detail {

std::size_t substitute(std::string& out, std::size_t pos, const std::string& arg) {
  // Once the last "{}" has been used, npos is carried forward and every surplus argument is
  // dropped.
  if (pos == std::string::npos) return pos;
  std::size_t at = out.find("{}", pos);
  if (at == std::string::npos) return std::string::npos;
  out.replace(at, 2, arg);
  // The search resumes after the inserted text, so a "{}" inside an argument is never replaced.
  return at + arg.size();
}

}  // namespace log_detail

void write_log_line(std::string_view text) {
  std::string line;
  line.reserve(text.size() + 8);
  line += "[Zorv] ";
  line += text;
  line += '\n';
  // One write, so that lines of several threads never interleave.
  const char* p = line.data();
  std::size_t left = line.size();
  while (left > 0) {
    ssize_t n = ::write(STDERR_FILENO, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
}

}  // namespace zorv
