#pragma once
// The visible windows in stacking order, which form has the focus, and where the mouse is:
// the component under it (hover) and the one a press went to (capture), tracked once, here.

#include <span>
#include <vector>

#include "platform/Geometry.h"

namespace platform {

class TControl;
class TWindow;

class WindowStack {
 public:
  std::span<TWindow* const> BottomToTop() const { return windows_; }
  bool Contains(const TWindow& w) const;
  // Shows `w` on top of the others (moving it there if it is shown already).
  void Raise(TWindow& w);
  void Remove(TWindow& w);
  // The windows above `w`, which hide whatever `w` draws under them; none if `w` is not shown.
  std::span<TWindow* const> Above(const TWindow& w) const;

  TWindow* TopEnabled() const;
  TWindow* TopEnabledBox() const;
  TWindow* At(Point p) const;

  // The window that should have the focus now, if the focus moves to it: the top enabled
  // window when it is not a box and not the one that had the focus last. Records it.
  TWindow* TakeFocusChange();
  void WindowGone(const TWindow& w);
  void ClearFocus() { active_ = nullptr; }

  // The mouse moved to `p`: the component under it gets the hover, the previous one loses
  // it. While a press is held, only components of the pressed window are considered.
  void PointerMoved(Point p);
  // A press at `p` (`clicks` 2: the second press of a double-click): the component under
  // it, which then receives the release; nullptr when none or the window there is disabled.
  TControl* PointerPressed(Point p, int clicks);
  // The release at `p`: the component clicked, if the press was a single one on a component
  // that is still visible under `p`; nullptr otherwise.
  TControl* PointerReleased(Point p);
  // Drops hover and press (a box opened over them), telling the components.
  void PointerCancelled();
  // A window was hidden, covered or disabled, or a component hidden: the hover and the
  // press let go of what no longer stands under the mouse.
  void Refresh();
  void ControlGone(TControl& c);

 private:
  std::vector<TWindow*> windows_;  // bottom to top
  TWindow* active_ = nullptr;      // the window that last had the focus
  Point pointer_{};
  bool pointerKnown_ = false;
  TControl* hover_ = nullptr;
  TControl* pressed_ = nullptr;
  TWindow* pressedWindow_ = nullptr;
  bool pressedDouble_ = false;
};

}  // namespace platform
