// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// What the loop needs of a window in its stacking order (forms and boxes implement it): its
// life (created, shown, closed, activated, the screen resized, a modal loop ending), keys,
// whether it takes input, whether it is a box, and the component under a point. It draws
// itself as one of the compositor's layers.

#include <string>
#include <vector>

#include "platform/Geometry.h"
#include "platform/draw/Layer.h"

namespace platform {

class LoopControl;

class LoopWindow : public Layer {
 public:
  LoopWindow() = default;
  virtual ~LoopWindow() = default;
  LoopWindow(const LoopWindow&) = delete;
  LoopWindow& operator=(const LoopWindow&) = delete;

  // In the trace ("window NAME activated").
  virtual const std::string& Name() const = 0;
  // A modal box: it never takes the focus as a form does, and a click on a window it
  // disabled brings it forward.
  virtual bool IsBox() const { return false; }

  virtual void Created() {}                        // right after creation
  virtual void Show() {}                           // visible and in front
  virtual void Close() {}                          // as Alt+F4 would
  virtual void Activated() {}                      // the focus came to it from another window
  virtual void ScreenResized(int, int) {}          // the logical screen changed size
  virtual bool ModalDone() const { return true; }  // a modal window's loop may end

  // Keys reach the top enabled window only.
  virtual void KeyEnter() {}
  virtual void KeyEscape() {}
  virtual void KeyAltF4() { Close(); }

  // A window a box disabled takes no input.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }

  // The topmost visible component under `p` (screen coordinates), if any.
  virtual LoopControl* ControlAt(Point p) const = 0;
  // The visible components keys can focus, in the order the focus goes through them.
  virtual std::vector<LoopControl*> FocusOrder() const { return {}; }

 private:
  bool enabled_ = true;
};

}  // namespace platform
