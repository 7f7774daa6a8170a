#include "core/json_text.hpp"

namespace zorv {

nlohmann::json parse_json_text(std::string_view text) {
  // An error before the first NUL, or at it, is the parser's own (a NUL
  // inside a string is a control character it refuses); a document that
  // reads up to the NUL is followed by it.
  nlohmann::json value = nlohmann::json::parse(text);
  if (auto nul = text.find('\0'); nul != std::string_view::npos) {
    throw nlohmann::json::parse_error::create(
        101, nul + 1, "syntax error while parsing value - unexpected NUL byte; expected end of input", nullptr);
  }
  return value;
}

}  // namespace zorv
