#pragma once
// Anything that stands in the application's stacking order: a form or a message box. A
// window holds components, placed in screen coordinates (a form covers the screen from its
// top-left corner, so for forms these are its client coordinates too), stacked in the order
// they were added.

#include <string>
#include <vector>

#include "platform/Geometry.h"

namespace platform {

class Painter;
class TApplication;
class TControl;

class TWindow {
 public:
  explicit TWindow(TApplication& app, std::string name) : app_(app), name_(std::move(name)) {}
  virtual ~TWindow() = default;
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  TApplication& Application() const { return app_; }
  const std::string& Name() const { return name_; }
  virtual Rect ScreenRect() const = 0;
  // A modal box: it never takes the focus as a form does, and a click on a window it
  // disabled brings it forward.
  virtual bool IsBox() const { return false; }

  // What the application does with its windows.
  virtual void Created() {}                        // right after creation
  virtual void Show() {}                           // visible and in front
  virtual void Close() {}                          // as Alt+F4 would
  virtual void Activated() {}                      // the focus came to it from another window
  virtual void ScreenResized(int, int) {}          // the logical screen changed size
  virtual bool ModalDone() const { return true; }  // a modal window's loop may end

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }

  // The window's own face, then its visible components bottom to top.
  virtual void Paint(Painter& painter);
  // Keys reach the top enabled window only.
  virtual void KeyEnter() {}
  virtual void KeyEscape() {}
  virtual void KeyAltF4() { Close(); }

  // The topmost visible component under `p`, if any.
  TControl* ControlAt(Point p) const;
  // `r` (screen coordinates) must be drawn again, where it shows.
  void Invalidate(const Rect& r);
  void Invalidate() { Invalidate(ScreenRect()); }

  const std::vector<TControl*>& Controls() const { return controls_; }
  // Used by the components.
  void AddControl(TControl& c) { controls_.push_back(&c); }
  void RemoveControl(TControl& c);
  // A component was hidden, moved or removed: the pointer lets go of it where needed.
  void ControlChanged(TControl& c);

 protected:
  virtual void PaintFace(Painter& painter) = 0;

 private:
  TApplication& app_;
  std::string name_;
  bool enabled_ = true;
  std::vector<TControl*> controls_;  // creation order = stacking order
};

}  // namespace platform
