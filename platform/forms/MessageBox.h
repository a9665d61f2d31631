#pragma once
// The window of a modal box: a caption strip, the kind's icon, the text wrapped at half the
// screen's width (as many lines as the screen holds), and an OK button, all of them the
// toolkit's own components. Leaving it goes through one idempotent Done().

#include <memory>
#include <string>
#include <vector>

#include "platform/forms/BoxKind.h"
#include "platform/forms/Label.h"
#include "platform/forms/SpeedButton.h"
#include "platform/forms/Window.h"

namespace platform {

class BoxIconControl;

class MessageBox : public TWindow {
 public:
  MessageBox(TApplication& app, BoxKind kind, const std::string& caption, const std::string& text);
  ~MessageBox() override;

  void Done() { done_ = true; }

  bool IsBox() const override { return true; }
  bool ModalDone() const override { return done_; }
  Rect ScreenRect() const override { return rect_; }
  void Close() override { Done(); }
  void KeyEnter() override { Done(); }
  void KeyEscape() override { Done(); }

 protected:
  void PaintFace(Painter& painter) override;

 private:
  Rect rect_{};
  bool done_ = false;
  TLabel strip_{*this, "strip"};
  TLabel caption_{*this, "caption"};
  std::unique_ptr<BoxIconControl> icon_;
  std::vector<std::unique_ptr<TLabel>> lines_;
  TSpeedButton ok_{*this, "ok"};
};

// Shows a modal box of `kind` (its caption and icon come with the kind) and waits, running
// the loop, until it is dismissed. Timers, painting and other boxes go on meanwhile.
void ShowBox(TApplication& app, BoxKind kind, const std::string& text);

}  // namespace platform
