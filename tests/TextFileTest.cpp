#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Exception.h"
#include "platform/files/Cp1251.h"
#include "platform/files/TextFile.h"
#include "platform/files/posix/FileDescriptor.h"

namespace {

using platform::Exception;
using platform::TextFile;
using testing_support::ErrorOf;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

// One reader case: the file's bytes, then a script of calls, each giving one result.
// L = ReadLine (the text), I = ReadInteger (the number or "!message"), S = SkipLine ("-"),
// E = AtEof ("eof" or "more"). Results are joined with "|".
struct ReaderCase {
  const char* name;
  std::string bytes;
  const char* script;
  std::string expected;
};
// Test lists name the case, not its bytes.
[[maybe_unused]] void PrintTo(const ReaderCase& c, std::ostream* os) { *os << c.name; }

std::string RunScript(TextFile& file, std::string_view script) {
  std::string out;
  for (std::size_t i = 0; i < script.size(); ++i) {
    const char op = script[i];
    if (i > 0) out += '|';
    switch (op) {
      case 'L':
        out += file.ReadLine();
        break;
      case 'I':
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

const std::string k32Digits = std::string(31, '0') + "7";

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

INSTANTIATE_TEST_SUITE_P(TextFile, ReaderTest, ::testing::ValuesIn(kReaderCases),
                         [](const auto& param) { return std::string(param.param.name); });

class BadNumberTest : public ::testing::TestWithParam<const char*> {};

TEST_P(BadNumberTest, IsRejected) {
  TempDir dir;
  WriteBytes(dir / "n.txt", GetParam());
  TextFile file(dir / "n.txt");
  EXPECT_EQ(ErrorOf([&] { file.ReadInteger(); }), "Invalid numeric input") << GetParam();
}

INSTANTIATE_TEST_SUITE_P(TextFile, BadNumberTest,
                         ::testing::Values("120px", "1.5", "--5", "+-5", "+", "-", "$", "x", "0x",
                                           "-$", "$G", "0x1G", "x+1", "1e3",
                                           "\xA0"
                                           "5",
                                           "\xCF\xF0\xE8"));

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
  WriteBytes(dir / "ru.txt", "\xD0\xE5\xEA\xEE\xF0\xE4 \xB9\x31\n");
  TextFile file(dir / "ru.txt");
  EXPECT_EQ(file.ReadLine(), "Рекорд №1");
}

// Only regular files are read, and only up to the limit; a FIFO must not wait for a writer.
TEST(TextFile, OpenErrors) {
  TempDir dir;
  WriteBytes(dir / "plain", "x");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
  std::filesystem::create_symlink(dir / "fifo", dir / "to-fifo");
  std::filesystem::create_directory(dir / "folder");
  std::filesystem::create_symlink(dir / "folder", dir / "to-folder");
  std::filesystem::create_symlink(dir / "to-loop", dir / "to-loop");
  WriteBytes(dir / "largest", "");
  std::filesystem::resize_file(dir / "largest", TextFile::kMaxBytes);
  WriteBytes(dir / "too-large", "");
  std::filesystem::resize_file(dir / "too-large", TextFile::kMaxBytes + 1);
  const std::pair<std::string, std::string> cases[] = {
      {"missing.txt", "File not found"}, {"plain/under", "File not found"},
      {"folder", "I/O error 21"},        {"to-folder", "I/O error 21"},
      {"fifo", "I/O error 6"},           {"to-fifo", "I/O error 6"},
      {"/dev/zero", "I/O error 6"},      {"to-loop", "I/O error 40"},
      {"too-large", "I/O error 27"},     {"largest", "no error"},
  };
  for (const auto& c : cases) {
    const std::string path = c.first.starts_with('/') ? c.first : dir / c.first;
    EXPECT_EQ(ErrorOf([&] { TextFile f(path); }), c.second) << c.first;
  }
}

TEST(TextFile, UnreadableFileIsAccessDenied) {
  if (::geteuid() == 0) GTEST_SKIP() << "root reads any file";
  TempDir dir;
  WriteBytes(dir / "locked.txt", "1");
  ::chmod((dir / "locked.txt").c_str(), 0);
  EXPECT_EQ(ErrorOf([&] { TextFile f(dir / "locked.txt"); }), "File access denied");
}

class WriteReplacingTest : public ::testing::Test {
 protected:
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }
  TempDir dir_;
  const std::string path_ = dir_ / "records.txt";
};

TEST_F(WriteReplacingTest, CreatesAndReplaces) {
  platform::WriteFileReplacing(path_, std::string("first\0", 6));
  EXPECT_EQ(ReadBytes(path_), std::string("first\0", 6));
  struct stat info {};
  ASSERT_EQ(::stat(path_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);

  platform::WriteFileReplacing(path_, "second");
  EXPECT_EQ(ReadBytes(path_), "second");
  platform::WriteFileReplacing(path_, "");
  EXPECT_EQ(ReadBytes(path_), "");
  EXPECT_EQ(Names(), std::vector<std::string>{"records.txt"});
}

TEST_F(WriteReplacingTest, FailureLeavesNothingBehind) {
  EXPECT_EQ(ErrorOf([&] { platform::WriteFileReplacing(dir_ / "no/such.txt", "x"); }),
            "I/O error 2");
  // Renaming onto a folder fails even for root, after the temporary file was written.
  std::filesystem::create_directory(path_);
  EXPECT_EQ(ErrorOf([&] { platform::WriteFileReplacing(path_, "x"); }), "I/O error 21");
  EXPECT_TRUE(std::filesystem::is_directory(path_));
  EXPECT_EQ(Names(), std::vector<std::string>{"records.txt"});
}

// A temporary file nobody holds was left by a killed write and goes at the next one; one
// that its writer still holds locked stays, and so does anything not named like one.
TEST_F(WriteReplacingTest, NextWriteRemovesAbandonedTemporaryFiles) {
  WriteBytes(dir_ / "records.txt.a1B2c3", "half");
  WriteBytes(dir_ / "records.txt.Zz9Zz9", "");
  WriteBytes(dir_ / "records.txt.held01", "busy");
  WriteBytes(dir_ / "records.txt.bak", "mine");
  WriteBytes(dir_ / "records.txt.abc-ef", "mine");
  std::filesystem::create_directory(dir_ / "records.txt.folder");
  platform::FileDescriptor held(::open((dir_ / "records.txt.held01").c_str(), O_RDONLY));
  // flock locks belong to the open file, so this one is held as a live writer holds its own.
  ASSERT_EQ(::flock(held.Get(), LOCK_EX), 0);

  platform::WriteFileReplacing(path_, "7");
  EXPECT_EQ(ReadBytes(path_), "7");
  EXPECT_EQ(Names(),
            (std::vector<std::string>{"records.txt", "records.txt.abc-ef", "records.txt.bak",
                                      "records.txt.folder", "records.txt.held01"}));
}

TEST_F(WriteReplacingTest, UnwritableFolderKeepsOldFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes anywhere";
  platform::WriteFileReplacing(path_, "old");
  ::chmod(dir_.Path().c_str(), 0555);
  EXPECT_EQ(ErrorOf([&] { platform::WriteFileReplacing(path_, "new"); }), "File access denied");
  ::chmod(dir_.Path().c_str(), 0755);
  EXPECT_EQ(ReadBytes(path_), "old");
  EXPECT_EQ(Names(), std::vector<std::string>{"records.txt"});
}

char32_t DecodeOne(const std::string& utf8) {
  const auto b = [&](std::size_t i) { return static_cast<char32_t>(utf8[i] & 0xFF); };
  switch (utf8.size()) {
    case 1:
      return b(0);
    case 2:
      return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3:
      return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    default:
      ADD_FAILURE() << "unexpected length " << utf8.size();
      return 0;
  }
}

// The system's iconv knows code page 1251 too; every assigned byte must agree with it.
TEST(Cp1251, MatchesSystemTableAndIsOneToOne) {
  iconv_t cd = ::iconv_open("UTF-8", "CP1251");
  ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
  std::map<char32_t, int> byteOf;
  for (int byte = 0; byte < 256; ++byte) {
    const std::string in(1, static_cast<char>(byte));
    const std::string ours = platform::Cp1251ToUtf8(in);
    byteOf.emplace(DecodeOne(ours), byte);
    if (byte == 0x98) {
      EXPECT_EQ(ours, "\xC2\x98");
      continue;
    }
    char inBuf[1] = {in[0]};
    char outBuf[8] = {};
    char* inPtr = inBuf;
    char* outPtr = outBuf;
    std::size_t inLeft = 1, outLeft = sizeof outBuf;
    ASSERT_NE(::iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<std::size_t>(-1));
    EXPECT_EQ(ours, std::string(outBuf, sizeof outBuf - outLeft)) << "byte " << byte;
  }
  ::iconv_close(cd);
  EXPECT_EQ(byteOf.size(), 256u);

  // A whole string maps back byte for byte.
  std::string all;
  for (int byte = 255; byte >= 0; --byte) all += static_cast<char>(byte);
  const std::string utf8 = platform::Cp1251ToUtf8(all);
  std::string back;
  for (std::size_t i = 0; i < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    const std::size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : 3;
    back += static_cast<char>(byteOf.at(DecodeOne(utf8.substr(i, len))));
    i += len;
  }
  EXPECT_EQ(back, all);
}

}  // namespace
