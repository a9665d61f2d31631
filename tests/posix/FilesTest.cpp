// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What files the game opens and writes look like to a POSIX system: FIFOs, devices, links,
// permissions, locks held by live writers, and the system's own code page table.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <iconv.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/files/Cp1251.h"
#include "platform/files/TextFile.h"
#include "platform/files/posix/FileDescriptor.h"
#include "tests/TestSupport.h"

namespace {

using platform::TextFile;
using testing_support::ErrorOf;
using testing_support::FileNames;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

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
  TempDir dir_;
  const std::string path_ = dir_ / "records.txt";
};

TEST_F(WriteReplacingTest, RecordIsReadableByAll) {
  platform::WriteFileReplacing(path_, "1");
  struct stat info {};
  ASSERT_EQ(::stat(path_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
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
  EXPECT_EQ(FileNames(dir_),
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
  EXPECT_EQ(FileNames(dir_), std::vector<std::string>{"records.txt"});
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
