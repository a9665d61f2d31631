#pragma once
// A visual component of a form: a rectangle in the form's client area, drawn in the order
// the components were created, receiving the mouse when it is the topmost visible one
// under the cursor.

#include <functional>
#include <string>

#include "platform/Geometry.h"

namespace platform {

class TForm;
class Canvas;
class FontCache;

class TControl {
 public:
  TControl(TForm& owner, std::string name);
  virtual ~TControl();
  TControl(const TControl&) = delete;
  TControl& operator=(const TControl&) = delete;

  const std::string& Name() const { return name_; }
  TForm& Owner() const { return owner_; }

  int Left() const { return bounds_.left; }
  int Top() const { return bounds_.top; }
  int Width() const { return bounds_.width; }
  int Height() const { return bounds_.height; }
  Rect BoundsRect() const { return bounds_; }
  void SetLeft(int v) { SetBounds(v, bounds_.top, bounds_.width, bounds_.height); }
  void SetTop(int v) { SetBounds(bounds_.left, v, bounds_.width, bounds_.height); }
  void SetWidth(int v) { SetBounds(bounds_.left, bounds_.top, v, bounds_.height); }
  void SetHeight(int v) { SetBounds(bounds_.left, bounds_.top, bounds_.width, v); }
  void SetBounds(int left, int top, int width, int height);

  bool Visible() const { return visible_; }
  void SetVisible(bool v);
  void Show() { SetVisible(true); }
  void Hide() { SetVisible(false); }

  // Fills the owner's client area and follows its size.
  void SetAlignClient(bool on);
  bool AlignClient() const { return alignClient_; }

  std::function<void()> OnClick;
  std::function<void()> OnDblClick;

  // Called by the form.
  virtual void Paint(Canvas& canvas, FontCache& fonts) = 0;
  virtual void MouseEnter() {}
  virtual void MouseLeave() {}
  virtual void MouseDown() {}
  virtual void MouseUp() {}

 protected:
  void Invalidate();

 private:
  TForm& owner_;
  std::string name_;
  Rect bounds_{};
  bool visible_ = true;
  bool alignClient_ = false;
};

}  // namespace platform
