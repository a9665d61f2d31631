// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>

#include "platform/files/ReadFile.h"
#include "platform/files/windows/Wide.h"

namespace platform {
namespace {

// The system's reasons in the terms the rest of the game speaks, so that a cause gives the
// same message as on other systems.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_NETPATH:
    case ERROR_INVALID_DRIVE:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      return EACCES;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_FILE_TOO_LARGE:
      return EFBIG;
    case ERROR_DIRECTORY:
      return EISDIR;
    default:
      return EIO;
  }
}

int LastError() { return ErrnoOf(GetLastError()); }

}  // namespace

int ReadRegularFile(const std::string& path, std::size_t limit, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  // Backup semantics let a folder be opened too, so that it is told apart from a denial.
  FileHandle file(CreateFileW(Widen(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!file.Valid()) return LastError();
  // A pipe, a console or a device.
  if (GetFileType(file.Get()) != FILE_TYPE_DISK) return ENXIO;
  BY_HANDLE_FILE_INFORMATION info{};
  if (!GetFileInformationByHandle(file.Get(), &info)) return LastError();
  if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return EISDIR;
  const std::uint64_t size = (std::uint64_t{info.nFileSizeHigh} << 32) | info.nFileSizeLow;
  if (size > limit) return EFBIG;

  return ReadAtMost(static_cast<std::size_t>(size), limit, bytes,
                    [&](std::uint8_t* to, std::size_t n) -> std::int64_t {
                      DWORD got = 0;
                      const auto want = static_cast<DWORD>(std::min<std::size_t>(n, 1 << 30));
                      if (!ReadFile(file.Get(), to, want, &got, nullptr)) return -LastError();
                      return got;
                    });
}

namespace {

constexpr std::wstring_view kTempLetters = L"abcdefghijklmnopqrstuvwxyz0123456789";

// A temporary file of `base`: its name, a dot and six letters or digits.
bool IsTempNameOf(std::wstring_view name, std::wstring_view base) {
  if (name.size() != base.size() + 7 || name.substr(0, base.size()) != base ||
      name[base.size()] != L'.') {
    return false;
  }
  return std::all_of(name.end() - 6, name.end(),
                     [](wchar_t c) { return kTempLetters.find(c) != std::wstring_view::npos; });
}

// A writer keeps its temporary file open, unshared, until it has been moved into place, so
// one that can be opened alone was left by a write that was killed: opened so, it goes when
// it is closed. Best effort: whatever cannot be looked at stays.
void RemoveAbandonedTemps(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : L".";
  const std::wstring base = path.filename().wstring();
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    if (!IsTempNameOf(entry.path().filename().wstring(), base)) continue;
    FileHandle held(CreateFileW(entry.path().c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                FILE_FLAG_DELETE_ON_CLOSE | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  }
}

// A new temporary file beside `path`, open for writing; others may only rename or delete it,
// and the clean-up above cannot while it is open. Returns 0 or errno.
int CreateTemp(const std::wstring& path, FileHandle& file, std::wstring& name) {
  std::mt19937 random(static_cast<unsigned>(
      std::chrono::steady_clock::now().time_since_epoch().count() ^ GetCurrentProcessId()));
  std::uniform_int_distribution<std::size_t> letter(0, kTempLetters.size() - 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring temp = path + L".";
    for (int i = 0; i < 6; ++i) temp += kTempLetters[letter(random)];
    HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_DELETE, nullptr,
                           CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      file.Reset(h);
      name = std::move(temp);
      return 0;
    }
    if (GetLastError() != ERROR_FILE_EXISTS) return LastError();
  }
  return EEXIST;
}

}  // namespace

int ReplaceFileContent(const std::string& path, std::string_view content) {
  const std::wstring target = Widen(path);
  RemoveAbandonedTemps(target);
  FileHandle file;
  std::wstring temp;
  if (const int error = CreateTemp(target, file, temp)) return error;
  int error = 0;
  while (error == 0 && !content.empty()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(content.size(), 1 << 30));
    if (!WriteFile(file.Get(), content.data(), chunk, &written, nullptr)) error = LastError();
    content.remove_prefix(written);
  }
  if (error == 0 && !FlushFileBuffers(file.Get())) error = LastError();
  // Moving onto a folder is refused as a denial; the cause is the folder, as elsewhere.
  if (error == 0) {
    const DWORD attributes = GetFileAttributesW(target.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
      error = EISDIR;
    }
  }
  // Moved while still open, so no clean-up takes it for abandoned; write-through makes the
  // move itself durable before it returns.
  if (error == 0 && !MoveFileExW(temp.c_str(), target.c_str(),
                                 MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error = LastError();
  }
  if (error != 0) {
    FILE_DISPOSITION_INFO dispose{TRUE};
    SetFileInformationByHandle(file.Get(), FileDispositionInfo, &dispose, sizeof dispose);
  }
  return error;
}

}  // namespace platform
