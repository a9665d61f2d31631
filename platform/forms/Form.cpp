#include "platform/forms/Form.h"

#include <algorithm>
#include <exception>

#include "platform/loop/Application.h"
#include "platform/draw/Canvas.h"

namespace platform {

TForm::TForm(TApplication& app, std::string name, bool visibleWhenCreated)
    : TWindow(app, std::move(name)),
      visibleWhenCreated_(visibleWhenCreated),
      width_(app.ScreenWidth()),
      height_(app.ScreenHeight()) {}

TForm::~TForm() { Application().FormDestroyed(*this); }

void TForm::SetVisible(bool on) {
  if (on == visible_) return;
  visible_ = on;
  Application().Trace("window " + Name() + (on ? " shown" : " hidden"));
  if (on) {
    Application().WindowShown(*this);
  } else {
    hover_ = nullptr;
    pressed_ = nullptr;
    Application().WindowHidden(*this);
  }
}

void TForm::Show() {
  SetVisible(true);
  BringToFront();
}

void TForm::Hide() { SetVisible(false); }

void TForm::BringToFront() { Application().BringToFront(*this); }

void TForm::Close() {
  if (OnClose) OnClose();
  if (this == Application().MainForm()) {
    Application().Terminate();
  } else {
    Hide();
  }
}

void TForm::SetWidth(int w) {
  width_ = w;
  Resized();
}

void TForm::SetHeight(int h) {
  height_ = h;
  Resized();
}

void TForm::ScreenResized(int width, int height) {
  width_ = width;
  height_ = height;
  Resized();
}

void TForm::Resized() {
  for (TControl* c : controls_) {
    if (c->AlignClient()) c->SetBounds(0, 0, width_, height_);
  }
  Invalidate();
}

void TForm::RemoveControl(TControl& c) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), &c), controls_.end());
  if (hover_ == &c) hover_ = nullptr;
  if (pressed_ == &c) pressed_ = nullptr;
}

void TForm::ControlChanged(TControl& c) {
  if (!c.Visible()) {
    if (hover_ == &c) hover_ = nullptr;
    if (pressed_ == &c) pressed_ = nullptr;
  }
  Invalidate();
}

void TForm::Invalidate() {
  if (visible_) Application().Invalidate();
}

void TForm::Paint(Canvas& canvas, FontCache& fonts) {
  canvas.Fill({0, 0, width_, height_}, Color);
  // A control that fails to paint (a picture that cannot be decoded) does not keep the
  // ones above it from being drawn; its error is passed on once the form is complete.
  std::exception_ptr failure;
  for (TControl* c : controls_) {
    if (!c->Visible()) continue;
    canvas.SetClip(c->BoundsRect());
    try {
      c->Paint(canvas, fonts);
    } catch (const std::exception&) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

TControl* TForm::ControlAt(Point p) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    if ((*it)->Visible() && (*it)->BoundsRect().Contains(p)) return *it;
  }
  return nullptr;
}

void TForm::MouseMove(Point p) {
  TControl* c = ControlAt(p);
  if (c == hover_) return;
  if (hover_) hover_->MouseLeave();
  hover_ = c;
  if (hover_) hover_->MouseEnter();
}

void TForm::MouseLeave() {
  if (hover_) hover_->MouseLeave();
  hover_ = nullptr;
}

// A click fires when the button is released over the control it was pressed on. The second
// press of a double-click fires the double-click event and its release no click.
void TForm::MouseDown(Point p, int clicks) {
  MouseMove(p);
  TControl* c = ControlAt(p);
  pressed_ = c;
  pressedIsDouble_ = clicks >= 2;
  if (!c) return;
  c->MouseDown();
  if (pressedIsDouble_ && c->OnDblClick) c->OnDblClick();
}

void TForm::MouseUp(Point p) {
  TControl* c = pressed_;
  pressed_ = nullptr;
  if (!c) return;
  c->MouseUp();
  MouseMove(p);
  if (!pressedIsDouble_ && c->Visible() && c->BoundsRect().Contains(p) && c->OnClick) {
    c->OnClick();
  }
}

void TForm::KeyAltF4() { Close(); }

}  // namespace platform
