// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include <ft2build.h>
#include FT_FREETYPE_H
#include <shlobj.h>
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/draw/FreeTypeFace.h"
#include "platform/draw/InstalledFonts.h"
#include "platform/files/windows/Wide.h"

namespace platform {
namespace {

struct Face {
  std::wstring family;  // lower case
  std::filesystem::path file;
};

std::wstring Lower(std::wstring s) {
  std::transform(s.begin(), s.end(), s.begin(), [](wchar_t c) { return std::towlower(c); });
  return s;
}

std::filesystem::path FontsFolder() {
  PWSTR path = nullptr;
  std::filesystem::path folder;
  if (SHGetKnownFolderPath(FOLDERID_Fonts, 0, nullptr, &path) == S_OK) folder = path;
  CoTaskMemFree(path);
  return folder;
}

// The folder the program was started from, where its own faces ship in fonts\.
std::filesystem::path ProgramFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  return std::filesystem::path(path).parent_path();
}

// Outline faces only: the old bitmap .fon faces come in a few fixed sizes.
bool IsOutlineFile(const std::filesystem::path& file) {
  const std::wstring ext = Lower(file.extension().wstring());
  return ext == L".ttf" || ext == L".ttc" || ext == L".otf";
}

// The installed list, "Comic Sans MS (TrueType)" = "comic.ttf", machine-wide and per user
// (where the file is a full path). Several families may share an entry, joined by " & ".
void AddRegistered(HKEY root, const std::filesystem::path& fontsFolder, std::vector<Face>& out) {
  HKEY key = nullptr;
  if (RegOpenKeyExW(root, L"Software\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0, KEY_READ,
                    &key) != ERROR_SUCCESS) {
    return;
  }
  for (DWORD i = 0;; ++i) {
    wchar_t name[512];
    wchar_t data[1024];
    DWORD nameLength = 512, dataBytes = sizeof data, type = 0;
    const LONG result = RegEnumValueW(key, i, name, &nameLength, nullptr, &type,
                                      reinterpret_cast<BYTE*>(data), &dataBytes);
    if (result == ERROR_NO_MORE_ITEMS) break;
    if (result != ERROR_SUCCESS || type != REG_SZ) continue;
    const std::wstring file(data, wcsnlen(data, dataBytes / sizeof(wchar_t)));
    std::filesystem::path path(file);
    if (path.is_relative()) path = fontsFolder / path;
    if (!IsOutlineFile(path)) continue;
    std::wstring families(name, nameLength);
    if (const auto paren = families.rfind(L" ("); paren != std::wstring::npos) {
      families.resize(paren);
    }
    for (std::size_t at = 0;;) {
      const auto amp = families.find(L" & ", at);
      out.push_back({Lower(families.substr(at, amp - at)), path});
      if (amp == std::wstring::npos) break;
      at = amp + 3;
    }
  }
  RegCloseKey(key);
}

// The faces shipped beside the program, named by their family, or for a cut other than the
// plain one (Condensed, Bold) by family and style together.
void AddShipped(std::vector<Face>& out) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(ProgramFolder() / "fonts", error)) {
    if (!IsOutlineFile(entry.path())) continue;
    const FreeTypeFace face(Narrow(entry.path().wstring()));
    if (!face.Get()) continue;
    const std::string family = face.Get()->family_name ? face.Get()->family_name : "";
    const std::string style = face.Get()->style_name ? face.Get()->style_name : "";
    // "DejaVu Sans" is the Book cut; its Condensed cut is "DejaVu Sans Condensed".
    const bool plain = style.empty() || style == "Regular" || style == "Book";
    out.push_back({Lower(Widen(plain ? family : family + " " + style)), entry.path()});
  }
}

// Whether the face has every one of `chars`.
bool Covers(const std::filesystem::path& file, std::u32string_view chars) {
  const FreeTypeFace face(Narrow(file.wstring()));
  return face.Get() && std::all_of(chars.begin(), chars.end(), [&](char32_t c) {
           return FT_Get_Char_Index(face.Get(), c) != 0;
         });
}

// The system's faces first, then our own.
std::vector<Face> AllFaces() {
  std::vector<Face> faces;
  const std::filesystem::path fontsFolder = FontsFolder();
  AddRegistered(HKEY_LOCAL_MACHINE, fontsFolder, faces);
  AddRegistered(HKEY_CURRENT_USER, fontsFolder, faces);
  AddShipped(faces);
  return faces;
}

}  // namespace

// A family's cuts are listed by family and style ("Times New Roman Bold"): the one asked for
// first, then the plain one.
std::string InstalledFaceFile(const std::string& family, std::u32string_view chars,
                              FaceStyle style) {
  std::vector<std::wstring> wanted;
  const std::wstring plain = Lower(Widen(family));
  if (style.bold || style.italic) {
    wanted.push_back(plain + (style.bold ? L" bold" : L"") + (style.italic ? L" italic" : L""));
  }
  wanted.push_back(plain);
  const std::vector<Face> faces = AllFaces();
  for (const std::wstring& name : wanted) {
    for (const Face& face : faces) {
      if (face.family == name && Covers(face.file, chars)) return Narrow(face.file.wstring());
    }
  }
  return {};
}

// Windows has no notion of a closest face by name: the program's own faces come first, as
// they are known to suit the layout.
std::string AnyFaceFile(const std::string&, std::u32string_view chars, FaceStyle) {
  std::vector<Face> faces = AllFaces();
  std::stable_partition(faces.begin(), faces.end(), [](const Face& f) {
    return f.file.parent_path().filename() == L"fonts" &&
           f.file.parent_path().parent_path() == ProgramFolder();
  });
  for (const Face& face : faces) {
    if (Covers(face.file, chars)) return Narrow(face.file.wstring());
  }
  return {};
}

}  // namespace platform
