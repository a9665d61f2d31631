// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/loop/Application.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Exception.h"
#include "platform/draw/Compositor.h"
#include "platform/draw/FontCache.h"
#include "platform/loop/LoopControl.h"
#include "platform/loop/Timer.h"

namespace platform {

TApplication::TApplication(Backend& backend)
    : backend_(backend),
      screen_(backend.DesktopSize()),
      fonts_(std::make_unique<FontCache>()),
      timers_([this] { return backend_.Now(); }) {
  backend_.Attach(*this);
  backend_.SetLogicalSize(screen_);
  ResizeScreen();
}

TApplication::~TApplication() {
  // Forms go first: their timers and players unregister from what is still alive. No window
  // is left to activate meanwhile: a handler would run with the forms before it gone.
  terminated_ = true;
  forms_.clear();
  shared_.clear();
}

void TApplication::SetTitle(std::string title) {
  title_ = std::move(title);
  backend_.SetTitle(title_);
}

void TApplication::WindowCreated(LoopWindow& w) {
  if (!mainForm_) mainForm_ = &w;
  w.Created();
}

void TApplication::Run() {
  if (mainForm_ && !terminated_) mainForm_->Show();
  while (!terminated_) HandleMessage();
  Trace("exit");
}

void TApplication::ProcessMessages() {
  while (!terminated_ && HandleWaitingMessage()) {
  }
}

// Input first, then the earliest due timer; false when neither is waiting.
bool TApplication::HandleWaitingMessage() {
  if (auto e = backend_.WaitEvent(backend_.Now())) {
    Dispatch(*e);
    return true;
  }
  if (Timer* t = timers_.TakeDue(backend_.Now())) {
    Invoke([t] {
      if (t->OnTimer) t->OnTimer();
    });
    return true;
  }
  return false;
}

// One step of the loop: what is waiting; then drawing, when nothing else is due, so one
// frame shows the outcome of all the ticks of one instant; else sleep in the backend until
// the next timer is due or input comes.
void TApplication::HandleMessage() {
  if (HandleWaitingMessage()) return;
  if (compositor_->Damaged()) {
    Paint();
    return;
  }
  if (auto e = backend_.WaitEvent(timers_.NextDue())) Dispatch(*e);
}

namespace {

// The windows as the compositor's layers, bottom to top.
std::vector<Layer*> Layers(std::span<LoopWindow* const> windows) {
  return {windows.begin(), windows.end()};
}

}  // namespace

void TApplication::Paint() {
  const std::vector<Rect> rects = compositor_->Compose(Layers(stack_.BottomToTop()), paintErrors_);
  if (!rects.empty()) backend_.Present(compositor_->Pixels(), compositor_->Stride(), rects);
  // A picture that fails when first drawn is reported once the frame is out.
  auto errors = std::move(paintErrors_);
  paintErrors_.clear();
  for (const auto& message : errors) HandleException(Exception(message));
}

bool TApplication::SaveShot(const std::string& path, std::optional<Size> window) {
  Compositor shot(*fonts_, screen_, window.value_or(screen_));
  shot.Compose(Layers(stack_.BottomToTop()), paintErrors_);
  return shot.SavePng(path);
}

std::optional<Point> TApplication::MousePos() {
  auto p = backend_.CursorPos();
  if (!p) return std::nullopt;
  return compositor_->View().ToLogical(*p);
}

std::optional<Point> TApplication::CursorPos() {
  if (pointer_.Driven()) return pointer_.At(Now());
  return MousePos();
}

void TApplication::Dispatch(const InputEvent& e) {
  using K = InputEvent::Kind;
  const Point p = compositor_->View().ToLogical(e.pos);
  switch (e.kind) {
    case K::Expose:
      compositor_->DamageAll();
      return;
    case K::Resized:
      ResizeScreen();
      return;
    case K::CloseRequest:
      // A quit from outside ends the program as closing the menu would.
      if (mainForm_) Invoke([this] { mainForm_->Close(); });
      return;
    case K::WindowClose:
      Perform(Command::Close);
      return;
    case K::Key:
      Key(e);
      return;
    case K::PadButton:
      PadButton(e);
      return;
    case K::PadAxis:
      PadAxis(e);
      return;
    case K::MouseMove:
      pointer_.MouseMoved();
      ShowFocus(focused_, false);
      stack_.PointerMoved(p);
      return;
    case K::MouseDown:
      Press(p, e.clicks);
      return;
    case K::MouseUp:
      Release(p);
      return;
  }
}

void TApplication::Press(Point p, int clicks) {
  LoopWindow* w = stack_.At(p);
  if (w && !w->Enabled()) {
    // A click on a window that a box disabled brings the newest box forward.
    if (LoopWindow* box = stack_.TopEnabledBox()) BringToFront(*box);
    return;
  }
  LoopControl* c = stack_.PointerPressed(p, clicks);
  if (c && clicks >= 2) Invoke([c] { c->DblClick(); });
}

void TApplication::Release(Point p) {
  if (LoopControl* c = stack_.PointerReleased(p)) Invoke([c] { c->Click(); });
}

void TApplication::Key(const InputEvent& e) {
  using N = InputEvent::KeyName;
  switch (e.key) {
    case N::Left:
      return Hold(kHeldLeft, e.down);
    case N::Right:
      return Hold(kHeldRight, e.down);
    default:
      break;
  }
  if (!e.down) return;
  switch (e.key) {
    case N::Enter:
    case N::Space:
      return Perform(Command::Choose);
    case N::Escape:
      return Perform(Command::Escape);
    case N::AltF4:
      return Perform(Command::Close);
    case N::Up:
    case N::BackTab:
      return Perform(Command::FocusPrevious);
    case N::Down:
    case N::Tab:
      return Perform(Command::FocusNext);
    default:
      return;
  }
}

void TApplication::PadButton(const InputEvent& e) {
  using B = InputEvent::PadButton;
  switch (e.button) {
    case B::DpadLeft:
      return Hold(kPadLeft, e.down);
    case B::DpadRight:
      return Hold(kPadRight, e.down);
    default:
      break;
  }
  if (!e.down) return;
  switch (e.button) {
    case B::A:
    case B::Start:
      return Perform(Command::Choose);
    case B::B:
      return Perform(Command::Escape);
    case B::Back:
      return Perform(Command::Close);
    case B::DpadUp:
      return Perform(Command::FocusPrevious);
    case B::DpadDown:
      return Perform(Command::FocusNext);
    default:
      return;
  }
}

void TApplication::PadAxis(const InputEvent& e) {
  (e.axis == InputEvent::PadAxis::LeftX ? stick_.x : stick_.y) = e.value;
  const auto [x, y] = Pointer::StickPush(stick_.x, stick_.y);
  if (x != 0) TakePointer();
  if (pointer_.Driven()) pointer_.SetStick(x, Now());
  // Pushed well up or down, the stick moves the focus one place; it must come back first
  // to move it again.
  if (std::abs(y) < 0.25) {
    stickStepped_ = false;
  } else if (std::abs(y) > 0.5 && std::abs(y) > std::abs(x) && !stickStepped_) {
    stickStepped_ = true;
    Perform(y > 0 ? Command::FocusNext : Command::FocusPrevious);
  }
}

void TApplication::Hold(unsigned which, bool down) {
  held_ = down ? held_ | which : held_ & ~which;
  const int direction =
      ((held_ & (kHeldRight | kPadRight)) ? 1 : 0) - ((held_ & (kHeldLeft | kPadLeft)) ? 1 : 0);
  if (direction != 0) TakePointer();
  if (pointer_.Driven()) pointer_.SetKeys(direction, Now());
}

void TApplication::TakePointer() {
  if (pointer_.Driven()) return;
  const Point centre{screen_.width / 2, screen_.height / 2};
  pointer_.Take(MousePos().value_or(centre), screen_, Now());
}

void TApplication::Perform(Command command) {
  LoopWindow* w = stack_.TopEnabled();
  if (!w) return;
  if (command == Command::Close) {
    Invoke([w] { w->KeyAltF4(); });
    return;
  }
  if (command == Command::Escape) {
    Invoke([w] { w->KeyEscape(); });
    return;
  }
  if (w->IsBox()) {
    if (command == Command::Choose) Invoke([w] { w->KeyEnter(); });
    return;
  }
  if (command == Command::FocusNext || command == Command::FocusPrevious) {
    MoveFocus(command == Command::FocusNext ? 1 : -1);
    return;
  }
  // Choose: the focused button, once the focus shows; in a window without buttons, a click
  // at the pointer.
  if (!w->FocusOrder().empty()) {
    if (focusShown_ && focused_) {
      LoopControl* c = focused_;
      Invoke([c] { c->Click(); });
    } else {
      MoveFocus(0);
    }
    return;
  }
  TakePointer();
  const Point p = pointer_.At(Now());
  Press(p, 1);
  Release(p);
}

void TApplication::MoveFocus(int step) {
  LoopWindow* w = stack_.TopEnabled();
  if (!w || w->IsBox()) return;
  const std::vector<LoopControl*> order = w->FocusOrder();
  if (order.empty()) return;
  const auto at = std::find(order.begin(), order.end(), focused_);
  LoopControl* next = order.front();
  if (at != order.end()) {
    // The first key only shows where the focus is.
    const auto n = static_cast<std::ptrdiff_t>(order.size());
    const std::ptrdiff_t i = at - order.begin() + (focusShown_ ? step : 0);
    next = order[static_cast<std::size_t>((i % n + n) % n)];
  }
  ShowFocus(next, true);
}

void TApplication::ShowFocus(LoopControl* c, bool shown) {
  if (focused_ && focused_ != c) focused_->ShowFocus(false);
  focused_ = c;
  focusShown_ = c && shown;
  if (c) c->ShowFocus(focusShown_);
}

void TApplication::RunModal(LoopWindow& modal) {
  std::vector<LoopWindow*> disabled;
  for (LoopWindow* w : stack_.BottomToTop()) {
    if (w->Enabled()) {
      w->SetEnabled(false);
      disabled.push_back(w);
    }
  }
  stack_.PointerCancelled();
  WindowShown(modal);
  // However the loop is left (done, the program ended, or something no handler catches
  // unwinding through it), the window leaves the screen here, once.
  struct Leave {
    TApplication& app;
    LoopWindow& modal;
    std::vector<LoopWindow*>& disabled;
    ~Leave() {
      modal.Close();
      app.RemoveWindow(modal);
      for (LoopWindow* w : disabled) w->SetEnabled(true);
    }
  } leave{*this, modal, disabled};
  while (!modal.ModalDone() && !terminated_) HandleMessage();
}

void TApplication::HandleException(const std::exception& e) {
  std::string text = e.what();
  // A message that does not end in punctuation gets its closing full stop.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  if (errorBox_) {
    errorBox_(text);
    return;
  }
  Trace("error " + text);
  std::fprintf(stderr, "%s\n", text.c_str());
}

