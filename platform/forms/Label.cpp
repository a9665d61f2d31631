// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/Label.h"

#include "platform/draw/FontCache.h"
#include "platform/draw/Painter.h"
#include "platform/forms/Window.h"
#include "platform/loop/Application.h"

namespace platform {

TLabel::TLabel(TWindow& owner, std::string name)
    : TControl(owner, std::move(name)), fonts_(owner.Application().Fonts()) {}

void TLabel::SetCaption(const std::string& caption) {
  // Setting Font or AutoSize alone does not measure again; the box follows the text only when the
  // caption changes.
  if (caption == caption_) return;
  caption_ = caption;
  if (AutoSize) {
    const Size s = fonts_.Measure(Font, caption_);
    SetBounds(Left(), Top(), s.width, s.height);
  }
  // SetBounds does nothing when the new text measures the same as the old, so the repaint is asked
  // for here.
  Invalidate();
}

void TLabel::Paint(Painter& painter) {
  if (!Transparent) painter.Fill(BoundsRect(), Color);
  painter.DrawText(text_, Font, caption_, BoundsRect(), Alignment == taCenter, Layout == tlCenter);
}

}  // namespace platform
