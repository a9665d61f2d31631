// Text rendered at one size where it was laid out at another: a caption read from a level
// file may hold bytes that are not UTF-8, each of which stands for U+FFFD.

#include <gtest/gtest.h>

#include <string>

#include "platform/draw/FontCache.h"
#include "platform/draw/ScaledText.h"

namespace {

using platform::ScaledText;

TEST(ScaledText, BytesThatAreNotUtf8EachShowAsAReplacementCharacter) {
  platform::FontCache fonts;
  const auto face = fonts.Face("MS Sans Serif");
  ASSERT_NE(face, nullptr);
  auto width = [&](const std::string& text) {
    return ScaledText::Render(face, 19, 34, 1.8, text).width;
  };
  const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD
  const struct {
    const char* name;
    std::string text;
    int replaced;  // bytes shown as U+FFFD
  } cases[] = {
      {"a continuation byte first", "a\x80", 1},
      {"a sequence cut off at the end", "a\xD0", 1},
      {"a three-byte sequence cut off", "a\xE2\x82", 2},
      {"a byte no sequence starts with", "a\xFF", 1},
  };
  for (const auto& c : cases) {
    std::string expected = "a";
    for (int i = 0; i < c.replaced; ++i) expected += kReplacement;
    EXPECT_EQ(width(c.text), width(expected)) << c.name;
  }
  const std::string cutOff = std::string("a\xD0") + "b";
  EXPECT_EQ(width(cutOff), width("a" + kReplacement + "b")) << "the next character is kept";
  EXPECT_EQ(ScaledText::Render(face, 19, 34, 1.8, "").alpha.size(), 0u);
}

}  // namespace
