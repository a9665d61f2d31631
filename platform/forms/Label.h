// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A line of text on a form. Transparent labels draw only their text.

#include <string>

#include "platform/draw/Font.h"
#include "platform/draw/Prepared.h"
#include "platform/forms/Control.h"

namespace platform {

enum TAlignment { taLeftJustify, taCenter };
enum TTextLayout { tlTop, tlCenter };

class FontCache;

class TLabel : public TControl {
 public:
  TLabel(TWindow& owner, std::string name);

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

  TFont Font;
  TAlignment Alignment = taLeftJustify;
  TTextLayout Layout = tlTop;
  bool AutoSize = true;  // the box follows the text; off: the text is cut off at the box
  bool Transparent = false;
  Colour Color = colours::kBtnFace;

  void Paint(Painter& painter) override;

 private:
  FontCache& fonts_;  // to measure the caption
  std::string caption_;
  PreparedText text_;
};

}  // namespace platform
