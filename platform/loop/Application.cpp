#include "platform/loop/Application.h"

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

std::optional<Point> TApplication::CursorPos() {
  auto p = backend_.CursorPos();
  if (!p) return std::nullopt;
  return compositor_->View().ToLogical(*p);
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
    case K::Key: {
      LoopWindow* w = stack_.TopEnabled();
      if (!w) return;
      Invoke([&] {
        switch (e.kind == K::WindowClose ? InputEvent::KeyName::AltF4 : e.key) {
          case InputEvent::KeyName::Enter:
            w->KeyEnter();
            break;
          case InputEvent::KeyName::Escape:
            w->KeyEscape();
            break;
          case InputEvent::KeyName::AltF4:
            w->KeyAltF4();
            break;
        }
      });
      return;
    }
    case K::MouseMove:
      stack_.PointerMoved(p);
      return;
    case K::MouseDown: {
      LoopWindow* w = stack_.At(p);
      if (w && !w->Enabled()) {
        // A click on a window that a box disabled brings the newest box forward.
        if (LoopWindow* box = stack_.TopEnabledBox()) BringToFront(*box);
        return;
      }
      LoopControl* c = stack_.PointerPressed(p, e.clicks);
      if (c && e.clicks >= 2) Invoke([c] { c->DblClick(); });
      return;
    }
    case K::MouseUp:
      if (LoopControl* c = stack_.PointerReleased(p)) Invoke([c] { c->Click(); });
      return;
  }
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
