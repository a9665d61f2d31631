// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/forms/Window.h"

#include <algorithm>
#include <exception>

#include "platform/draw/Painter.h"
#include "platform/forms/Control.h"
#include "platform/loop/Application.h"

namespace platform {

void TWindow::Paint(Painter& painter) {
  PaintFace(painter);
  // A component that fails to paint (a picture that cannot be decoded) does not keep the
  // ones above it from being drawn; its error is passed on once the window is complete.
  std::exception_ptr failure;
  for (TControl* c : controls_) {
    if (!c->Visible() || !painter.Touches(c->BoundsRect())) continue;
    Painter::Clip clip(painter, c->BoundsRect());
    try {
      c->Paint(painter);
    } catch (const std::exception&) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

TControl* TWindow::ControlAt(Point p) const {
  for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
    if ((*it)->Visible() && (*it)->BoundsRect().Contains(p)) return *it;
  }
  return nullptr;
}

std::vector<LoopControl*> TWindow::FocusOrder() const {
  std::vector<TControl*> order;
  for (TControl* c : controls_) {
    if (c->Visible() && c->TakesFocus()) order.push_back(c);
  }
  std::stable_sort(order.begin(), order.end(), [](const TControl* a, const TControl* b) {
    return a->Top() != b->Top() ? a->Top() < b->Top() : a->Left() < b->Left();
  });
  return {order.begin(), order.end()};
}

void TWindow::Invalidate(const Rect& r) { app_.InvalidateWindow(*this, r); }

void TWindow::RemoveControl(TControl& c) {
  controls_.erase(std::remove(controls_.begin(), controls_.end(), &c), controls_.end());
  app_.ControlGone(c);
}

void TWindow::ControlChanged(TControl& c) {
  if (!c.Visible()) app_.ControlGone(c);
}

}  // namespace platform
