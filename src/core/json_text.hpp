// Reading a whole JSON text into nlohmann::json.
#pragma once

#include <nlohmann/json.hpp>
#include <string_view>

namespace zorv {

// Reads `text` as nlohmann::json::parse does and throws what it throws, with
// one difference: a NUL byte does not end the text. The parser's lexer takes
// a NUL for the end of its input, so on its own it reads "{}\0 [[[" as "{}".
// No JSON text holds a raw NUL (inside a string it is written \u0000), so
// a NUL after the document is trailing input like any other character:
// "syntax error while parsing value - unexpected NUL byte; expected end of
// input". The shell and capability documents are read with it.
nlohmann::json parse_json_text(std::string_view text);

}  // namespace zorv
