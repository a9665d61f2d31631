// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A borderless, maximized top-level window holding components.

#include <functional>
#include <string>

#include "platform/forms/Control.h"
#include "platform/forms/Window.h"

namespace platform {

class TForm : public TWindow {
 public:
  // `visibleWhenCreated`: shown (and so activated) right after OnCreate has run.
  TForm(TApplication& app, std::string name, bool visibleWhenCreated);
  ~TForm() override;

  std::string Caption;
  Colour Color = colours::kBtnFace;
  std::function<void()> OnCreate;
  std::function<void()> OnActivate;
  std::function<void()> OnClose;

  bool Visible() const { return visible_; }
  void SetVisible(bool on);
  void Show() override;  // visible and in front
  void Hide();
  // The close handler, then: the main form ends the program, any other form is hidden.
  void Close() override;
  void BringToFront();

  int Width() const { return width_; }
  int Height() const { return height_; }
  int ClientWidth() const { return width_; }  // no border, no scroll bars
  int ClientHeight() const { return height_; }
  void SetWidth(int w);
  void SetHeight(int h);
  // Maximized: follows the screen's size.
  void ScreenResized(int width, int height) override;

  Rect ScreenRect() const override { return {0, 0, width_, height_}; }
  // The creation handler, then shown if it is visible when created.
  void Created() override;
  void Activated() override {
    if (OnActivate) OnActivate();
  }

 protected:
  void PaintFace(Painter& painter) override;

 private:
  void Resize(int width, int height);

  bool visibleWhenCreated_;
  bool visible_ = false;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace platform
