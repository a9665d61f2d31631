#include "platform/forms/MessageBox.h"

#include <algorithm>
#include <cmath>

#include "platform/draw/Canvas.h"
#include "platform/draw/FontCache.h"

namespace platform {
namespace {

const TFont kTextFont{"MS Sans Serif", -13, colours::kWindowText};
const TFont kCaptionFont{"MS Sans Serif", -13, 0xFFFFFF};
const TFont kIconFont{"DejaVu Sans", -22, 0xFFFFFF};
constexpr int kTitleHeight = 24;
constexpr int kPad = 14;
constexpr int kIcon = 32;
constexpr int kButtonW = 80;
constexpr int kButtonH = 26;

bool HasIcon(BoxKind k) { return k != BoxKind::Plain; }

// Breaks `text` into lines no wider than `width`, at blanks where it can and inside a word
// (at a character boundary) where a word alone is wider.
std::vector<std::string> Wrap(FontCache& fonts, const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  auto fits = [&](const std::string& s) { return fonts.Measure(kTextFont, s).width <= width; };
  std::size_t i = 0;
  while (i <= text.size()) {
    std::size_t end = text.find_first_of(" \n", i);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(i, end - i);
    std::string candidate = line.empty() ? word : line + " " + word;
    if (fits(candidate)) {
      line = candidate;
    } else {
      if (!line.empty()) lines.push_back(line);
      line.clear();
      while (!fits(word)) {
        std::size_t cut = word.size();
        do {
          do --cut;
          while (cut > 0 && (static_cast<unsigned char>(word[cut]) & 0xC0) == 0x80);
        } while (cut > 1 && !fits(word.substr(0, cut)));
        if (cut == 0) break;
        lines.push_back(word.substr(0, cut));
        word.erase(0, cut);
      }
      line = word;
    }
    if (end < text.size() && text[end] == '\n') {
      lines.push_back(line);
      line.clear();
    }
    i = end + 1;
  }
  lines.push_back(line);
  return lines;
}

Colour IconColour(BoxKind k) {
  switch (k) {
    case BoxKind::Information:
      return 0x1E64C8;
    case BoxKind::Warning:
      return 0xF0B400;
    default:
      return 0xD03030;
  }
}

const char* IconGlyph(BoxKind k) {
  switch (k) {
    case BoxKind::Information:
      return "i";
    case BoxKind::Warning:
      return "!";
    default:
      return "\xC3\x97";  // ×
  }
}

}  // namespace

MessageBox::MessageBox(TApplication& app, BoxKind kind, std::string caption, std::string text)
    : TWindow(app, "box"), kind_(kind), caption_(std::move(caption)), text_(std::move(text)) {
  Layout();
}

void MessageBox::Layout() {
  FontCache& fonts = Application().Fonts();
  const int wrapWidth = std::max(1, Application().ScreenWidth() / 2);
  lines_ = Wrap(fonts, text_, wrapWidth);
  prepared_.clear();
  prepared_.resize(lines_.size());
  lineHeight_ = fonts.Measure(kTextFont, "").height;
  int textW = 0;
  for (const auto& l : lines_) textW = std::max(textW, fonts.Measure(kTextFont, l).width);
  textWidth_ = textW;
  const int textH = lineHeight_ * static_cast<int>(lines_.size());
  const int iconW = HasIcon(kind_) ? kIcon + kPad : 0;
  const int captionW = fonts.Measure(kCaptionFont, caption_).width + 2 * kPad;
  const int w = std::max({iconW + textW + 2 * kPad, kButtonW + 2 * kPad, captionW, 160});
  const int bodyH = std::max(textH, HasIcon(kind_) ? kIcon : 0);
  const int h = kTitleHeight + kPad + bodyH + kPad + kButtonH + kPad;
  rect_ = {(Application().ScreenWidth() - w) / 2, (Application().ScreenHeight() - h) / 2, w, h};
}

Rect MessageBox::ButtonRect() const {
  return {rect_.left + (rect_.width - kButtonW) / 2, rect_.Bottom() - kPad - kButtonH, kButtonW,
          kButtonH};
}

void MessageBox::Paint(Canvas& canvas, FontCache& fonts) {
  canvas.Fill(rect_, colours::kBtnFace);
  canvas.Frame(rect_, 0x7A7A7A, 0x404040);
  canvas.Fill({rect_.left + 1, rect_.top + 1, rect_.width - 2, kTitleHeight - 1}, 0x2B5797);
  canvas.SetClip({rect_.left, rect_.top, rect_.width, kTitleHeight});
  canvas.DrawText(captionText_, fonts, kCaptionFont, caption_,
                  {rect_.left + 8, rect_.top, rect_.width - 8, kTitleHeight}, false, true);
  canvas.ClearClip();

  int x = rect_.left + kPad;
  const int y = rect_.top + kTitleHeight + kPad;
  if (HasIcon(kind_)) {
    // A disc (or a triangle for a warning) with its sign.
    const Colour colour = IconColour(kind_);
    for (int row = 0; row < kIcon; ++row) {
      int from = 0;
      int to = 0;
      if (kind_ == BoxKind::Warning) {
        const int half = (row * kIcon / 2) / kIcon;
        from = kIcon / 2 - half - 1;
        to = kIcon / 2 + half + 1;
      } else {
        const double dy = row - (kIcon - 1) / 2.0;
        const double dx = std::sqrt(std::max(0.0, (kIcon / 2.0) * (kIcon / 2.0) - dy * dy));
        from = static_cast<int>(std::lround(kIcon / 2.0 - dx));
        to = static_cast<int>(std::lround(kIcon / 2.0 + dx));
      }
      canvas.Fill({x + from, y + row, to - from, 1}, colour);
    }
    TFont glyphFont = kIconFont;
    if (kind_ == BoxKind::Warning) glyphFont.Color = 0x000000;
    const int drop = kind_ == BoxKind::Warning ? 4 : 0;  // a triangle's centre sits low
    canvas.DrawText(iconText_, fonts, glyphFont, IconGlyph(kind_), {x, y + drop, kIcon, kIcon},
                    true, true);
    x += kIcon + kPad;
  }
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    canvas.DrawText(prepared_[i], fonts, kTextFont, lines_[i],
                    {x, y + lineHeight_ * static_cast<int>(i), textWidth_, lineHeight_}, false,
                    false);
  }

  const Rect b = ButtonRect();
  const bool down = pressed_ && hover_;
  canvas.Fill(b, down ? 0xCCE4F7 : (hover_ ? 0xE5F1FB : 0xE1E1E1));
  canvas.Frame(b, 0x0078D7, 0x0078D7);
  canvas.DrawText(buttonText_, fonts, kTextFont, "OK", b, true, true, down ? 1 : 0);
}

void MessageBox::MouseMove(Point p) {
  const bool over = ButtonRect().Contains(p);
  if (over != hover_) {
    hover_ = over;
    Application().Invalidate();
  }
}

void MessageBox::MouseLeave() {
  hover_ = false;
  Application().Invalidate();
}

void MessageBox::MouseDown(Point p, int) {
  MouseMove(p);
  pressed_ = hover_;
  Application().Invalidate();
}

void MessageBox::MouseUp(Point p) {
  MouseMove(p);
  const bool click = pressed_ && hover_;
  pressed_ = false;
  Application().Invalidate();
  if (click) Done();
}

}  // namespace platform