bool TApplication::ChangeDisplaySettings(std::uint16_t width, std::uint16_t height) {
  if (width == 0 || height == 0) return false;
  screen_ = {width, height};
  backend_.SetLogicalSize(screen_);
  ResizeScreen();
  Trace("display " + std::to_string(width) + "x" + std::to_string(height));
  for (auto& f : forms_) f->ScreenResized(width, height);
  return true;
}

void TApplication::ResizeScreen() {
  const Size window = backend_.WindowSize();
  int stride = 0;
  std::uint32_t* pixels = backend_.WindowPixels(stride);
  if (!compositor_) {
    compositor_ = std::make_unique<Compositor>(*fonts_, screen_, window, pixels, stride);
  } else {
    compositor_->Resize(screen_, window, pixels, stride);
  }
}

void TApplication::InvalidateWindow(const LoopWindow& w, const Rect& r) {
  if (!stack_.Contains(w)) return;
  compositor_->Damage(r, Layers(stack_.Above(w)));
}

void TApplication::WindowShown(LoopWindow& w) {
  stack_.Raise(w);
  compositor_->Damage(w.ScreenRect());
  UpdateActive();
}

void TApplication::WindowHidden(LoopWindow& w) {
  RemoveWindow(w);
  UpdateActive();
}

void TApplication::RemoveWindow(LoopWindow& w) {
  InvalidateWindow(w, w.ScreenRect());
  stack_.Remove(w);
}

void TApplication::BringToFront(LoopWindow& w) {
  if (stack_.Contains(w)) WindowShown(w);
}

void TApplication::WindowDestroyed(LoopWindow& w) {
  WindowHidden(w);
  stack_.WindowGone(w);
  if (mainForm_ == &w) mainForm_ = nullptr;
}

void TApplication::UpdateActive() {
  // Once the program has ended, windows going away hand the focus to nobody.
  if (terminated_) return;
  LoopWindow* w = stack_.TakeFocusChange();
  if (!w) return;
  Trace("window " + w->Name() + " activated");
  Invoke([w] { w->Activated(); });
}

}  // namespace platform
