// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading the first level file through the new-game command: what ends up in the play state,
// on screen and in the error box, byte for byte.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/Replay.h"

namespace {

using testing_support::Cp1251;
using testing_support::Replay;
using testing_support::StateLine;
using testing_support::Trace;

using Fields = std::vector<std::pair<std::string, std::string>>;

// Dismiss the greeting, НОВАЯ ИГРА, and the state at once, before any timer runs.
const std::string kNewGameState = "key Enter\nclick 404 144\nstate\n";

// Hooligans neither shown nor placed: where the game window was designed to hold them.
const Fields kNotPlaced{{"fr1", "144,416,43,84,hidden"},
                        {"fr2", "272,384,43,84,hidden"},
                        {"fr3", "192,376,43,84,hidden"},
                        {"FRAGS", "off"},
                        {"BALLTIM", "off"},
                        {"lev", "off"}};

// Appends without replacing: a key that stands in both lists is checked against both values, so
// the two should not overlap.
Fields With(Fields fields, const Fields& more) {
  fields.insert(fields.end(), more.begin(), more.end());
  return fields;
}

// EXPECT rather than ASSERT, so one run shows every field that differs, each under its key.
void ExpectFields(const StateLine& s, const Fields& fields) {
  for (const auto& [key, value] : fields) EXPECT_EQ(s.Get(key), value) << key;
}

// One file and what it should lead to. The fields are a selection; a key left out is simply not
// checked.
struct LevelCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters, digits
  // and underscores.
  const char* name;
  std::string bytes;  // dramt.lvl as written
  std::string fault;  // the error box's text, or empty when the level loads
  Fields fields;
};
// Test lists name the case, not its bytes.
[[maybe_unused]] void PrintTo(const LevelCase& c, std::ostream* os) { *os << c.name; }

// Must stay above kCases, as must kNotPlaced: globals of one file are initialised in the order
// they are defined, and the table is built from both. The file gets the Cp1251 bytes, while the
// expected fields hold the plain literal.
const std::string kTitle = Cp1251("Двор");

