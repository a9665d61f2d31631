#pragma once
// The window of a modal box: caption, icon, the text wrapped at half the screen's width,
// and an OK button. Leaving it goes through one idempotent Done().

#include <string>
#include <vector>

#include "platform/loop/Application.h"
#include "platform/draw/Prepared.h"
#include "platform/forms/Window.h"

namespace platform {

class MessageBox : public TWindow {
 public:
  MessageBox(TApplication& app, BoxKind kind, std::string caption, std::string text);

  bool IsDone() const { return done_; }
  void Done() { done_ = true; }
  // Windows this box disabled when it opened; enabled again when it closes.
  std::vector<TWindow*> disabled;

  bool IsBox() const override { return true; }
  Rect ScreenRect() const override { return rect_; }
  void Paint(Canvas& canvas, FontCache& fonts) override;
  void MouseMove(Point p) override;
  void MouseLeave() override;
  void MouseDown(Point p, int clicks) override;
  void MouseUp(Point p) override;
  void KeyEnter() override { Done(); }
  void KeyEscape() override { Done(); }
  void KeyAltF4() override { Done(); }

 private:
  void Layout();
  Rect ButtonRect() const;

  BoxKind kind_;
  std::string caption_;
  std::string text_;
  std::vector<std::string> lines_;
  Rect rect_{};
  int lineHeight_ = 0;
  int textWidth_ = 0;
  bool hover_ = false;
  bool pressed_ = false;
  bool done_ = false;
  std::vector<PreparedText> prepared_;
  PreparedText captionText_;
  PreparedText buttonText_;
  PreparedText iconText_;
};

}  // namespace platform
