#include "platform/forms/MessageBox.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/draw/FontCache.h"
#include "platform/draw/Painter.h"
#include "platform/files/Utf8.h"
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
constexpr int kIcon = 32;
constexpr int kButtonW = 80;
constexpr int kButtonH = 26;

// The byte length of the first `count` characters of s[from, to).
std::size_t Advance(const std::string& s, std::size_t from, std::size_t to, std::size_t count) {
  std::size_t i = from;
  while (i < to && count > 0) {
    ++i;
    while (i < to && IsUtf8Continuation(s[i])) ++i;
    --count;
  }
  return i - from;
}

}  // namespace

std::vector<std::string> WrapText(FontCache& fonts, const TFont& font, const std::string& text,
                                  int width, std::size_t maxLines) {
  // No glyph is narrower than a pixel, so a piece of more than `width` characters never
  // fits and need not be measured.
  const std::size_t most = static_cast<std::size_t>(std::max(width, 0)) + 1;
  auto measure = [&](std::size_t from, std::size_t to) {
    if (Advance(text, from, to, most) < to - from) return width + 1;
    return fonts.Measure(font, text.substr(from, to - from)).width;
  };
  const int space = fonts.Measure(font, " ").width;
  std::vector<std::string> lines;
  std::string line;
  int lineWidth = 0;
  std::size_t i = 0;
  while (i <= text.size() && lines.size() < maxLines) {
    std::size_t end = text.find_first_of(" \n", i);
    if (end == std::string::npos) end = text.size();
    int w = measure(i, end);
    if (w <= width - (line.empty() ? 0 : lineWidth + space)) {
      if (!line.empty()) line += ' ';
      line.append(text, i, end - i);
      lineWidth += (lineWidth ? space : 0) + w;
    } else {
      if (!line.empty()) lines.push_back(std::move(line));
      line.clear();
      lineWidth = 0;
      std::size_t from = i;
      // A word wider than a line: the longest run of characters that fits, found by
      // halving, then the rest.
      while (w > width && lines.size() < maxLines) {
        std::size_t lo = 1;
        std::size_t hi = most;
        while (lo < hi) {
          const std::size_t mid = (lo + hi + 1) / 2;
          if (measure(from, from + Advance(text, from, end, mid)) <= width) {
            lo = mid;
          } else {
            hi = mid - 1;
          }
        }
        const std::size_t cut = Advance(text, from, end, lo);
        lines.push_back(text.substr(from, cut));
        from += cut;
        w = measure(from, end);
      }
      line.assign(text, from, end - from);
      lineWidth = w;
    }
    if (end < text.size() && text[end] == '\n' && lines.size() < maxLines) {
      lines.push_back(std::move(line));
      line.clear();
      lineWidth = 0;
    }
    i = end + 1;
  }
  if (lines.size() < maxLines) lines.push_back(std::move(line));
  return lines;
}

// The kind's sign, drawn as shapes so it is sharp at any size: a disc with "i", a triangle
// with "!", a disc with a cross.
class MessageBox::Icon : public TControl {
 public:
  Icon(TWindow& owner, BoxIcon kind) : TControl(owner, "icon"), kind_(kind) {}

  void Paint(Painter& painter) override {
    std::vector<PointF> t;
    const double x = Left();
    const double y = Top();
    const double c = kIcon / 2.0;
    auto disc = [&](double cx, double cy, double r) {
      constexpr int kSteps = 48;
      for (int i = 0; i < kSteps; ++i) {
        const double a0 = 2 * std::numbers::pi * i / kSteps;
        const double a1 = 2 * std::numbers::pi * (i + 1) / kSteps;
        t.insert(t.end(), {{x + cx, y + cy},
                           {x + cx + r * std::cos(a0), y + cy + r * std::sin(a0)},
                           {x + cx + r * std::cos(a1), y + cy + r * std::sin(a1)}});
      }
    };
    // A quadrilateral from its corners in order.
    auto quad = [&](PointF a, PointF b, PointF d, PointF e) {
      t.insert(t.end(), {{x + a.x, y + a.y}, {x + b.x, y + b.y}, {x + d.x, y + d.y}});
      t.insert(t.end(), {{x + a.x, y + a.y}, {x + d.x, y + d.y}, {x + e.x, y + e.y}});
    };
    auto flush = [&](Colour colour) {
      painter.FillTriangles(t, colour);
      t.clear();
    };
    switch (kind_) {
      case BoxIcon::Information:
        disc(c, c, c);
        flush(0x1E64C8);
        disc(c, 9, 2.6);
        quad({c - 2.2, 13.5}, {c + 2.2, 13.5}, {c + 2.2, 25}, {c - 2.2, 25});
        flush(0xFFFFFF);
        break;
      case BoxIcon::Exclamation:
        t.insert(t.end(),
                 {{x + c, y + 1}, {x + kIcon - 0.5, y + kIcon - 1}, {x + 0.5, y + kIcon - 1}});
        flush(0xF0B400);
        quad({c - 2.4, 10}, {c + 2.4, 10}, {c + 1.5, 22}, {c - 1.5, 22});
        disc(c, 26.2, 2.2);
        flush(0x000000);
        break;
      case BoxIcon::Stop: {
        disc(c, c, c);
        flush(0xD03030);
        const double d = 6.5;  // half the cross's reach
        const double w = 1.9;  // half a bar's width, across it
        quad({c - d - w, c - d + w}, {c - d + w, c - d - w}, {c + d + w, c + d - w},
             {c + d - w, c + d + w});
        quad({c + d - w, c - d - w}, {c + d + w, c - d + w}, {c - d + w, c + d + w},
             {c - d - w, c + d - w});
        flush(0xFFFFFF);
        break;
      }
      case BoxIcon::None:
        break;
    }
  }

