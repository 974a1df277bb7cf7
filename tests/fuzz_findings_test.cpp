// What the fuzzers (fuzz/) found, each with its minimised input.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "hosts/headless/headless_host.h"
#include "hosts/headless/outputs.h"
#include "runtime/runtime.h"
#include "runtime/screen.h"

namespace kiseki {
namespace {

// True if `text` is well-formed UTF-8, as JSON must be.
bool is_utf8(std::string_view text) {
  for (std::size_t k = 0; k < text.size();) {
    const auto lead = static_cast<unsigned char>(text[k]);
    const int length = lead < 0x80                   ? 1
                       : lead >= 0xC2 && lead < 0xE0 ? 2
                       : lead >= 0xE0 && lead < 0xF0 ? 3
                       : lead >= 0xF0 && lead < 0xF5 ? 4
                                                     : 0;
    if (length == 0 || k + length > text.size()) return false;
    std::uint32_t cp = length == 1 ? lead : lead & (0x7Fu >> length);
    for (int n = 1; n < length; ++n) {
      const auto next = static_cast<unsigned char>(text[k + n]);
      if ((next & 0xC0) != 0x80) return false;
      cp = cp << 6 | (next & 0x3Fu);
    }
    constexpr std::uint32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kShortest[length] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
    k += length;
  }
  return true;
}

// writers_fuzzer: the text ED BB 8C (a UTF-16 surrogate written as UTF-8) was
// kept as U+DECC and came out again in state.json, which was then no JSON. Every
// such sequence is one unknown character, U+FFFD.
TEST(FuzzFindings, MalformedTextIsOneReplacementCharacterAndStateJsonStaysUtf8) {
  const struct {
    const char* name;
    std::string_view bytes;
  } cases[] = {
      {"a surrogate (the fuzzer's input)", "\xED\xBB\x8C"},
      {"a longer form than needed", "\xE0\x81\x81"},
      {"NUL in two bytes", "\xC0\x80"},
      {"past U+10FFFF", "\xF4\x90\x80\x80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t pos = 0;
    EXPECT_EQ(next_code_point(c.bytes, pos), 0xFFFDu);
    HeadlessHost host;
    Runtime runtime(host);
    runtime.text().print(c.bytes, 7);
    EXPECT_EQ(runtime.text().cell(0, 0).code_point, 0xFFFDu);
    EXPECT_TRUE(is_utf8(state_json(runtime, false)));
  }
  // The well-formed ends of each range are still characters.
  for (const std::string_view bytes :
       {"\xC2\x80", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80", "\xF4\x8F\xBF\xBF"}) {
    std::size_t pos = 0;
    EXPECT_NE(next_code_point(bytes, pos), 0xFFFDu);
    EXPECT_EQ(pos, bytes.size());
  }
}

}  // namespace
}  // namespace kiseki
