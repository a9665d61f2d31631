#include "platform/forms/Control.h"

#include "platform/forms/Form.h"

namespace platform {

TControl::TControl(TForm& owner, std::string name) : owner_(owner), name_(std::move(name)) {
  owner_.AddControl(*this);
}

TControl::~TControl() { owner_.RemoveControl(*this); }

void TControl::SetBounds(int left, int top, int width, int height) {
  Rect r{left, top, width, height};
  if (r.left == bounds_.left && r.top == bounds_.top && r.width == bounds_.width &&
      r.height == bounds_.height) {
    return;
  }
  bounds_ = r;
  if (visible_) Invalidate();
}

void TControl::SetVisible(bool v) {
  if (v == visible_) return;
  visible_ = v;
  owner_.ControlChanged(*this);
}

void TControl::SetAlignClient(bool on) {
  alignClient_ = on;
  if (on) SetBounds(0, 0, owner_.ClientWidth(), owner_.ClientHeight());
}

void TControl::Invalidate() { owner_.Invalidate(); }

}  // namespace platform
