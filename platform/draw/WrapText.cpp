#include "platform/draw/WrapText.h"

#include <algorithm>

#include "platform/draw/FontCache.h"
#include "platform/files/Utf8.h"

namespace platform {
namespace {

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

}  // namespace platform
