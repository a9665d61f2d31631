// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/loop/SdlBackend.h"

#include <SDL_image.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

#include "platform/Exception.h"
#include "platform/SdlPtr.h"
#include "platform/loop/DeviceWatch.h"
#include "platform/loop/DisplayWait.h"
#include "platform/loop/Gamepads.h"
#if defined(SDL_VIDEO_DRIVER_X11)
#include "platform/loop/posix/QuitsEndAtOnce.h"
#endif

namespace platform {

class SdlBackend : public Backend {
 public:
  explicit SdlBackend(const WindowOptions& options);
  ~SdlBackend() override;

  void Attach(BackendClient&) override {}
  std::uint64_t Now() override { return Micros() / 1000; }
  std::optional<InputEvent> WaitEvent(std::optional<std::uint64_t> deadline) override;
  Size WindowSize() override;
  std::uint32_t* WindowPixels(int& stride) override;
  void Present(const std::uint32_t* pixels, int stride, std::span<const Rect> rects) override;
  std::optional<Point> CursorPos() override;
  Size DesktopSize() override { return desktop_; }
  void SetLogicalSize(Size) override {}
  void SetTitle(const std::string& title) override {
    SDL_SetWindowTitle(window_.get(), title.c_str());
    wait_->Touched();
  }
  void Trace(std::string_view) override {}

 private:
  // Queues what `e` means to the program, if anything.
  void Translate(const SDL_Event& e);
  std::optional<InputEvent> Meaning(const SDL_Event& e);
  std::optional<InputEvent> Take() {
    if (queue_.empty()) return std::nullopt;
    const InputEvent e = queue_.front();
    queue_.pop_front();
    return e;
  }
  // Microseconds since the backend started: the clock, and the timers' exact wake-up.
  std::uint64_t Micros() const {
    const std::uint64_t ticks = SDL_GetPerformanceCounter() - start_;
    return ticks / frequency_ * 1000000 + ticks % frequency_ * 1000000 / frequency_;
  }

  Size desktop_{};
  Size size_{};                                 // what the application last drew for
  std::uint64_t lookedAt_ = ~std::uint64_t{0};  // when the display was last looked at
  bool sdlQueued_ = true;                       // SDL's queue may hold events
  DeviceWatch devices_;
  std::uint64_t devicesUntil_ = 0;  // controllers are looked for until then
  WindowPtr window_;
  std::unique_ptr<DisplayWait> wait_;
  std::unique_ptr<Gamepads> pads_;
  std::deque<InputEvent> queue_;
  std::uint64_t start_ = SDL_GetPerformanceCounter();
  std::uint64_t frequency_ = SDL_GetPerformanceFrequency();
};

std::unique_ptr<Backend> CreateSdlBackend(const WindowOptions& options) {
  return std::make_unique<SdlBackend>(options);
}

SdlBackend::SdlBackend(const WindowOptions& options) {
  // The window's own pixels, not a texture of a GL renderer; and the window manager's close
  // button is the window's business, not a quit.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Alt+F4 reaches the windows as a key. Windows would turn it into a close request as well,
  // and the game would act on it twice: give up the game, then end the program from the menu.
  SDL_SetHint(SDL_HINT_WINDOWS_NO_CLOSE_ON_ALT_F4, "1");
  // A click that gives the window the focus acts as well, as on Windows. Without this SDL's X11
  // path drops a click it reads within 10 ms of the focus coming in, which on a busy machine,
  // or with a window manager that focuses on click, is a click that simply comes together with it.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw Exception(std::string("Cannot start SDL: ") + SDL_GetError());
  }
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
    throw Exception(std::string("Cannot read the display mode: ") + SDL_GetError());
  }
  desktop_ = {mode.w, mode.h};
#if defined(SDL_VIDEO_DRIVER_X11)
  // Until the loop hears quits (DisplayWait), one ends the program at once: SDL waits for the
  // window manager to show the new window for as long as that takes, and its own handler only
  // notes a quit for a loop that does not run yet.
  const QuitsEndAtOnce untilTheLoopHears;
