#pragma once
// Anything that stands in the application's stacking order: a form or a message box.

#include <string>

#include "platform/Geometry.h"

namespace platform {

class Canvas;
class FontCache;
class TApplication;

class TWindow {
 public:
  explicit TWindow(TApplication& app, std::string name) : app_(app), name_(std::move(name)) {}
  virtual ~TWindow() = default;
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  TApplication& Application() const { return app_; }
  const std::string& Name() const { return name_; }
  virtual Rect ScreenRect() const = 0;
  virtual bool IsBox() const { return false; }

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on) { enabled_ = on; }

  virtual void Paint(Canvas& canvas, FontCache& fonts) = 0;
  // Input, in screen coordinates; keys reach the active window only.
  virtual void MouseMove(Point) {}
  virtual void MouseLeave() {}
  virtual void MouseDown(Point, int /*clicks*/) {}
  virtual void MouseUp(Point) {}
  virtual void KeyEnter() {}
  virtual void KeyEscape() {}
  virtual void KeyAltF4() {}

 private:
  TApplication& app_;
  std::string name_;
  bool enabled_ = true;
};

}  // namespace platform
