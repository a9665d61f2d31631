// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Exception.h"
#include "platform/files/Cp1251.h"
#include "platform/files/TextFile.h"

namespace {

using platform::Exception;
using platform::TextFile;
using testing_support::ErrorOf;
using testing_support::FileNames;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

// One reader case: the file's bytes, then a script of calls, each giving one result.
// L = ReadLine (the text), I = ReadInteger (the number or "!message"), S = SkipLine ("-"),
// E = AtEof ("eof" or "more"). Results are joined with "|".
struct ReaderCase {
  const char* name;
  // A std::string rather than a char pointer, so a case can hold a zero byte in its data, as
  // LineKeepsNulBytes does by giving the length.
  std::string bytes;
  const char* script;
  std::string expected;
};
// Test lists name the case, not its bytes.
[[maybe_unused]] void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

// The calls share one open file, so each starts where the one before it stopped. "ILSL" on "120
// text\nnext" reads 120, then " text" up to the line end, skips that end, and reads "next".
std::string RunScript(TextFile& file, std::string_view script) {
  std::string out;
  for (std::size_t i = 0; i < script.size(); ++i) {
    const char op = script[i];
    // The separator goes in before the result, even an empty one, so "LLE" on "ab\ncd" gives
    // "ab||more": the second read finds nothing before the unread line end.
    if (i > 0) out += '|';
    switch (op) {
      case 'L':
        out += file.ReadLine();
        break;
      case 'I':
        // A rejected number becomes part of the result and the script goes on; an exception of
        // another type escapes and fails the test.
        try {
          out += std::to_string(file.ReadInteger());
        } catch (const Exception& e) {
          out += std::string("!") + e.Message();
        }
        break;
      case 'S':
        file.SkipLine();
        out += '-';
        break;
      case 'E':
        out += file.AtEof() ? "eof" : "more";
        break;
    }
  }
  return out;
}

// Exactly 32 bytes with the value 7. With "8 9" after it, the first read stops at the limit and
// gives 7, and the 8 left over is read as a number of its own.
const std::string k32Digits = std::string(31, '0') + "7";

// Hex digits fill 32 bits and the sign is applied afterwards: $FFFFFFFF is -1, so -$FFFFFFFF is 1,
// while -$80000000 wraps back to -2147483648. A number read at the end of the file gives 0, not an
// error. The literal with \x1A is split because a hex escape would also take in the "cd" after it.
const ReaderCase kReaderCases[] = {
    {"LinesEndAtLf", "ab\ncd\n", "LSLSE", "ab|-|cd|-|eof"},
    {"LinesEndAtCrLf", "ab\r\ncd", "LSLE", "ab|-|cd|eof"},
    {"LoneCrIsDroppedAndDoesNotEndLine", "a\rb\r\nc\r", "LSLE", "ab|-|c|eof"},
    {"LineEndStaysUnread", "ab\ncd", "LLE", "ab||more"},
    {"LineIsNotTrimmed", "  a b \t\n", "L", "  a b \t"},
    {"LineKeepsNulBytes", std::string("a\0b\n", 4), "L", std::string("a\0b", 3)},
    {"EmptyFile", "", "ELIS", "eof||0|-"},
    {"SubEndsTheFile",
     "ab\x1A"
     "cd\n5",
     "LEIL", "ab|eof|0|"},
    {"SubAmongBlanksEndsTheFile", "  \x1A 7", "IE", "0|eof"},
    {"SkipLineIgnoresLoneCr", "a\rb\nc", "SL", "-|c"},
    {"NumbersAcrossLinesAndControls", "1\n\n  -2\t+3\r\n\x01\x1F 4", "IIII", "1|-2|3|4"},
    {"ByteAfterTokenStaysUnread", "120 text\nnext", "ILSL", "120| text|-|next"},
    {"NumberThenLineEnd", "5\nabc", "ILSL", "5||-|abc"},
    {"HexForms", "$1F x1f X1F 0x10 0X10 -$10 +x0A", "IIIIIII", "31|31|31|16|16|-16|10"},
    {"HexIsBitPattern", "$FFFFFFFF $80000000 -$80000000 -$FFFFFFFF", "IIII",
     "-1|-2147483648|-2147483648|1"},
    {"HexLeadingZerosDoNotCount", "$0000000000FFFFFFFF 0x000", "II", "-1|0"},
    {"HexNineDigits", "$100000000", "I", "!Invalid numeric input"},
    {"SignedRangeEdges", "2147483647 -2147483648 +0 -0 0002147483647", "IIIII",
     "2147483647|-2147483648|0|0|2147483647"},
    {"AbovePositiveRange", "2147483648", "I", "!Invalid numeric input"},
    {"BelowNegativeRange", "-2147483649", "I", "!Invalid numeric input"},
    {"HugeDecimal", "99999999999999999999", "I", "!Invalid numeric input"},
    {"TokenStopsAt32Bytes", k32Digits + "8 9", "III", "7|8|9"},
    {"LongTokenIsCutThenChecked", std::string(33, '1'), "I", "!Invalid numeric input"},
};

class ReaderTest : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReaderTest, GivesExpectedResults) {
  TempDir dir;
  const std::string path = dir / "level.txt";
  WriteBytes(path, GetParam().bytes);
  TextFile file(path);
  EXPECT_EQ(RunScript(file, GetParam().script), GetParam().expected);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(TextFile, ReaderTest, ::testing::ValuesIn(kReaderCases),
                         [](const auto& param) { return std::string(param.param.name); });

class BadNumberTest : public ::testing::TestWithParam<const char*> {};

TEST_P(BadNumberTest, IsRejected) {
  TempDir dir;
  WriteBytes(dir / "n.txt", GetParam());
  TextFile file(dir / "n.txt");
  EXPECT_EQ(ErrorOf([&] { file.ReadInteger(); }), "Invalid numeric input") << GetParam();
}

// The whole token must be a number: "120px" fails although it starts with one, and a prefix or
// sign without digits fails too. Byte A0 is not skipped as a blank, unlike the control bytes in
// the reader cases.
INSTANTIATE_TEST_SUITE_P(TextFile, BadNumberTest,
                         ::testing::Values("120px", "1.5", "--5", "+-5", "+", "-", "$", "x", "0x",
                                           "-$", "$G", "0x1G", "x+1", "1e3",
                                           "\xA0"
                                           "5",
                                           "\xCF\xF0\xE8"));

// The 32-byte limit is for numbers, not lines. ReadInteger then passes over the line end that
// ReadLine left unread.
TEST(TextFile, ReadsLongLineWhole) {
  TempDir dir;
  const std::string line(200000, 'x');
  WriteBytes(dir / "long.txt", line + "\n42");
  TextFile file(dir / "long.txt");
  EXPECT_EQ(file.ReadLine(), line);
  EXPECT_EQ(file.ReadInteger(), 42);
}

TEST(TextFile, ConvertsLinesFromCp1251) {
  TempDir dir;
  // The digit 1 is written as \x31 because a plain 1 would be taken into the escape before it.
  WriteBytes(dir / "ru.txt", "\xD0\xE5\xEA\xEE\xF0\xE4 \xB9\x31\n");
  TextFile file(dir / "ru.txt");
  EXPECT_EQ(file.ReadLine(), "Рекорд №1");
}

TEST(WriteReplacing, CreatesAndReplaces) {
  TempDir dir_;
  const std::string path_ = dir_ / "records.txt";
  // The length keeps the zero byte, which would otherwise end the string after "first".
  platform::WriteFileReplacing(path_, std::string("first\0", 6));
  EXPECT_EQ(ReadBytes(path_), std::string("first\0", 6));

  platform::WriteFileReplacing(path_, "second");
  EXPECT_EQ(ReadBytes(path_), "second");
  platform::WriteFileReplacing(path_, "");
  EXPECT_EQ(ReadBytes(path_), "");
  // ReadBytes gives "" for a missing file too, so this listing is what proves the empty file
  // exists. It also shows that no temporary file stayed behind.
  EXPECT_EQ(FileNames(dir_), std::vector<std::string>{"records.txt"});
}

TEST(WriteReplacing, FailureLeavesNothingBehind) {
  TempDir dir_;
  const std::string path_ = dir_ / "records.txt";
  // Error 2 is ENOENT: the folder "no" does not exist.
  EXPECT_EQ(ErrorOf([&] { platform::WriteFileReplacing(dir_ / "no/such.txt", "x"); }),
            "I/O error 2");
  // Renaming onto a folder fails even for root, after the temporary file was written.
  std::filesystem::create_directory(path_);
  // Error 21 is EISDIR on Linux.
  EXPECT_EQ(ErrorOf([&] { platform::WriteFileReplacing(path_, "x"); }), "I/O error 21");
  EXPECT_TRUE(std::filesystem::is_directory(path_));
  // The listing includes folders, so the one name is the folder made above and the temporary file
  // is gone.
  EXPECT_EQ(FileNames(dir_), std::vector<std::string>{"records.txt"});
}

}  // namespace