#endif
  if (options.windowed) {
    window_.reset(SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600,
                                   SDL_WINDOW_RESIZABLE));
  } else {
    // Full screen by the window manager's own state, nothing else: a borderless window as well
    // is taken by some (XWayland under weston) for an ordinary window placed at their whim.
    window_.reset(SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, mode.w,
                                   mode.h, SDL_WINDOW_FULLSCREEN_DESKTOP));
  }
  if (!window_) throw Exception(std::string("Cannot open the window: ") + SDL_GetError());
  pads_ = std::make_unique<Gamepads>();
  wait_ = std::make_unique<DisplayWait>(window_.get(), devices_.Fd());
  // Where the loop waits on the display itself, reading the display does not read the game
  // controllers as well: they are read only while one is plugged in (WaitEvent).
  if (wait_->Available()) SDL_SetHint(SDL_HINT_AUTO_UPDATE_JOYSTICKS, "0");
  if (!options.iconPng.empty()) {
    RwPtr rw(SDL_RWFromConstMem(options.iconPng.data(), static_cast<int>(options.iconPng.size())));
    SurfacePtr icon(rw ? IMG_LoadPNG_RW(rw.get()) : nullptr);
    if (icon) SDL_SetWindowIcon(window_.get(), icon.get());
  }
}

SdlBackend::~SdlBackend() {
  pads_.reset();
  window_.reset();
  SDL_Quit();
}

Size SdlBackend::WindowSize() {
  wait_->Touched();
  SDL_Surface* s = SDL_GetWindowSurface(window_.get());
  if (s) {
    size_ = {s->w, s->h};
  } else {
    SDL_GetWindowSizeInPixels(window_.get(), &size_.width, &size_.height);
  }
  return size_;
}

std::uint32_t* SdlBackend::WindowPixels(int& stride) {
  stride = 0;
  wait_->Touched();
  SDL_Surface* s = SDL_GetWindowSurface(window_.get());
  if (!s || SDL_MUSTLOCK(s)) return nullptr;
  const Uint32 format = s->format->format;
  if (format != SDL_PIXELFORMAT_RGB888 && format != SDL_PIXELFORMAT_ARGB8888) return nullptr;
  stride = s->pitch;
  return static_cast<std::uint32_t*>(s->pixels);
}

void SdlBackend::Present(const std::uint32_t* pixels, int stride, std::span<const Rect> rects) {
  wait_->Touched();
  SDL_Surface* s = SDL_GetWindowSurface(window_.get());
  // A picture drawn for an older size waits for the resize that is on its way.
  if (!s || s->w != size_.width || s->h != size_.height) return;
  std::vector<SDL_Rect> changed;
  changed.reserve(rects.size());
  for (const Rect& r : rects) changed.push_back({r.left, r.top, r.width, r.height});
  if (pixels == s->pixels) {
    SDL_UpdateWindowSurfaceRects(window_.get(), changed.data(), static_cast<int>(changed.size()));
    return;
  }
  SurfacePtr frame(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(pixels), s->w,
                                                      s->h, 32, stride, SDL_PIXELFORMAT_RGB888));
  if (!frame) return;
  SDL_SetSurfaceBlendMode(frame.get(), SDL_BLENDMODE_NONE);
  for (SDL_Rect r : changed) {
    SDL_Rect dst = r;
    SDL_BlitSurface(frame.get(), &r, s, &dst);
  }
  SDL_UpdateWindowSurfaceRects(window_.get(), changed.data(), static_cast<int>(changed.size()));
}

std::optional<Point> SdlBackend::CursorPos() {
  int x = 0;
  int y = 0;
  SDL_GetMouseState(&x, &y);
  return Point{x, y};
}

namespace {

// The keys the program knows. A and D by their place on the keyboard, whatever its layout.
std::optional<InputEvent::KeyName> KeyOf(const SDL_Keysym& k) {
  using N = InputEvent::KeyName;
  switch (k.scancode) {
    case SDL_SCANCODE_A:
      return N::Left;
    case SDL_SCANCODE_D:
      return N::Right;
    default:
      break;
  }
  switch (k.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return N::Enter;
    case SDLK_ESCAPE:
      return N::Escape;
    case SDLK_F4:
      if (!(k.mod & KMOD_ALT)) return std::nullopt;
      return N::AltF4;
    case SDLK_LEFT:
      return N::Left;
    case SDLK_RIGHT:
      return N::Right;
    case SDLK_UP:
      return N::Up;
    case SDLK_DOWN:
      return N::Down;
    case SDLK_TAB:
      return (k.mod & KMOD_SHIFT) ? N::BackTab : N::Tab;
    case SDLK_SPACE:
      return N::Space;
    default:
      return std::nullopt;
  }
}

}  // namespace

