// The faces that stand in for the game window's fonts fit its layout: measured with the
// files fontconfig resolves on this machine, through the toolkit the game draws with.

#include <gtest/gtest.h>

#include <string>

#include "game/unGame.h"
#include "platform/draw/FontCache.h"
#include "platform/files/TextFile.h"
#include "tests/Toolkit.h"

namespace {

using toolkit_test::Toolkit;

// A gap of a few pixels reads as a space between a caption and its number.
constexpr int kMinGap = 4;

class FontFit : public testing::Test {
 protected:
  Toolkit tk{""};
  unGame::TfmGame& game = tk.Create<unGame::TfmGame>();
};

TEST_F(FontFit, EveryLevelTitleFitsTheTitleLabel) {
  for (const char* file : {"dramt.lvl", "il2.lvl", "pivo.lvl", "tsirk.lvl", "raketa.lvl"}) {
    const std::string title =
        platform::TextFile(std::string(SHAROBROS_SOURCE_DIR "/data/") + file).ReadLine();
    ASSERT_FALSE(title.empty()) << file;
    EXPECT_LE(tk.app.Fonts().Measure(game.Label1.Font, title).width, game.Label1.Width())
        << title << " is cut";
  }
}

TEST_F(FontFit, CaptionsKeepAGapBeforeTheirNumbers) {
  const struct {
    const platform::TLabel& caption;
    const platform::TLabel& number;
  } cases[] = {{game.Label2, game.scor}, {game.Label3, game.tme}};
  for (const auto& c : cases) {
    // The captions size themselves to their text.
    const platform::Rect box = c.caption.BoundsRect();
    EXPECT_GE(c.number.Left() - (box.left + box.width), kMinGap)
        << c.caption.Caption() << " is " << box.width << " pixels wide";
  }
}

}  // namespace
