// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Old-style metafiles (WMF, with or without the placeable header) into a display list.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/draw/metafile/DisplayList.h"
#include "platform/draw/metafile/Record.h"

namespace platform::metafile {

class WmfReader {
 public:
  static constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
  // Throws Exception "Metafile image is not valid".
  static void Read(const std::uint8_t* data, std::size_t size, DisplayList& list);

 private:
  explicit WmfReader(DisplayList& list) : list_(list) {}
  // The EMF a WMF carries in its comments (LibreOffice writes one), read instead of the WMF's
  // own records; false when there is none whole.
  static bool EmbeddedEmf(const std::vector<std::pair<std::uint16_t, Record>>& records,
                          DisplayList& list);
  void ReadRecord(std::uint16_t function, const Record& r);
  // A new object takes the lowest free slot of the table.
  std::int32_t Take(std::int32_t object, std::int32_t region = -1);
  bool Held(std::uint16_t slot) const { return slot < slots_.size() && slots_[slot]; }
  void Font(const Record& r);
  void Text(std::uint16_t function, const Record& r);
  void Blit(std::uint16_t function, const Record& r);
  std::int32_t Region(const Record& r);

  DisplayList& list_;
  std::vector<bool> slots_;
  std::vector<std::int32_t> slotRegions_;
};

}  // namespace platform::metafile
