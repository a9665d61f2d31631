// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Enhanced metafiles (EMF) into a display list.

#include <cstddef>
#include <cstdint>

#include "platform/draw/metafile/DisplayList.h"
#include "platform/draw/metafile/Record.h"

namespace platform::metafile {

class EmfReader {
 public:
  static constexpr std::uint32_t kSignature = 0x464D4520;  // " EMF"
  static bool Recognises(const std::uint8_t* data, std::size_t size);
  // Throws Exception "Metafile image is not valid".
  static void Read(const std::uint8_t* data, std::size_t size, DisplayList& list);

 private:
  explicit EmfReader(DisplayList& list) : list_(list) {}
  void Header(const Record& header);
  void ReadRecord(std::uint32_t type, const Record& r);
  std::int32_t Slot(const Record& r, std::size_t at);
  std::int32_t Region(const Record& r, std::size_t at, std::size_t size);
  void Bitmaps(std::uint32_t type, const Record& r);
  void Text(std::uint32_t type, const Record& r);
  void Pen(const Record& r, bool extended);
  void PatternBrush(std::uint32_t type, const Record& r);
  void Font(const Record& r);
  void Comment(const Record& r);

  DisplayList& list_;
};

}  // namespace platform::metafile