// The lines of a file are title, picture, fr1Y, fr2Y, fr3Y, frCount, fr1X, fr2X, fr3X. A placed
// hooligan is 84 high and stands on its Y, so 500 gives the top 416, and a Y of 0 gives -84. A
// frCount of 2 shows fr1 and fr2 and hides fr3. Numbers may be hexadecimal: $1F is 31, x0A is 10,
// and $FFFFFFFF wraps to -1. Numbers missing at the end of the file read as 0.
const LevelCase kCases[] = {
    {"CrLfLineEnds",
     kTitle + "\r\nimg/dramt.jpg\r\n500\r\n450\r\n700\r\n2\r\n100\r\n300\r\n780\r\n",
     "",
     {{"levName", "Двор"},
      {"Label1", "Двор"},
      {"levFon", "img/dramt.jpg"},
      {"fr1Y", "500"},
      {"fr2Y", "450"},
      {"fr3Y", "700"},
      {"frCount", "2"},
      {"fr1X", "100"},
      {"fr2X", "300"},
      {"fr3X", "780"},
      {"fr1", "100,416,43,84,visible"},
      {"fr2", "300,366,43,84,visible"},
      {"fr3", "780,616,43,84,hidden"},
      {"FRAGS", "on"},
      {"BALLTIM", "on"},
      {"lev", "on"}}},
    {"LfLineEnds",
     kTitle + "\nimg/dramt.jpg\n500\n450\n700\n3\n100\n300\n780\n",
     "",
     {{"levName", "Двор"}, {"levFon", "img/dramt.jpg"}, {"fr3", "780,616,43,84,visible"}}},
    {"BlankLineWhereNumberBelongsIsSkipped",
     kTitle + "\r\nimg/dramt.jpg\r\n \t\r\n500\r\n450\r\n700\r\n1\r\n100\r\n300\r\n",
     "",
     {{"fr1Y", "500"},
      {"fr2Y", "450"},
      {"fr3Y", "700"},
      {"frCount", "1"},
      {"fr1X", "100"},
      {"fr2X", "300"},
      {"fr3X", "0"},
      {"fr1", "100,416,43,84,visible"}}},
    {"EndAfterFirstNumberLeavesZeros",
     kTitle + "\r\nimg/dramt.jpg\r\n500\r\n",
     "",
     {{"fr1Y", "500"},
      {"fr2Y", "0"},
      {"frCount", "0"},
      {"fr3X", "0"},
      {"fr1", "0,416,43,84,hidden"},  // frCount 0: as start-up left them
      {"fr2", "0,-84,43,84,hidden"},
      {"FRAGS", "on"}}},
    // No background line: the empty name has no extension. ")" needs no added full stop.
    {"TitleOnlyGivesEmptyPictureName", kTitle, "Unknown picture file extension (.)",
     With(kNotPlaced, {{"levName", "Двор"}, {"Label1", "Двор"}, {"levFon", ""}, {"fr1Y", "0"}})},
    {"HexAndSignedNumbers",
     kTitle + "\r\nimg/dramt.jpg\r\n$1F\r\n0x10\r\n-5\r\n+2\r\nx0A\r\n+7\r\n$FFFFFFFF\r\n",
     "",
     {{"fr1Y", "31"},
      {"fr2Y", "16"},
      {"fr3Y", "-5"},
      {"frCount", "2"},
      {"fr1X", "10"},
      {"fr2X", "7"},
      {"fr3X", "-1"},
      {"fr1", "10,-53,43,84,visible"},
      {"fr2", "7,-68,43,84,visible"}}},
    {"TextAfterNumberAndAfterLastLineIsIgnored",
     kTitle + "\r\nimg/dramt.jpg\r\n500\tjunk\r\n450 text\r\n700\r\n1 " + Cp1251("хулиган") +
         "\r\n120 text\r\n300\r\n780\r\n120px\r\n",
     "",
     {{"fr1Y", "500"}, {"fr2Y", "450"}, {"frCount", "1"}, {"fr1X", "120"}, {"fr3X", "780"}}},
    {"DigitsRunningIntoLettersAreAnError",
     kTitle + "\r\nimg/dramt.jpg\r\n500\r\n450\r\n700\r\n1\r\n120px\r\n300\r\n780\r\n",
     "Invalid numeric input.",
     With(kNotPlaced, {{"levName", "Двор"},
                       {"levFon", "img/dramt.jpg"},
                       {"fr3Y", "700"},
                       {"frCount", "1"},
                       {"fr2X", "0"},
                       {"Label1", ""}})},
    {"TrailingBlankInTitleIsKept",
     kTitle + " \r\nimg/dramt.jpg\r\n500\r\n450\r\n700\r\n1\r\n100\r\n300\r\n780\r\n",
     "",
     {{"levName", "Двор "}, {"Label1", "Двор "}}},
    {"FrCountFourLeavesVisibilityAsItWas",
     kTitle + "\r\nimg/dramt.jpg\r\n500\r\n450\r\n700\r\n4\r\n100\r\n300\r\n780\r\n",
     "",
     {{"frCount", "4"},
      {"fr1", "100,416,43,84,hidden"},
      {"fr2", "300,366,43,84,hidden"},
      {"fr3", "780,616,43,84,hidden"},
      {"FRAGS", "on"}}},
    {"LoneCrIsDroppedInsideLine",
     Cp1251("Дв") + "\r" + Cp1251("ор") +
         "\r\nimg/dramt.jpg\r\n500\r\n450\r\n700\r\n1\r\n100\r\n300\r\n780\r\n",
     "",
     {{"levName", "Двор"}, {"levFon", "img/dramt.jpg"}, {"fr1Y", "500"}}},
    {"CrOnlyLineEndsMakeOneLine", kTitle + "\rimg/dramt.jpg\r500\r450\r",
     "Unknown picture file extension (.)",
     With(kNotPlaced, {{"levName", "Дворimg/dramt.jpg500450"}, {"levFon", ""}, {"fr1Y", "0"}})},
    {"EndOfFileMarkEndsTheFile",
     kTitle + "\r\nimg/dramt.jpg\r\n500\r\n\x1A" + "450\r\n700\r\n1\r\n100\r\n300\r\n780\r\n",
     "",
     {{"fr1Y", "500"}, {"fr2Y", "0"}, {"frCount", "0"}, {"fr1X", "0"}, {"FRAGS", "on"}}},
    {"UnknownPictureExtensionStopsBeforeHooligans",
     kTitle + "\r\nback.png\r\n500\r\n450\r\n700\r\n1\r\n100\r\n300\r\n780\r\n",
     "Unknown picture file extension (.png)",
     With(kNotPlaced, {{"levName", "Двор"},
                       {"Label1", "Двор"},
                       {"levFon", "back.png"},
                       {"frCount", "1"},
                       {"fr3X", "780"}})},
};

