#include "platform/loop/Application.h"

#include <algorithm>

#include "platform/sound/AudioDevice.h"
#include "platform/draw/Canvas.h"
#include "platform/Exception.h"
#include "platform/draw/FontCache.h"
#include "platform/forms/MessageBox.h"

namespace platform {
namespace {

const char* KindName(BoxKind kind) {
  switch (kind) {
    case BoxKind::Information:
      return "information";
    case BoxKind::Warning:
      return "warning";
    case BoxKind::Error:
      return "error";
    case BoxKind::Plain:
      return "plain";
    case BoxKind::Fault:
      return "fault";
  }
  return "plain";
}

}  // namespace

TApplication::TApplication(Backend& backend)
    : backend_(backend),
      screen_(backend.DesktopSize()),
      fonts_(std::make_unique<FontCache>()),
      timers_([this] { return backend_.Now(); }),
      canvas_(std::make_unique<Canvas>(screen_)) {
  backend_.Attach(*this);
  backend_.SetLogicalSize(screen_);
}

TApplication::~TApplication() {
  // Forms go first: their timers and players unregister from what is still alive. No window
  // is left to activate meanwhile: a handler would run with the forms before it gone.
  zorder_.clear();
  forms_.clear();
  audio_.reset();
}

void TApplication::SetTitle(std::string title) {
  title_ = std::move(title);
  backend_.SetTitle(title_);
}

AudioDevice& TApplication::Audio() {
  if (!audio_) audio_ = std::make_unique<AudioDevice>();
  return *audio_;
}

void TApplication::FormCreated(TForm& form) {
  if (!mainForm_) mainForm_ = &form;
  Invoke([&] {
    if (form.OnCreate) form.OnCreate();
  });
  if (form.VisibleWhenCreated()) form.Show();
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
  if (TTimer* t = timers_.TakeDue(backend_.Now())) {
    Invoke([t] {
      if (t->OnTimer) t->OnTimer();
    });
    return true;
  }
  return false;
}

// One step of the loop: what is waiting; then painting, when nothing else is due, so one
// frame shows the outcome of all the ticks of one instant; else wait for the next thing.
void TApplication::HandleMessage() {
  if (HandleWaitingMessage()) return;
  if (dirty_) {
    Paint();
    return;
  }
  if (auto e = backend_.WaitEvent(timers_.NextDue())) Dispatch(*e);
}

void TApplication::Paint() {
  dirty_ = false;
  backend_.Present(RenderFrame());
  // A picture that fails when first drawn is reported once the frame is out.
  auto errors = std::move(paintErrors_);
  paintErrors_.clear();
  for (const auto& message : errors) HandleException(Exception(message));
}

const Canvas& TApplication::RenderFrame() {
  canvas_->Resize(screen_);
  canvas_->ClearClip();
  canvas_->Fill({0, 0, screen_.width, screen_.height}, 0x000000);
  for (TWindow* w : zorder_) {
    try {
      w->Paint(*canvas_, *fonts_);
    } catch (const std::exception& e) {
      paintErrors_.emplace_back(e.what());
    }
    canvas_->ClearClip();
  }
  return *canvas_;
}

void TApplication::Dispatch(const InputEvent& e) {
  using K = InputEvent::Kind;
  switch (e.kind) {
    case K::Expose:
      dirty_ = true;
      return;
    case K::CloseRequest:
      // The system's quit closes the program as Alt+F4 on the menu would.
      if (mainForm_) Invoke([this] { mainForm_->Close(); });
      return;
    case K::Key: {
      TWindow* w = TopEnabledWindow();
      if (!w) return;
      Invoke([&] {
        switch (e.key) {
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
    case K::MouseMove: {
      TWindow* w = captureWindow_ ? captureWindow_ : WindowAt(e.pos);
      if (w && !w->Enabled()) w = nullptr;
      if (mouseWindow_ && mouseWindow_ != w) mouseWindow_->MouseLeave();
      mouseWindow_ = w;
      if (w) Invoke([&] { w->MouseMove(e.pos); });
      return;
    }
    case K::MouseDown: {
      TWindow* w = WindowAt(e.pos);
      if (!w) return;
      if (!w->Enabled()) {
        // A click on a window that a box disabled brings the newest box forward.
        auto box = std::find_if(zorder_.rbegin(), zorder_.rend(),
                                [](TWindow* x) { return x->IsBox() && x->Enabled(); });
        if (box != zorder_.rend()) BringToFront(**box);
        return;
      }
      captureWindow_ = w;
      Invoke([&] { w->MouseDown(e.pos, e.clicks); });
      return;
    }
    case K::MouseUp: {
      TWindow* w = captureWindow_;
      captureWindow_ = nullptr;
      if (w) Invoke([&] { w->MouseUp(e.pos); });
      return;
    }
  }
}

void TApplication::ShowBox(BoxKind kind, const std::string& caption, const std::string& text) {
  MessageBox box(*this, kind, caption, text);
  for (TWindow* w : zorder_) {
    if (w->Enabled()) {
      w->SetEnabled(false);
      box.disabled.push_back(w);
    }
  }
  if (mouseWindow_) mouseWindow_->MouseLeave();
  mouseWindow_ = nullptr;
  captureWindow_ = nullptr;
  Trace(std::string("box ") + KindName(kind) + " " + text);
  WindowShown(box);
  {
    // However the loop is left (dismissed, the program ended, or something no handler
    // catches unwinding through it), the box leaves the screen here, once.
    struct Leave {
      TApplication& app;
      MessageBox& box;
      ~Leave() {
        box.Done();
        app.RemoveWindow(box);
        for (TWindow* w : box.disabled) w->SetEnabled(true);
      }
    } leave{*this, box};
    while (!box.IsDone() && !terminated_) HandleMessage();
  }
  Trace(std::string("box-closed ") + KindName(kind) + " " + text);
  UpdateActive();
}

void TApplication::HandleException(const std::exception& e) {
  std::string text = e.what();
  // A message that does not end in punctuation gets its closing full stop.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  ShowBox(BoxKind::Fault, title_, text);
}

bool TApplication::ChangeDisplaySettings(std::uint16_t width, std::uint16_t height) {
  if (width == 0 || height == 0) return false;
  screen_ = {width, height};
  backend_.SetLogicalSize(screen_);
  Trace("display " + std::to_string(width) + "x" + std::to_string(height));
  for (auto& f : forms_) f->ScreenResized(width, height);
  dirty_ = true;
  return true;
}

void TApplication::WindowShown(TWindow& w) {
  zorder_.erase(std::remove(zorder_.begin(), zorder_.end(), &w), zorder_.end());
  zorder_.push_back(&w);
  dirty_ = true;
  UpdateActive();
}

void TApplication::WindowHidden(TWindow& w) {
  RemoveWindow(w);
  UpdateActive();
}

void TApplication::RemoveWindow(TWindow& w) {
  zorder_.erase(std::remove(zorder_.begin(), zorder_.end(), &w), zorder_.end());
  if (mouseWindow_ == &w) mouseWindow_ = nullptr;
  if (captureWindow_ == &w) captureWindow_ = nullptr;
  dirty_ = true;
}

void TApplication::BringToFront(TWindow& w) {
  if (std::find(zorder_.begin(), zorder_.end(), &w) != zorder_.end()) WindowShown(w);
}

void TApplication::FormDestroyed(TForm& f) {
  WindowHidden(f);
  if (activeForm_ == &f) activeForm_ = nullptr;
  if (mainForm_ == &f) mainForm_ = nullptr;
}

TWindow* TApplication::TopEnabledWindow() const {
  for (auto it = zorder_.rbegin(); it != zorder_.rend(); ++it) {
    if ((*it)->Enabled()) return *it;
  }
  return nullptr;
}

TWindow* TApplication::WindowAt(Point p) const {
  for (auto it = zorder_.rbegin(); it != zorder_.rend(); ++it) {
    if ((*it)->ScreenRect().Contains(p)) return *it;
  }
  return nullptr;
}

// The focus goes to the topmost enabled window. A form's activation handler runs when the
// focus comes to it from another form or from none, not when a box over it closes.
void TApplication::UpdateActive() {
  // Once the program has ended, windows going away hand the focus to nobody.
  if (terminated_) return;
  TWindow* top = TopEnabledWindow();
  if (!top) {
    if (zorder_.empty()) activeForm_ = nullptr;
    return;
  }
  if (top->IsBox()) return;
  auto* form = static_cast<TForm*>(top);
  if (form == activeForm_) return;
  activeForm_ = form;
  Trace("window " + form->Name() + " activated");
  Invoke([form] {
    if (form->OnActivate) form->OnActivate();
  });
}

}  // namespace platform
