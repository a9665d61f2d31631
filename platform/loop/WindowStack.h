#pragma once
// The visible windows in stacking order, which window has the focus, and where the mouse is:
// the component under it (hover) and the one a press went to (capture), tracked once, here.
// Windows and components are known only by what the loop needs of them (LoopWindow.h,
// LoopControl.h); the stack never asks a component which window it belongs to.

#include <span>
#include <vector>

#include "platform/Geometry.h"

namespace platform {

class LoopControl;
class LoopWindow;

class WindowStack {
 public:
  std::span<LoopWindow* const> BottomToTop() const { return windows_; }
  bool Contains(const LoopWindow& w) const;
  // Shows `w` on top of the others (moving it there if it is shown already).
  void Raise(LoopWindow& w);
  void Remove(LoopWindow& w);
  // The windows above `w`, which hide whatever `w` draws under them; none if `w` is not shown.
  std::span<LoopWindow* const> Above(const LoopWindow& w) const;

  LoopWindow* TopEnabled() const;
  LoopWindow* TopEnabledBox() const;
  LoopWindow* At(Point p) const;

  // The window that should have the focus now, if the focus moves to it: the top enabled
  // window when it is not a box and not the one that had the focus last. Records it.
  LoopWindow* TakeFocusChange();
  void WindowGone(const LoopWindow& w);
  void ClearFocus() { active_ = nullptr; }

  // The mouse moved to `p`: the component under it gets the hover, the previous one loses
  // it. While a press is held, only components of the pressed window are considered.
  void PointerMoved(Point p);
  // A press at `p` (`clicks` 2: the second press of a double-click): the component under
  // it, which then receives the release; nullptr when none or the window there is disabled.
  LoopControl* PointerPressed(Point p, int clicks);
  // The release at `p`: the component clicked, if the press was a single one on a component
  // that is still visible under `p`; nullptr otherwise.
  LoopControl* PointerReleased(Point p);
  // Drops hover and press (a box opened over them), telling the components.
  void PointerCancelled();
  // A window was hidden, covered or disabled, or a component hidden: the hover and the
  // press let go of what no longer stands under the mouse.
  void Refresh();
  // A component is hidden or going away: hover and press let go of it now.
  void ControlGone(LoopControl& c);

 private:
  std::vector<LoopWindow*> windows_;  // bottom to top
  LoopWindow* active_ = nullptr;      // the window that last had the focus
  Point pointer_{};
  bool pointerKnown_ = false;
  LoopControl* hover_ = nullptr;
  LoopWindow* hoverWindow_ = nullptr;  // the window hover_ was found in
  LoopControl* pressed_ = nullptr;
  LoopWindow* pressedWindow_ = nullptr;
  bool pressedDouble_ = false;
};

}  // namespace platform
