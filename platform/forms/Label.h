#pragma once
// A line of text on a form. Transparent labels draw only their text.

#include <string>

#include "platform/forms/Control.h"
#include "platform/draw/Font.h"
#include "platform/draw/Prepared.h"

namespace platform {

enum TAlignment { taLeftJustify, taCenter };

class TLabel : public TControl {
 public:
  using TControl::TControl;

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);

  TFont Font;
  TAlignment Alignment = taLeftJustify;
  bool AutoSize = true;  // the box follows the text; off: the text is cut off at the box
  bool Transparent = false;
  Colour Color = colours::kBtnFace;

  void Paint(Canvas& canvas, FontCache& fonts) override;

 private:
  std::string caption_;
  PreparedText text_;
};

}  // namespace platform