 private:
  BoxIcon kind_;
};

MessageBox::MessageBox(TApplication& app, BoxKind kind, const std::string& caption,
                       const std::string& text)
    : TWindow(app, "box") {
  const BoxStyle& style = StyleOf(kind);
  FontCache& fonts = app.Fonts();
  const Size screen{app.ScreenWidth(), app.ScreenHeight()};
  const bool hasIcon = style.icon != BoxIcon::None;
  const int lineHeight = fonts.Measure(kTextFont, "").height;
  // The frame, caption and button take this much; the text what is left of the screen.
  const int chrome = kTitleHeight + 3 * kPad + kButtonH;
  const auto maxLines =
      static_cast<std::size_t>(std::max(1, (screen.height - chrome) / std::max(1, lineHeight)));
  const std::vector<std::string> lines =
      WrapText(fonts, kTextFont, text, std::max(1, screen.width / 2), maxLines);
  int textWidth = 0;
  for (const auto& l : lines) textWidth = std::max(textWidth, fonts.Measure(kTextFont, l).width);
  textWidth = std::min(textWidth, screen.width);
  const int textHeight = lineHeight * static_cast<int>(lines.size());
  const int iconWidth = hasIcon ? kIcon + kPad : 0;
  const int captionWidth =
      std::min(fonts.Measure(kCaptionFont, caption).width, screen.width) + 2 * kPad;
  const int w =
      std::max({iconWidth + textWidth + 2 * kPad, kButtonW + 2 * kPad, captionWidth, 160});
  const int bodyHeight = std::max(textHeight, hasIcon ? kIcon : 0);
  const int h = kTitleHeight + kPad + bodyHeight + kPad + kButtonH + kPad;
  rect_ = {(screen.width - w) / 2, (screen.height - h) / 2, w, h};

  strip_.AutoSize = false;
  strip_.Color = kStrip;
  strip_.SetBounds(rect_.left + 1, rect_.top + 1, rect_.width - 2, kTitleHeight - 1);
  caption_.AutoSize = false;
  caption_.Transparent = true;
  caption_.Layout = tlCenter;
  caption_.Font = kCaptionFont;
  caption_.SetBounds(rect_.left + 8, rect_.top, rect_.width - 9, kTitleHeight);
  caption_.SetCaption(caption);

  int x = rect_.left + kPad;
  const int y = rect_.top + kTitleHeight + kPad;
  if (hasIcon) {
    icon_ = std::make_unique<Icon>(*this, style.icon);
    icon_->SetBounds(x, y, kIcon, kIcon);
    x += kIcon + kPad;
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    auto label = std::make_unique<TLabel>(*this, "line");
    label->AutoSize = false;
    label->Transparent = true;
    label->Font = kTextFont;
    label->SetBounds(x, y + lineHeight * static_cast<int>(i), textWidth, lineHeight);
    label->SetCaption(lines[i]);
    lines_.push_back(std::move(label));
  }

  ok_.Flat = false;
  ok_.Color = 0xE1E1E1;
  ok_.Caption = "OK";
  ok_.Font = kTextFont;
  ok_.SetBounds(rect_.left + (rect_.width - kButtonW) / 2, rect_.Bottom() - kPad - kButtonH,
                kButtonW, kButtonH);
  ok_.OnClick = [this] { Done(); };
}

MessageBox::~MessageBox() = default;

void ShowBox(TApplication& app, BoxKind kind, const std::string& text) {
  const BoxStyle& style = StyleOf(kind);
  MessageBox box(app, kind, style.caption ? style.caption : app.Title(), text);
  app.Trace(std::string("box ") + style.name + " " + text);
  app.RunModal(box);
  app.Trace(std::string("box-closed ") + style.name + " " + text);
  app.UpdateActive();
}

void MessageBox::PaintFace(Painter& painter) {
  painter.Fill(rect_, colours::kBtnFace);
  painter.Frame(rect_, kFrameLight, kFrameDark);
}

}  // namespace platform
