// The window stack's rules of focus, hover and capture, on small fake windows and components.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/loop/LoopControl.h"
#include "platform/loop/LoopWindow.h"
#include "platform/loop/WindowStack.h"

namespace {

using platform::LoopControl;
using platform::LoopWindow;
using platform::Point;
using platform::Rect;
using platform::WindowStack;

using Log = std::vector<std::string>;

class FakeControl : public LoopControl {
 public:
  FakeControl(std::string name, Rect bounds, Log& log)
      : name_(std::move(name)), bounds_(bounds), log_(log) {}
  Rect BoundsRect() const override { return bounds_; }
  bool Visible() const override { return visible; }
  void MouseEnter() override { log_.push_back(name_ + " enter"); }
  void MouseLeave() override { log_.push_back(name_ + " leave"); }
  void MouseDown() override { log_.push_back(name_ + " down"); }
  void MouseUp() override { log_.push_back(name_ + " up"); }
  bool visible = true;

 private:
  std::string name_;
  Rect bounds_;
  Log& log_;
};

class FakeWindow : public LoopWindow {
 public:
  FakeWindow(std::string name, Rect rect, bool box = false)
      : name_(std::move(name)), rect_(rect), box_(box) {}
  const std::string& Name() const override { return name_; }
  bool IsBox() const override { return box_; }
  Rect ScreenRect() const override { return rect_; }
  void Paint(platform::Painter&) override {}
  LoopControl* ControlAt(Point p) const override {
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
      if ((*it)->Visible() && (*it)->BoundsRect().Contains(p)) return *it;
    }
    return nullptr;
  }
  std::vector<FakeControl*> controls;

 private:
  std::string name_;
  Rect rect_;
  bool box_;
};

// Two forms over the screen and a box in the middle, each with one component.
struct Screen {
  Log log;
  FakeWindow formA{"A", {0, 0, 800, 600}};
  FakeWindow formB{"B", {0, 0, 800, 600}};
  FakeWindow box{"box", {300, 200, 200, 200}, true};
  FakeControl buttonA{"a", {10, 10, 100, 100}, log};
  FakeControl buttonB{"b", {10, 10, 100, 100}, log};
  FakeControl ok{"ok", {350, 300, 100, 50}, log};
  WindowStack stack;
  Screen() {
    formA.controls = {&buttonA};
    formB.controls = {&buttonB};
    box.controls = {&ok};
  }
  std::string Focus() {
    LoopWindow* w = stack.TakeFocusChange();
    return w ? w->Name() : "-";
  }
};

TEST(WindowStack, FocusGoesToTheTopFormOnceAndNeverToABox) {
  Screen s;
  s.stack.Raise(s.formA);
  EXPECT_EQ(s.Focus(), "A");
  EXPECT_EQ(s.Focus(), "-");  // it has it already
  s.formA.SetEnabled(false);
  s.stack.Raise(s.box);
  EXPECT_EQ(s.Focus(), "-");  // a box takes no focus
  s.stack.Remove(s.box);
  s.formA.SetEnabled(true);
  EXPECT_EQ(s.Focus(), "-");  // a box closing over it gives nothing back
  s.stack.Raise(s.formB);
  EXPECT_EQ(s.Focus(), "B");
  s.stack.Remove(s.formB);
  EXPECT_EQ(s.Focus(), "A");
  s.stack.Remove(s.formA);
  EXPECT_EQ(s.Focus(), "-");
  s.stack.Raise(s.formA);  // none was left, so it comes again
  EXPECT_EQ(s.Focus(), "A");
}

TEST(WindowStack, TopEnabledAndWhatIsUnderAPoint) {
  Screen s;
  EXPECT_EQ(s.stack.TopEnabled(), nullptr);
  s.stack.Raise(s.formA);
  s.stack.Raise(s.box);
  s.formA.SetEnabled(false);
  EXPECT_EQ(s.stack.TopEnabled(), &s.box);
  EXPECT_EQ(s.stack.TopEnabledBox(), &s.box);
  EXPECT_EQ(s.stack.At({310, 210}), &s.box);
  EXPECT_EQ(s.stack.At({10, 10}), &s.formA);
  EXPECT_EQ(s.stack.At({900, 10}), nullptr);
  EXPECT_EQ(s.stack.Above(s.formA).size(), 1u);
  EXPECT_TRUE(s.stack.Above(s.box).empty());
  EXPECT_TRUE(s.stack.Above(s.formB).empty());  // not shown
}

