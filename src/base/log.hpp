// The program's one kind of log line: a failure it survives, written to
// standard error as one line that begins "[Zorv] ".
//
//   log_line("Could not save the last URL: {}", error);
//
// Each "{}" takes the next argument: text, a number or an Error (its
// message). Surplus "{}" stay as they are; surplus arguments are dropped.
#pragma once

#include <concepts>
#include <string>
#include <string_view>

#include "base/result.hpp"

namespace zorv {

namespace log_detail {

inline std::string text_of(std::string_view s) { return std::string(s); }
inline std::string text_of(const char* s) { return s ? std::string(s) : std::string("(null)"); }
inline std::string text_of(const std::string& s) { return s; }
inline std::string text_of(const Error& e) { return e.message; }
template <std::integral T>
std::string text_of(T n) {
  if constexpr (std::same_as<T, bool>)
    return n ? "true" : "false";
  else
    return std::to_string(n);
}

// Replaces the first "{}" at or after `pos` with `arg`; returns the new position.
std::size_t substitute(std::string& out, std::size_t pos, const std::string& arg);

}  // namespace log_detail

// The text with each "{}" replaced by the next argument.
template <class... Args>
std::string format_text(std::string_view format, const Args&... args) {
  std::string out(format);
  [[maybe_unused]] std::size_t pos = 0;
  ((pos = log_detail::substitute(out, pos, log_detail::text_of(args))), ...);
  return out;
}

// Writes "[Zorv] ", the text and a line end to standard error in one write.
void write_log_line(std::string_view text);

template <class... Args>
void log_line(std::string_view format, const Args&... args) {
  write_log_line(format_text(format, args...));
}

}  // namespace zorv