void SdlBackend::Translate(const SDL_Event& e) {
  if (pads_->Translate(e, queue_)) return;
  if (auto event = Meaning(e)) queue_.push_back(*event);
}

std::optional<InputEvent> SdlBackend::Meaning(const SDL_Event& e) {
  using K = InputEvent::Kind;
  switch (e.type) {
    case SDL_QUIT:
      return InputEvent{K::CloseRequest};
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_EXPOSED:
          return InputEvent{K::Expose};
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          return InputEvent{K::Resized};
        case SDL_WINDOWEVENT_CLOSE:
          return InputEvent{K::WindowClose};
        case SDL_WINDOWEVENT_FOCUS_GAINED:
        case SDL_WINDOWEVENT_FOCUS_LOST:
          pads_->SetFocused(e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED, queue_);
          return std::nullopt;
        default:
          return std::nullopt;
      }
    case SDL_MOUSEMOTION:
      return InputEvent{K::MouseMove, {e.motion.x, e.motion.y}};
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
      // Every second press of a run of quick clicks is a double-click.
      return InputEvent{K::MouseDown, {e.button.x, e.button.y}, e.button.clicks % 2 == 0 ? 2 : 1};
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
      return InputEvent{K::MouseUp, {e.button.x, e.button.y}};
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      InputEvent k{K::Key};
      k.down = e.type == SDL_KEYDOWN;
      const auto key = KeyOf(e.key.keysym);
      // A key held to move gives no repeats; the focus keys repeat as any key does.
      if (!key ||
          (e.key.repeat && *key != InputEvent::KeyName::Up && *key != InputEvent::KeyName::Down &&
           *key != InputEvent::KeyName::Tab && *key != InputEvent::KeyName::BackTab)) {
        return std::nullopt;
      }
      k.key = *key;
      return k;
    }
    default:
      return std::nullopt;
  }
}

std::optional<InputEvent> SdlBackend::WaitEvent(std::optional<std::uint64_t> deadline) {
  bool waited = false;
  for (;;) {
    if (auto e = Take()) return e;
    SDL_Event e;
    // SDL's queue fills only when SDL reads the display: after a wake that only the time
    // caused there is nothing to look at.
    if (sdlQueued_) {
      if (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        Translate(e);
        continue;
      }
      sdlQueued_ = false;
    }
    const std::uint64_t now = Now();
    if (deadline && *deadline <= now && (waited || now == lookedAt_)) return std::nullopt;
    if (!wait_->Available()) {
      // Asked between the timers of one instant: SDL reads the display once a millisecond.
      if (deadline && *deadline <= now) {
        SDL_PumpEvents();
      } else {
        const int got = deadline ? SDL_WaitEventTimeout(&e, static_cast<int>(*deadline - now))
                                 : SDL_WaitEvent(&e);
        if (got > 0) Translate(e);
      }
      lookedAt_ = Now();
      sdlQueued_ = true;
      waited = true;
      continue;
    }
    // Sleep to the very microsecond the next timer is due; read the display only when it
    // has sent something, and game controllers only while one is open or a device has
    // just come or gone.
    const std::int64_t micros =
        deadline
            ? static_cast<std::int64_t>(*deadline * 1000 - std::min(Micros(), *deadline * 1000))
            : -1;
    wait_->PadsOpen(pads_->Active());
    const DisplayWait::Woken woken = wait_->Wait(micros);
    lookedAt_ = Now();
    waited = true;
    if (woken.devices && devices_.Changed()) devicesUntil_ = lookedAt_ + DeviceWatch::kSettleMillis;
    if (woken.display) {
      SDL_PumpEvents();
      sdlQueued_ = true;
      wait_->Touched();
    }
    if (pads_->Active() || lookedAt_ < devicesUntil_) {
      SDL_GameControllerUpdate();
      sdlQueued_ = true;
    }
  }
}

}  // namespace platform
