// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The application object: the forms, the timers, and the one event loop (nested for every
// modal window). It reads time and input only from its Backend, keeps the windows in a
// WindowStack and has the Compositor draw what changed. It knows windows and components only
// by what it needs of them (LoopWindow.h, LoopControl.h).
//
//   Run / HandleMessage / ProcessMessages   - the loop
//   CreateForm / MainForm                   - forms; the first created is the main one
//   RunModal / HandleException / Invoke     - modal windows and the error box
//   ChangeDisplaySettings / ScreenWidth     - the logical screen
//   WindowShown / InvalidateWindow / ...    - what forms, boxes and components report
//   Timers / Fonts / Shared / TraceSink     - the services components take at creation

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/loop/Backend.h"
#include "platform/loop/LoopWindow.h"
#include "platform/loop/Pointer.h"
#include "platform/loop/TimerQueue.h"
#include "platform/loop/WindowStack.h"

namespace platform {

class Compositor;
class FontCache;
class LoopControl;

class TApplication : public BackendClient {
 public:
  explicit TApplication(Backend& backend);
  ~TApplication() override;

  void Initialize() {}
  const std::string& Title() const { return title_; }
  void SetTitle(std::string title);

  template <class T>
  void CreateForm(T*& reference) {
    auto form = std::make_unique<T>(*this);
    reference = form.get();
    forms_.push_back(std::move(form));
    WindowCreated(*reference);
  }
  LoopWindow* MainForm() const { return mainForm_; }

  void Run();
  // Handles every message that is already waiting, without blocking.
  void ProcessMessages();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }

  // Shows `w` over every other window, which it disables, and runs a nested loop until it
  // says it is done (or the program ends). Timers, painting and other boxes go on meanwhile.
  void RunModal(LoopWindow& w);
  // Reports an exception that escaped a handler: its message, with a closing full stop when
  // it ends in none, goes to the error box where one is installed (forms/Dialogs.h), else to
  // the trace ("error TEXT") and standard error. The loop goes on either way.
  void HandleException(const std::exception& e);
  // Shows `text` modally: what the program installs where it is assembled.
  void SetErrorBox(std::function<void(const std::string& text)> box) { errorBox_ = std::move(box); }
  // Runs a handler; an exception it lets escape is reported (HandleException).
  template <class F>
  void Invoke(F&& handler) {
    try {
      handler();
    } catch (const std::exception& e) {
      HandleException(e);
    }
  }

  int ScreenWidth() const { return screen_.width; }
  int ScreenHeight() const { return screen_.height; }
  // Shows the logical screen at `width` x `height` from now on; the real video mode is
  // never touched. Returns false (and changes nothing) for a zero size.
  bool ChangeDisplaySettings(std::uint16_t width, std::uint16_t height);
  // The pointer in screen coordinates, when it can be read: the mouse's, or where keys or a
  // game controller moved it when they moved it last (Pointer.h).
  std::optional<Point> CursorPos();

  std::uint64_t Now() { return backend_.Now(); }
  TimerQueue& Timers() { return timers_; }
  FontCache& Fonts() { return *fonts_; }
  // The one T of this application, made on first use and destroyed after the windows: what
  // the components of a layer above share (the sound output).
  template <class T>
  T& Shared() {
    for (auto& [type, object] : shared_) {
      if (type == typeid(T)) return *static_cast<T*>(object.get());
    }
    auto object = std::make_shared<T>();
    shared_.emplace_back(typeid(T), object);
    return *object;
  }
  Tracer& TraceSink() { return backend_; }
  void Trace(std::string_view line) { backend_.Trace(line); }
  // The `state` line of the replay harness; registered by whoever knows the program.
  void SetStateReporter(std::function<std::string()> reporter) {
    stateReporter_ = std::move(reporter);
  }

  // What windows and components report.
  void WindowShown(LoopWindow& w);
  void WindowHidden(LoopWindow& w);
  void BringToFront(LoopWindow& w);
  void WindowDestroyed(LoopWindow& w);
  // The focus goes to the topmost enabled window. A form's activation handler runs when the
  // focus comes to it from another form or from none, not when a box over it closes.
  void UpdateActive();
  // `r` (screen coordinates) of `w` changed; what windows above it cover stays as it is.
  void InvalidateWindow(const LoopWindow& w, const Rect& r);
  // A component was hidden or is going away.
  void ControlGone(LoopControl& c) {
    stack_.ControlGone(c);
    if (focused_ == &c) focused_ = nullptr;
  }
  const WindowStack& Stack() const { return stack_; }

  // BackendClient
  bool SaveShot(const std::string& path, std::optional<Size> window) override;
  std::string StateLine() override { return stateReporter_ ? stateReporter_() : std::string(); }

 private:
  void WindowCreated(LoopWindow& w);
  void HandleMessage();
  bool HandleWaitingMessage();
  void Dispatch(const InputEvent& e);
  // What keys and a game controller ask of the top window, whichever key or button it was.
  enum class Command { Choose, Escape, Close, FocusNext, FocusPrevious };
  void Key(const InputEvent& e);
  void PadButton(const InputEvent& e);
  void PadAxis(const InputEvent& e);
  void Perform(Command c);
  // A key or button that moves the pointer while held (kHeldLeft ... below) went down or up.
  void Hold(unsigned which, bool down);
  // Keys or the stick take the pointer over from the mouse, where the mouse left it.
  void TakePointer();
  // A press and a release of the left button at `p` (logical), as the mouse makes them.
  void Press(Point p, int clicks);
  void Release(Point p);
  // The focus moves `step` places through the top window's buttons (0: shows it where it is).
  void MoveFocus(int step);
  void ShowFocus(LoopControl* c, bool shown);
  std::optional<Point> MousePos();
  void Paint();
  // The window or the logical screen changed size: everything is drawn anew.
  void ResizeScreen();
  // Takes a window out of the stacking order without moving the focus.
  void RemoveWindow(LoopWindow& w);

  Backend& backend_;
  std::string title_;
  Size screen_;
  std::unique_ptr<FontCache> fonts_;
  std::vector<std::pair<std::type_index, std::shared_ptr<void>>> shared_;
  TimerQueue timers_;
  std::unique_ptr<Compositor> compositor_;
  WindowStack stack_;
  std::vector<std::unique_ptr<LoopWindow>> forms_;
  LoopWindow* mainForm_ = nullptr;
  std::function<void(const std::string&)> errorBox_;
  std::vector<std::string> paintErrors_;
  std::function<std::string()> stateReporter_;
  bool terminated_ = false;
  Pointer pointer_;
  static constexpr unsigned kHeldLeft = 1, kHeldRight = 2, kPadLeft = 4, kPadRight = 8;
  unsigned held_ = 0;
  Point stick_{};              // the driving controller's left stick, as it reports it
  bool stickStepped_ = false;  // the stick moved the focus and has not come back since
  LoopControl* focused_ = nullptr;
  bool focusShown_ =
      false;  // drawn only once keys or a controller were used, until the mouse moves
};

}  // namespace platform
