/*
 * Lays out a modal box and runs it. The constructor wraps and measures the text, derives the box's
 * rectangle from it, then places the components in screen coordinates. ShowBox keeps the box on
 * its stack while RunModal runs; the button, the keys and Close() all set the flag that
 * ModalDone() reports.
 */
#include "platform/forms/MessageBox.h"

#include <algorithm>

#include "platform/draw/FontCache.h"
#include "platform/draw/Painter.h"
#include "platform/draw/WrapText.h"
#include "platform/forms/BoxIconControl.h"
#include "platform/loop/Application.h"

namespace platform {
namespace {

const TFont kTextFont{"MS Sans Serif", -13, colours::kWindowText};
const TFont kCaptionFont{"MS Sans Serif", -13, 0xFFFFFF};
constexpr Colour kFrameLight = 0x7A7A7A;
constexpr Colour kFrameDark = 0x404040;
constexpr Colour kStrip = 0x2B5797;
constexpr int kTitleHeight = 24;
constexpr int kPad = 14;
constexpr int kIcon = BoxIconControl::kSize;
constexpr int kButtonW = 80;
constexpr int kButtonH = 26;

}  // namespace

MessageBox::MessageBox(TApplication& app, BoxKind kind, const std::string& caption,
                       const std::string& text)
    : TWindow(app, "box") {
  const BoxStyle& style = StyleOf(kind);
  FontCache& fonts = app.Fonts();
  const Size screen{app.ScreenWidth(), app.ScreenHeight()};
  const bool hasIcon = style.icon != BoxIcon::None;
  // An empty string is measured just for its height, which then spaces the lines.
  const int lineHeight = fonts.Measure(kTextFont, "").height;
  // The frame, caption and button take this much; the text what is left of the screen.
  const int chrome = kTitleHeight + 3 * kPad + kButtonH;
  // On a screen 600 high with lines of 13, chrome is 92 and 39 lines fit. The inner max avoids
  // dividing by zero, and the outer one keeps at least one line.
  const auto maxLines =
      static_cast<std::size_t>(std::max(1, (screen.height - chrome) / std::max(1, lineHeight)));
  const std::vector<std::string> lines =
      WrapText(fonts, kTextFont, text, std::max(1, screen.width / 2), maxLines);
  int textWidth = 0;
  for (const auto& l : lines) textWidth = std::max(textWidth, fonts.Measure(kTextFont, l).width);
  // Limits the label width if a wrapped line still measures wider than the screen.
  textWidth = std::min(textWidth, screen.width);
  const int textHeight = lineHeight * static_cast<int>(lines.size());
  const int iconWidth = hasIcon ? kIcon + kPad : 0;
  const int captionWidth =
      std::min(fonts.Measure(kCaptionFont, caption).width, screen.width) + 2 * kPad;
  // The widest of text row, button, caption and 160 wins: an icon with text 200 wide gives 46 +
  // 200 + 28 = 274.
  const int w =
      std::max({iconWidth + textWidth + 2 * kPad, kButtonW + 2 * kPad, captionWidth, 160});
  // A single 13-pixel line beside an icon still gets the icon's 32.
  const int bodyHeight = std::max(textHeight, hasIcon ? kIcon : 0);
  const int h = kTitleHeight + kPad + bodyHeight + kPad + kButtonH + kPad;
  rect_ = {(screen.width - w) / 2, (screen.height - h) / 2, w, h};

  strip_.AutoSize = false;
  strip_.Color = kStrip;
  // Inset by a pixel at the left, top and right, leaving that edge to the frame from PaintFace.
  strip_.SetBounds(rect_.left + 1, rect_.top + 1, rect_.width - 2, kTitleHeight - 1);
  caption_.AutoSize = false;
  // Lets the strip show through; strip_ is declared before caption_ and so is drawn beneath it.
  caption_.Transparent = true;
  caption_.Layout = tlCenter;
  caption_.Font = kCaptionFont;
  caption_.SetBounds(rect_.left + 8, rect_.top, rect_.width - 9, kTitleHeight);
  caption_.SetCaption(caption);

  int x = rect_.left + kPad;
  const int y = rect_.top + kTitleHeight + kPad;
  if (hasIcon) {
    icon_ = std::make_unique<BoxIconControl>(*this, style.icon);
    icon_->SetBounds(x, y, kIcon, kIcon);
    x += kIcon + kPad;
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Labels cannot be copied or moved, so the vector holds pointers and can grow without
    // relocating them.
    auto label = std::make_unique<TLabel>(*this, "line");
    label->AutoSize = false;
    label->Transparent = true;
    label->Font = kTextFont;
    label->SetBounds(x, y + lineHeight * static_cast<int>(i), textWidth, lineHeight);
    // AutoSize must be off by now, or setting the caption would replace the bounds just given.
    label->SetCaption(lines[i]);
    lines_.push_back(std::move(label));
  }

  ok_.Flat = false;
  ok_.Color = 0xE1E1E1;
  ok_.Caption = "OK";
  ok_.Font = kTextFont;
  ok_.SetBounds(rect_.left + (rect_.width - kButtonW) / 2, rect_.Bottom() - kPad - kButtonH,
                kButtonW, kButtonH);
  // Capturing this is sound because the button is a member and dies with the box.
  ok_.OnClick = [this] { Done(); };
}

// Defined here because the header only declares BoxIconControl, and unique_ptr needs the complete
// type to delete it.
MessageBox::~MessageBox() = default;

void ShowBox(TApplication& app, BoxKind kind, const std::string& text) {
  const BoxStyle& style = StyleOf(kind);
  // Kinds without a caption of their own, Plain and Fault, take the application's title.
  MessageBox box(app, kind, style.caption ? style.caption : app.Title(), text);
  app.Trace(std::string("box ") + style.name + " " + text);
  app.RunModal(box);
  app.Trace(std::string("box-closed ") + style.name + " " + text);
  // Runs while the box still exists, since it is destroyed only on return.
  app.UpdateActive();
}

void MessageBox::PaintFace(Painter& painter) {
  // The fill covers the whole rectangle, so the frame has to come after it.
  painter.Fill(rect_, colours::kBtnFace);
  painter.Frame(rect_, kFrameLight, kFrameDark);
}

}  // namespace platform
