#include "core/downloads/disposition.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace zorv {
namespace {

struct DispositionCase {
  std::string_view value;
  bool attachment;
};

// Each value as a response's only Content-Disposition header; the engine,
// left to its own response policy, downloads exactly those marked true
// (the cases with a blank were each checked against it). Several headers
// reach the program joined with ", ", as the engine joins them.
TEST(Disposition, AttachmentExactlyAsTheEngineTellsOne) {
  const DispositionCase cases[] = {
      {"attachment", true},
      {"attachment; filename=x.bin", true},
      {"ATTACHMENT", true},
      {"AttachMent; filename=x", true},
      {"attachment;", true},
      // The engine's blanks, before the type and between it and ';'.
      {"attachment ; filename=x", true},
      {"  attachment  ", true},
      {"attachment\t; filename=x", true},
      {"\tattachment", true},
      {"attachment\v; filename=x", true},
      {"\vattachment; filename=x", true},
      {"attachment\v", true},
      {"attachment\f; filename=x", true},
      {"\fattachment", true},
      {"attachment\r; filename=x", true},
      {"\nattachment\n", true},
      {" \t\v\f\r\nattachment\n\r\f\v\t ;", true},
      // No blanks of the engine's: other control characters, Latin-1's
      // next-line and no-break space, Unicode's spaces in UTF-8.
      {"attachment\x01; filename=x", false},
      {"attachment\x1c; filename=x", false},
      {"attachment\x1f; filename=x", false},
      {"attachment\x85; filename=x", false},
      {"attachment\xa0; filename=x", false},
      {"\xa0"
       "attachment",
       false},
      {"attachment\xe2\x80\x80; filename=x", false},
      {"attachment\xe3\x80\x80; filename=x", false},
      // Other types, or more than the type before the first ';'.
      {"inline", false},
      {"inline; filename=attachment", false},
      {"attachment foo", false},
      {"attachment foo; filename=x", false},
      {"attachmentx", false},
      {"xattachment", false},
      {"attachmen", false},
      {"attachment=1", false},
      {"\"attachment\"", false},
      {"; attachment", false},
      {"", false},
      {" ", false},
      // Several headers, joined.
      {"attachment; filename=a, inline", true},
      {"inline, attachment; filename=a", false},
      {"attachment, inline", false},
  };
  for (const auto& c : cases) {
    std::string shown;
    for (unsigned char ch : c.value) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", ch);
      shown += ch < 0x20 || ch > 0x7e ? std::string(escaped) : std::string(1, static_cast<char>(ch));
    }
    EXPECT_EQ(is_attachment_disposition(c.value), c.attachment) << shown;
  }
}

}  // namespace
}  // namespace zorv
