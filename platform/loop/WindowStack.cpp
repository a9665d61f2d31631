#include "platform/loop/WindowStack.h"

#include <algorithm>

#include "platform/forms/Control.h"
#include "platform/forms/Window.h"

namespace platform {

bool WindowStack::Contains(const TWindow& w) const {
  return std::find(windows_.begin(), windows_.end(), &w) != windows_.end();
}

void WindowStack::Raise(TWindow& w) {
  windows_.erase(std::remove(windows_.begin(), windows_.end(), &w), windows_.end());
  windows_.push_back(&w);
  Refresh();
}

void WindowStack::Remove(TWindow& w) {
  windows_.erase(std::remove(windows_.begin(), windows_.end(), &w), windows_.end());
  if (pressedWindow_ == &w) {
    pressed_ = nullptr;
    pressedWindow_ = nullptr;
  }
  Refresh();
}

std::span<TWindow* const> WindowStack::Above(const TWindow& w) const {
  auto it = std::find(windows_.begin(), windows_.end(), &w);
  if (it == windows_.end()) return {};
  return std::span<TWindow* const>(windows_).subspan(
      static_cast<std::size_t>(it - windows_.begin()) + 1);
}

TWindow* WindowStack::TopEnabled() const {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
    if ((*it)->Enabled()) return *it;
  }
  return nullptr;
}

TWindow* WindowStack::TopEnabledBox() const {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
    if ((*it)->IsBox() && (*it)->Enabled()) return *it;
  }
  return nullptr;
}

TWindow* WindowStack::At(Point p) const {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
    if ((*it)->ScreenRect().Contains(p)) return *it;
  }
  return nullptr;
}

TWindow* WindowStack::TakeFocusChange() {
  TWindow* top = TopEnabled();
  if (!top) {
    if (windows_.empty()) active_ = nullptr;
    return nullptr;
  }
  if (top->IsBox() || top == active_) return nullptr;
  active_ = top;
  return top;
}

void WindowStack::WindowGone(const TWindow& w) {
  if (active_ == &w) active_ = nullptr;
}

void WindowStack::PointerMoved(Point p) {
  pointer_ = p;
  pointerKnown_ = true;
  TWindow* w = pressedWindow_ ? pressedWindow_ : At(p);
  TControl* c = w && w->Enabled() && Contains(*w) ? w->ControlAt(p) : nullptr;
  if (c == hover_) return;
  TControl* old = hover_;
  hover_ = c;
  if (old) old->MouseLeave();
  if (c) c->MouseEnter();
}

TControl* WindowStack::PointerPressed(Point p, int clicks) {
  PointerMoved(p);
  TWindow* w = At(p);
  if (!w || !w->Enabled()) return nullptr;
  pressedWindow_ = w;
  pressedDouble_ = clicks >= 2;
  pressed_ = w->ControlAt(p);
  if (pressed_) pressed_->MouseDown();
  return pressed_;
}

TControl* WindowStack::PointerReleased(Point p) {
  TControl* c = pressed_;
  pressed_ = nullptr;
  pressedWindow_ = nullptr;
  if (c) c->MouseUp();
  PointerMoved(p);
  // The second press of a double-click fired the double-click; its release clicks nothing.
  const bool click = c && !pressedDouble_ && c->Visible() && c->BoundsRect().Contains(p);
  return click ? c : nullptr;
}

void WindowStack::PointerCancelled() {
  if (TControl* c = pressed_) {
    pressed_ = nullptr;
    pressedWindow_ = nullptr;
    c->MouseUp();
  }
  if (TControl* c = hover_) {
    hover_ = nullptr;
    c->MouseLeave();
  }
}

void WindowStack::Refresh() {
  // The hover stays only on a visible component of the enabled window under the mouse.
  if (!hover_) return;
  TWindow* w = &hover_->Owner();
  const bool stays = pointerKnown_ && hover_->Visible() && w->Enabled() &&
                     (pressedWindow_ == w || At(pointer_) == w) &&
                     hover_->BoundsRect().Contains(pointer_);
  if (stays) return;
  TControl* old = hover_;
  hover_ = nullptr;
  old->MouseLeave();
}

void WindowStack::ControlGone(TControl& c) {
  if (pressed_ == &c) {
    pressed_ = nullptr;
    pressedWindow_ = nullptr;
    c.MouseUp();
  }
  if (hover_ == &c) {
    hover_ = nullptr;
    c.MouseLeave();
  }
}

}  // namespace platform
