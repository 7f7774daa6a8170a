// What a response's Content-Disposition header tells, read as the engine
// reads it.
#pragma once

#include <string_view>

namespace zorv {

// Whether a Content-Disposition value makes its response an attachment, as
// the engine tells one (and then downloads the response rather than show
// it): the disposition's type, the text up to the first ';' with the blanks
// around it dropped, is "attachment" in any case of ASCII letters. The
// blanks are the engine's: space, tab, line feed, vertical tab, form feed
// and carriage return; no other character (not the no-break space, nor a
// space of Unicode beyond Latin-1).
bool is_attachment_disposition(std::string_view value);

}  // namespace zorv
