/*
 * Checks that short_prefix cuts text to a byte limit without splitting a UTF-8 sequence, adding a
 * three-byte marker only when it cuts, and that a command name passes only when it is non-empty,
 * within kMaxCommandBytes and free of control bytes.
 */
#include "base/text.hpp"

#include <gtest/gtest.h>

#include "protocol/bridge_protocol.hpp"

namespace zorv {
namespace {

struct PrefixCase {
  const char* name;
  std::string text;
  std::size_t max;
  std::string expected;
};

class ShortPrefix : public ::testing::TestWithParam<PrefixCase> {};

TEST_P(ShortPrefix, CutsAtCharacterBoundaries) {
  const auto& c = GetParam();
  EXPECT_EQ(short_prefix(c.text, c.max), c.expected);
}

// In four_byte_sequence a limit of 3 falls inside the four-byte sequence after "a", so the cut
// steps back to one byte and only the marker follows; each case's name field also names its test.
INSTANTIATE_TEST_SUITE_P(Cases, ShortPrefix,
                         ::testing::Values(PrefixCase{"short_text_stays", "reload", 64, "reload"},
                                           PrefixCase{"exact_length_stays", "abcd", 4, "abcd"},
                                           PrefixCase{"long_text_is_cut", "abcdef", 4, "abcd\xE2\x80\xA6"},
                                           // "é" is two bytes: a cut inside it steps back before it.
                                           PrefixCase{"no_split_sequence", "ab\xC3\xA9", 3, "ab\xE2\x80\xA6"},
                                           PrefixCase{"four_byte_sequence", "a\xF0\x9F\x98\x80z", 3, "a\xE2\x80\xA6"},
                                           PrefixCase{"empty", "", 0, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandNames, PrintableShortNamesOnly) {
  namespace proto = bridge_protocol;
  EXPECT_TRUE(proto::valid_command_name("set_zoom"));
  EXPECT_TRUE(proto::valid_command_name("plugin:notification|register_action_types"));
  EXPECT_TRUE(proto::valid_command_name(std::string(proto::kMaxCommandBytes, 'a')));
  EXPECT_FALSE(proto::valid_command_name(""));
  EXPECT_FALSE(proto::valid_command_name(std::string(proto::kMaxCommandBytes + 1, 'a')));
  // The length 10 keeps the NUL and the "x" in the string; built from the literal alone it would
  // stop at the NUL and read as the valid set_zoom.
  EXPECT_FALSE(proto::valid_command_name(std::string("set_zoom\0x", 10)));
  EXPECT_FALSE(proto::valid_command_name("set_zoom\n"));
  EXPECT_FALSE(proto::valid_command_name("\x7f"));
}

}  // namespace
}  // namespace zorv
