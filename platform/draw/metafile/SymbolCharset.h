// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Text in a symbol face: its codes are the face's own glyphs, not letters of a code page.
// Windows hands such a face the byte b as U+F000 + b; where the face is missing, the published
// mappings of the Symbol, Wingdings and MT Extra encodings turn the codes into Unicode, and
// OpenSymbol's private-use characters likewise.

#include <string>

#include "platform/draw/metafile/DisplayList.h"

namespace platform::metafile {

class SymbolCharset {
 public:
  enum class Table : std::uint8_t {
    None,        // not a symbol face: the text is what it says
    Symbol,      // Adobe's Symbol encoding
    Wingdings,   // Microsoft's Wingdings
    MtExtra,     // MT Extra, the equation editors' face beside Symbol
    OpenSymbol,  // LibreOffice's OpenSymbol: Unicode, with bullets in the private-use area
    Other,       // another face in SYMBOL_CHARSET: only the face itself draws its codes
  };
  static constexpr std::uint8_t kSymbolCharset = 2;

  // The table a font's text is in: by its face's name, else by its charset.
  static Table Of(const FontSpec& font);
  // The text's own codes in a symbol face: the bytes of single-byte text, the low byte of
  // U+F020..F0FF and of U+0020..00FF in UTF-16 text; other characters as they are.
  static std::u32string Codes(const TextSpec& text);
  // The Unicode character for a code of `table`; 0 where it has none.
  static char32_t ToUnicode(Table table, char32_t code);
};

}  // namespace platform::metafile