TEST(WindowStack, HoverFollowsThePointerAndLetsGoOfWhatIsCoveredOrHidden) {
  Screen s;
  s.stack.Raise(s.formA);
  s.stack.PointerMoved({20, 20});
  s.stack.PointerMoved({30, 30});  // the same component: nothing new
  s.stack.PointerMoved({200, 20});
  s.stack.PointerMoved({20, 20});
  EXPECT_EQ(s.log, (Log{"a enter", "a leave", "a enter"}));
  s.log.clear();

  // A form raised over it takes the hover away, though the pointer did not move; the stack
  // knows whose component it was without asking it.
  s.stack.Raise(s.formB);
  EXPECT_EQ(s.log, (Log{"a leave"}));
  s.stack.PointerMoved({20, 20});
  s.buttonB.visible = false;
  s.stack.Refresh();
  EXPECT_EQ(s.log, (Log{"a leave", "b enter", "b leave"}));
  s.log.clear();

  // A disabled window's components get no hover.
  s.buttonB.visible = true;
  s.formB.SetEnabled(false);
  s.stack.PointerMoved({21, 21});
  EXPECT_TRUE(s.log.empty());
}

TEST(WindowStack, APressCapturesThePointerUntilItsRelease) {
  Screen s;
  s.stack.Raise(s.formA);
  s.stack.Raise(s.box);
  EXPECT_EQ(s.stack.PointerPressed({360, 310}, 1), &s.ok);
  // Held: over the form below, the form's component is not hovered.
  s.stack.PointerMoved({20, 20});
  EXPECT_EQ(s.stack.PointerReleased({20, 20}), nullptr);  // released off it: no click
  EXPECT_EQ(s.log, (Log{"ok enter", "ok down", "ok leave", "ok up", "a enter"}));
  s.log.clear();

  s.stack.PointerMoved({360, 310});
  s.stack.PointerPressed({360, 310}, 1);
  EXPECT_EQ(s.stack.PointerReleased({361, 311}), &s.ok);  // a click
  s.stack.PointerPressed({361, 311}, 2);
  EXPECT_EQ(s.stack.PointerReleased({361, 311}), nullptr);  // the double-click's release
  EXPECT_EQ(s.log, (Log{"a leave", "ok enter", "ok down", "ok up", "ok down", "ok up"}));
}

TEST(WindowStack, PressesOnDisabledWindowsAndGoneComponentsCaptureNothing) {
  Screen s;
  s.stack.Raise(s.formA);
  s.formA.SetEnabled(false);
  EXPECT_EQ(s.stack.PointerPressed({20, 20}, 1), nullptr);
  EXPECT_TRUE(s.log.empty());

  s.formA.SetEnabled(true);
  s.stack.PointerPressed({20, 20}, 1);
  s.buttonA.visible = false;  // hidden while held
  s.stack.ControlGone(s.buttonA);
  EXPECT_EQ(s.stack.PointerReleased({20, 20}), nullptr);
  EXPECT_EQ(s.log, (Log{"a enter", "a down", "a up", "a leave"}));
  s.buttonA.visible = true;
  s.log.clear();

  // The pressed window goes away: its release finds nothing, and the hover moves on.
  s.stack.Raise(s.formB);
  s.stack.PointerPressed({20, 20}, 1);
  s.stack.Remove(s.formB);
  s.stack.PointerReleased({20, 20});
  EXPECT_EQ(s.log, (Log{"b enter", "b down", "b leave", "a enter"}));
}

TEST(WindowStack, CancellingDropsHoverAndPress) {
  Screen s;
  s.stack.Raise(s.formA);
  s.stack.PointerPressed({20, 20}, 1);
  s.stack.PointerCancelled();
  EXPECT_EQ(s.stack.PointerReleased({20, 20}), nullptr);
  EXPECT_EQ(s.log, (Log{"a enter", "a down", "a up", "a leave", "a enter"}));
}

}  // namespace
