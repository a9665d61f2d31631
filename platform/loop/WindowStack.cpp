/*
 * Routes the mouse and the focus over a list of window pointers whose last element is the top one.
 * A press captures its window, and until it is let go the hover is looked up inside that window.
 * Raise and Remove end in Refresh, which can only drop the hover; a new one is found at the next
 * pointer event. The hover and press fields change before the component concerned is told, so one
 * that calls back in meets the new state.
 */
#include "platform/loop/WindowStack.h"

#include <algorithm>

#include "platform/loop/LoopControl.h"
#include "platform/loop/LoopWindow.h"

namespace platform {

bool WindowStack::Contains(const LoopWindow& w) const {
  return std::find(windows_.begin(), windows_.end(), &w) != windows_.end();
}

void WindowStack::Raise(LoopWindow& w) {
  windows_.erase(std::remove(windows_.begin(), windows_.end(), &w), windows_.end());
  windows_.push_back(&w);
  Refresh();
}

void WindowStack::Remove(LoopWindow& w) {
  windows_.erase(std::remove(windows_.begin(), windows_.end(), &w), windows_.end());
  // Let go before Refresh, which keeps the hover of a window that holds the press without looking
  // for it in the stack.
  if (pressedWindow_ == &w) {
    pressed_ = nullptr;
    pressedWindow_ = nullptr;
  }
  Refresh();
}

std::span<LoopWindow* const> WindowStack::Above(const LoopWindow& w) const {
  auto it = std::find(windows_.begin(), windows_.end(), &w);
  if (it == windows_.end()) return {};
  return std::span<LoopWindow* const>(windows_).subspan(
      static_cast<std::size_t>(it - windows_.begin()) + 1);
}

LoopWindow* WindowStack::TopEnabled() const {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
    if ((*it)->Enabled()) return *it;
  }
  return nullptr;
}

LoopWindow* WindowStack::TopEnabledBox() const {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
    if ((*it)->IsBox() && (*it)->Enabled()) return *it;
  }
  return nullptr;
}

LoopWindow* WindowStack::At(Point p) const {
  for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
    if ((*it)->ScreenRect().Contains(p)) return *it;
  }
  return nullptr;
}

LoopWindow* WindowStack::TakeFocusChange() {
  LoopWindow* top = TopEnabled();
  if (!top) {
    if (windows_.empty()) active_ = nullptr;
    return nullptr;
  }
  // A box leaves active_ alone, so when it goes, the window under it is not reported again if it
  // had the focus last.
  if (top->IsBox() || top == active_) return nullptr;
  active_ = top;
  return top;
}

void WindowStack::WindowGone(const LoopWindow& w) {
  if (active_ == &w) active_ = nullptr;
}

void WindowStack::PointerMoved(Point p) {
  pointer_ = p;
  pointerKnown_ = true;
  // At gives the topmost window even when it is disabled, so such a window shields those beneath
  // it from the hover.
  LoopWindow* w = pressedWindow_ ? pressedWindow_ : At(p);
  LoopControl* c = w && w->Enabled() && Contains(*w) ? w->ControlAt(p) : nullptr;
  if (c == hover_) return;
  LoopControl* old = hover_;
  hover_ = c;
  hoverWindow_ = c ? w : nullptr;
  if (old) old->MouseLeave();
  if (c) c->MouseEnter();
}

LoopControl* WindowStack::PointerPressed(Point p, int clicks) {
  PointerMoved(p);
  LoopWindow* w = At(p);
  if (!w || !w->Enabled()) return nullptr;
  // Held even if no component is hit, so a drag begun on bare window does not hover another
  // window's components.
  pressedWindow_ = w;
  pressedDouble_ = clicks >= 2;
  pressed_ = w->ControlAt(p);
  if (pressed_) pressed_->MouseDown();
  return pressed_;
}

LoopControl* WindowStack::PointerReleased(Point p) {
  LoopControl* c = pressed_;
  pressed_ = nullptr;
  pressedWindow_ = nullptr;
  if (c) c->MouseUp();
  // The capture is gone by now, so this looks at whatever window lies under p, even another than
  // the pressed one.
  PointerMoved(p);
  // The second press of a double-click fired the double-click; its release clicks nothing.
  const bool click = c && !pressedDouble_ && c->Visible() && c->BoundsRect().Contains(p);
  return click ? c : nullptr;
}

// A press ended here yields no click: the later release finds pressed_ null and returns nullptr.
void WindowStack::PointerCancelled() {
  if (LoopControl* c = pressed_) {
    pressed_ = nullptr;
    pressedWindow_ = nullptr;
    c->MouseUp();
  }
  if (LoopControl* c = hover_) {
    hover_ = nullptr;
    hoverWindow_ = nullptr;
    c->MouseLeave();
  }
}

void WindowStack::Refresh() {
  // The hover stays only on a visible component of the enabled window under the mouse.
  if (!hover_) return;
  LoopWindow* w = hoverWindow_;
  const bool stays = pointerKnown_ && hover_->Visible() && w->Enabled() &&
                     (pressedWindow_ == w || At(pointer_) == w) &&
                     hover_->BoundsRect().Contains(pointer_);
  if (stays) return;
  LoopControl* old = hover_;
  hover_ = nullptr;
  hoverWindow_ = nullptr;
  old->MouseLeave();
}

void WindowStack::ControlGone(LoopControl& c) {
  if (pressed_ == &c) {
    pressed_ = nullptr;
    pressedWindow_ = nullptr;
    c.MouseUp();
  }
  if (hover_ == &c) {
    hover_ = nullptr;
    hoverWindow_ = nullptr;
    c.MouseLeave();
  }
}

}  // namespace platform
