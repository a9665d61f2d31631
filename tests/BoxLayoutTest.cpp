// Box text of any length: wrapped in time that follows its length, clipped to the screen;
// boxes nested to any depth cost the same to draw as one.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Toolkit.h"
#include "platform/draw/FontCache.h"
#include "platform/draw/WrapText.h"
#include "platform/forms/Dialogs.h"

namespace {

using toolkit_test::OkButton;
using toolkit_test::TestForm;
using toolkit_test::Toolkit;

// Checks text wrapping directly, then message boxes inside a running toolkit. The box tests
// prepare a key script and timers before Run: the timers open boxes and take samples while the
// boxes are still up, and the script's Enter keys close them. What was sampled and the recorded
// events are compared after Run returns, so the times of timers and script must keep their order.
const platform::TFont kFont{"MS Sans Serif", -13, 0};

// A line cut inside a two-byte letter would leave the next one starting with a continuation byte,
// 10xxxxxx. "Ж" is D0 96: a start at D0 passes, a start at 96 fails. An empty line passes.
bool ValidUtf8Start(const std::string& s) {
  return s.empty() || (static_cast<unsigned char>(s[0]) & 0xC0) != 0x80;
}

TEST(BoxText, WrapsAtBlanksCutsLongWordsAndStopsAtTheLinesThatShow) {
  platform::FontCache fonts;
  struct Case {
    const char* name;
    std::string text;
    std::size_t maxLines;
    std::vector<std::string> expected;  // empty: only the general rules are checked
  };
  std::string words;
  for (int i = 0; i < 40000; ++i) words += "слово ";
  const std::vector<Case> cases = {
      {"short", "ПОПАЛ!!!", 30, {"ПОПАЛ!!!"}},
      {"line ends", "один\nдва\n\nтри", 30, {"один", "два", "", "три"}},
      {"empty", "", 30, {""}},
      {"many words", words, 30, {}},
      {"one megabyte word", std::string(1 << 20, 'W'), 30, {}},
      {"a long Cyrillic word",
       std::string(200000, 'x') + "Жжжжжжжжжжжжжжжжжжжжжжжжжжжжжжжж",
       3,
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lines = platform::WrapText(fonts, kFont, c.text, 400, c.maxLines);
    if (!c.expected.empty()) {
      EXPECT_EQ(lines, c.expected);
    }
    EXPECT_LE(lines.size(), c.maxLines);
    for (const auto& l : lines) {
      EXPECT_LE(fonts.Measure(kFont, l).width, 400) << l.substr(0, 40);
      EXPECT_TRUE(ValidUtf8Start(l));
    }
    // The huge texts need far more lines than allowed, so the result must fill the limit exactly;
    // fewer lines would mean text was dropped early.
    if (c.text.size() > 100000) {
      EXPECT_EQ(lines.size(), c.maxLines);
    }
  }
}

TEST(BoxText, AHugeTextGivesABoxThatFitsTheScreen) {
  std::string text;
  for (int i = 0; i < 100000; ++i) text += "Хулиганы загадили Самарский Драмтеатр!!! ";
  Toolkit tk("wait 20\nkey Enter\n");
  auto& form = tk.Create<TestForm<'A'>>();
  platform::Rect box{};
  toolkit_test::Steps steps(form, {[&] { platform::ShowMessage(tk.app, text); }});
  // Due at 15, before the script's Enter at 20, to catch the box while it is the topmost window.
  platform::TTimer look(form, "look", 15, true);
  look.OnTimer = [&] {
    look.SetEnabled(false);
    box = tk.app.Stack().BottomToTop().back()->ScreenRect();
  };
  tk.Run();
  ASSERT_EQ(tk.Events("box-closed").size(), 1u);
  EXPECT_EQ(tk.Events("box-closed")[0], "box-closed plain " + text);  // the text unchanged
  EXPECT_GE(box.top, 0);
  EXPECT_LE(box.Bottom(), 600);
  EXPECT_GE(box.left, 0);
  EXPECT_LE(box.Right(), 800);
}

TEST(BoxNesting, FortyBoxesDeepAHoverRedrawsOnlyTheButton) {
  // The times depend on each other: 40 boxes at one per 10 are open by about 400, the count is
  // taken at 450 and the mouse moves at 500. A greater depth needs later times.
  constexpr int kDepth = 40;
  std::string script = "wait 500\n" + toolkit_test::Move(OkButton()) + "\nwait 10\n";
  for (int i = 0; i < kDepth; ++i) script += "key Enter\n";
  Toolkit tk(script);
  auto& form = tk.Create<TestForm<'A'>>();
  platform::TTimer opener(form, "opener", 10, true);
  int opened = 0;
  opener.OnTimer = [&] {
    // Counted and switched off before the call, because MessageDlg returns only when its box
    // closes. The next tick comes while that box waits, and so opens another over it.
    if (++opened == kDepth) opener.SetEnabled(false);
    platform::MessageDlg(tk.app, "ПОПАЛ!!!", platform::mtInformation, {platform::mbOK}, 0);
  };
  std::size_t before = 0;
  platform::TTimer mark(form, "mark", 450, true);
  mark.OnTimer = [&] {
    mark.SetEnabled(false);
    // The number of presents so far is also the index of the first one made after this moment.
    before = tk.backend_.presents.size();
  };
  tk.Run();
  EXPECT_EQ(tk.Events("box-closed").size(), static_cast<std::size_t>(kDepth));
  const auto& presents = tk.backend_.presents;
  // Without a present after the mark, the index below would be out of range.
  ASSERT_GT(presents.size(), before);
  // The move over OK: the button of the top box alone, whatever lies below.
  long long area = 0;
  // Adds up the rectangles of that one present; together they may cover at most 80 * 26 = 2080
  // pixels, so redrawing a whole box would fail.
  for (const auto& r : presents[before]) area += static_cast<long long>(r.width) * r.height;
  EXPECT_LE(area, 80 * 26);
}

}  // namespace
