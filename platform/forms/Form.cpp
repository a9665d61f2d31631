// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/Form.h"

#include "platform/draw/Painter.h"
#include "platform/loop/Application.h"

namespace platform {

// The form starts hidden at the screen's size, even with visibleWhenCreated; Created() does the
// showing.
TForm::TForm(TApplication& app, std::string name, bool visibleWhenCreated)
    : TWindow(app, std::move(name)),
      visibleWhenCreated_(visibleWhenCreated),
      width_(app.ScreenWidth()),
      height_(app.ScreenHeight()) {}

TForm::~TForm() { Application().WindowDestroyed(*this); }

void TForm::Created() {
  // OnCreate runs while the form is still hidden, unless the handler shows it, so it can set up
  // components first.
  Application().Invoke([this] {
    if (OnCreate) OnCreate();
  });
  if (visibleWhenCreated_) Show();
}

void TForm::SetVisible(bool on) {
  if (on == visible_) return;
  // Set before the application is told, so Visible() already gives the new state during those
  // calls.
  visible_ = on;
  Application().Trace("window " + Name() + (on ? " shown" : " hidden"));
  if (on) {
    Application().WindowShown(*this);
  } else {
    Application().WindowHidden(*this);
  }
}

void TForm::Show() {
  SetVisible(true);
  // Needed even when the form is already visible, as SetVisible then returns at once.
  BringToFront();
}

void TForm::Hide() { SetVisible(false); }

void TForm::BringToFront() { Application().BringToFront(*this); }

void TForm::Close() {
  // The handler has no return value with which to refuse the close.
  if (OnClose) OnClose();
  if (this == Application().MainForm()) {
    Application().Terminate();
  } else {
    Hide();
  }
}

void TForm::SetWidth(int w) { Resize(w, height_); }
void TForm::SetHeight(int h) { Resize(width_, h); }
void TForm::ScreenResized(int width, int height) { Resize(width, height); }

void TForm::Resize(int width, int height) {
  if (width == width_ && height == height_) return;
  // Invalidated before and after the change because ScreenRect() is computed from width_ and
  // height_.
  Invalidate();
  width_ = width;
  height_ = height;
  Invalidate();
  for (TControl* c : Controls()) {
    if (c->AlignClient()) c->SetBounds(0, 0, width_, height_);
  }
}

void TForm::PaintFace(Painter& painter) { painter.Fill(ScreenRect(), Color); }

}  // namespace platform