// The instantiated suite is called Cases/LevelFile, which keeps it apart from the plain TEST
// further down that uses the name LevelFile.
class LevelFile : public testing::TestWithParam<LevelCase> {};

// The faulty cases also pin the order of loading. A bad number leaves Label1 empty, so the whole
// file is read before the caption is set; a bad picture name leaves Label1 and all the numbers set
// but the hooligans unplaced, so the picture comes between the two.
TEST_P(LevelFile, LoadsIntoPlayState) {
  const LevelCase& c = GetParam();
  Replay r;
  r.UseGameData();
  // Each case has its own Replay and puts its bytes in as the first level once the game data is
  // set up.
  r.Write("dramt.lvl", c.bytes);
  const Trace t = r.Run(kNewGameState);
  const auto states = t.States();
  // Has to stop the test here, since states[0] below needs an entry; the trace is printed to show
  // how far the run got.
  ASSERT_EQ(states.size(), 1u) << t.text;
  ExpectFields(states[0], c.fields);
  if (c.fault.empty()) {
    // Searches for the start of such an entry rather than a full line, so a fault box with
    // whatever text fails the case.
    EXPECT_EQ(t.text.find(" box fault "), std::string::npos) << t.text;
    EXPECT_TRUE(t.Has("0 window fmMain hidden")) << t.text;
  } else {
    // The whole text is compared, including how it ends: "(.)" gets no further full stop, while
    // "Invalid numeric input." has one.
    EXPECT_TRUE(t.Has("0 box fault " + c.fault)) << t.text;
    EXPECT_FALSE(t.Has("0 window fmMain hidden")) << "the menu stays\n" << t.text;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelFile, testing::ValuesIn(kCases),
                         [](const auto& param) { return std::string(param.param.name); });

// A count other than 1 to 3 keeps what the level before showed; here fr1 and fr2.
TEST(LevelFile, OddCountKeepsPreviousLevelsHooligans) {
  // One value on either side of the valid range 1 to 3.
  for (const char* count : {"0", "4"}) {
    // Both counts run through the same checks, so a failure has to say which one it belongs to.
    SCOPED_TRACE(count);
    Replay r;
    r.UseGameData();
    // A count of 2 leaves fr1 and fr2 visible and fr3 hidden, a mixture that neither showing all
    // nor hiding all in the next level could produce.
    r.Write("dramt.lvl", Cp1251("Самарский Драмтеатр\r\nimg/dramt.jpg\r\n500\r\n450\r\n700\r\n2\r\n"
                                "100\r\n300\r\n780\r\n"));
    // All positions differ from the first level's, which shows that an odd count still moves the
    // hooligans: 520, 470 and 440 give the tops 436, 386 and 356. Only their visibility is carried
    // over.
    r.Write("il2.lvl", Cp1251("Монумент \"ИЛ-2\"\r\nimg/il2.jpg\r\n520\r\n470\r\n440\r\n") + count +
                           "\r\n200\r\n260\r\n400\r\n");
    // The double-click on the score finishes the level; the next tick loads il2.lvl.
    const Trace t = r.Run(kNewGameState + "dblclick 748 26\nwait 25\nstate\n");
    const auto states = t.States();
    // The first state comes from kNewGameState, the second from the end of the script; only the
    // second belongs to il2.lvl.
    ASSERT_EQ(states.size(), 2u) << t.text;
    ExpectFields(states[1], {{"levName", "Монумент \"ИЛ-2\""},
                             {"fr1", "200,436,43,84,visible"},
                             {"fr2", "260,386,43,84,visible"},
                             {"fr3", "400,356,43,84,hidden"}});
  }
}

}  // namespace
