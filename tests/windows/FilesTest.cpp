// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// What files the game opens and writes look like to Windows: devices and pipes, files other
// programs hold open, and a writer's temporary file held open while it writes.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/TextFile.h"
#include "platform/files/windows/Wide.h"
#include "tests/TestSupport.h"

namespace {

using platform::FileHandle;
using platform::TextFile;
using platform::Widen;
using testing_support::ErrorOf;
using testing_support::FileNames;
using testing_support::ReadBytes;
using testing_support::TempDir;
using testing_support::WriteBytes;

// The same causes give the same messages as on other systems.
TEST(WindowsFiles, OpenErrors) {
  TempDir dir;
  WriteBytes(dir / "plain", "x");
  std::filesystem::create_directory(dir / "folder");
  WriteBytes(dir / "largest", "");
  std::filesystem::resize_file(dir / "largest", TextFile::kMaxBytes);
  WriteBytes(dir / "too-large", "");
  std::filesystem::resize_file(dir / "too-large", TextFile::kMaxBytes + 1);
  FileHandle pipe(CreateNamedPipeW(L"\\\\.\\pipe\\sharobros-test", PIPE_ACCESS_DUPLEX,
                                   PIPE_TYPE_BYTE, PIPE_UNLIMITED_INSTANCES, 0, 0, 0, nullptr));
  ASSERT_TRUE(pipe.Valid());
  const std::pair<std::string, std::string> cases[] = {
      {dir / "missing.txt", "File not found"},
      {dir / "plain/under", "File not found"},
      {dir / "folder", "I/O error 21"},
      {"NUL", "I/O error 6"},
      {"\\\\.\\pipe\\sharobros-test", "I/O error 6"},
      {dir / "too-large", "I/O error 27"},
      {dir / "largest", "no error"},
  };
  for (const auto& [path, error] : cases) {
    EXPECT_EQ(ErrorOf([&] { TextFile f(path); }), error) << path;
  }
}

TEST(WindowsFiles, FileHeldWithoutSharingIsAccessDenied) {
  TempDir dir;
  WriteBytes(dir / "kvor.dat", "120");
  FileHandle held(CreateFileW(Widen(dir / "kvor.dat").c_str(), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held.Valid());
  EXPECT_EQ(ErrorOf([&] { TextFile f(dir / "kvor.dat"); }), "File access denied");
  // Nor can a win replace it; the old file stays, and no temporary file does.
  EXPECT_EQ(ErrorOf([&] { platform::WriteFileReplacing(dir / "kvor.dat", "7"); }),
            "File access denied");
  held.Reset(INVALID_HANDLE_VALUE);
  EXPECT_EQ(ReadBytes(dir / "kvor.dat"), "120");
  EXPECT_EQ(FileNames(dir), std::vector<std::string>{"kvor.dat"});
}

// A temporary file nobody has open was left by a killed write and goes at the next one; one
// that its writer still has open stays, and so does anything not named like one.
TEST(WindowsFiles, NextWriteRemovesAbandonedTemporaryFiles) {
  TempDir dir;
  WriteBytes(dir / "kvor.dat.a1b2c3", "half");
  WriteBytes(dir / "kvor.dat.held01", "busy");
  WriteBytes(dir / "kvor.dat.bak", "mine");
  // As a live writer holds its own.
  FileHandle held(CreateFileW(Widen(dir / "kvor.dat.held01").c_str(), GENERIC_WRITE | DELETE,
                              FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr));
  ASSERT_TRUE(held.Valid());

  platform::WriteFileReplacing(dir / "kvor.dat", "7");
  EXPECT_EQ(ReadBytes(dir / "kvor.dat"), "7");
  EXPECT_EQ(FileNames(dir),
            (std::vector<std::string>{"kvor.dat", "kvor.dat.bak", "kvor.dat.held01"}));
}

}  // namespace
