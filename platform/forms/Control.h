#pragma once
// A visual component of a window: a rectangle, drawn in the order the components were
// created, receiving the mouse (LoopControl.h) when it is the topmost visible one under the
// cursor.

#include <functional>
#include <string>

#include "platform/Geometry.h"
#include "platform/loop/LoopControl.h"

namespace platform {

class Painter;
class TWindow;

class TControl : public LoopControl {
 public:
  TControl(TWindow& owner, std::string name);
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  const std::string& Name() const { return name_; }
  TWindow& Owner() const { return owner_; }

  int Left() const { return bounds_.left; }
  int Top() const { return bounds_.top; }
  int Width() const { return bounds_.width; }
  int Height() const { return bounds_.height; }
  Rect BoundsRect() const override { return bounds_; }
  void SetLeft(int v) { SetBounds(v, bounds_.top, bounds_.width, bounds_.height); }
  void SetTop(int v) { SetBounds(bounds_.left, v, bounds_.width, bounds_.height); }
  void SetWidth(int v) { SetBounds(bounds_.left, bounds_.top, v, bounds_.height); }
  void SetHeight(int v) { SetBounds(bounds_.left, bounds_.top, bounds_.width, v); }
  void SetBounds(int left, int top, int width, int height);

  bool Visible() const override { return visible_; }
  void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }

  // Fills the owner's client area and follows its size.
  void SetAlignClient(bool on);
  bool AlignClient() const { return alignClient_; }

  std::function<void()> OnClick;
  std::function<void()> OnDblClick;

  // Called by the window; the pointer's calls come through LoopControl.
  virtual void Paint(Painter& painter) = 0;
  void Click() override {
    if (OnClick) OnClick();
  }
  void DblClick() override {
    if (OnDblClick) OnDblClick();
  }

 protected:
  // The component's whole rectangle must be drawn again.
  void Invalidate();

 private:
  TWindow& owner_;
  std::string name_;
  Rect bounds_{};
  bool visible_ = true;
  bool alignClient_ = false;
};

}  // namespace platform
