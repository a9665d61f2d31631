#include "platform/loop/SdlBackend.h"

#include <string>

#include "platform/draw/Canvas.h"
#include "platform/Exception.h"
#include "platform/SdlPtr.h"

namespace platform {

class SdlBackend : public Backend {
 public:
  SdlBackend();
  ~SdlBackend() override;

  void Attach(BackendClient&) override {}
  std::uint64_t Now() override;
  std::optional<InputEvent> WaitEvent(std::optional<std::uint64_t> deadline) override;
  void Present(const Canvas& frame) override;
  std::optional<Point> CursorPos() override;
  Size DesktopSize() override { return desktop_; }
  void SetLogicalSize(Size size) override;
  void SetTitle(const std::string& title) override;
  void Trace(std::string_view) override {}

 private:
  std::optional<InputEvent> Translate(const SDL_Event& e);

  Size desktop_{};
  Size logical_{};
  WindowPtr window_;
  RendererPtr renderer_;
  TexturePtr texture_;
};

std::unique_ptr<Backend> CreateSdlBackend(const SdlOptions&) { return std::make_unique<SdlBackend>(); }

SdlBackend::SdlBackend() {
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    throw Exception(std::string("Cannot start SDL: ") + SDL_GetError());
  }
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) {
    throw Exception(std::string("Cannot read the display mode: ") + SDL_GetError());
  }
  desktop_ = {mode.w, mode.h};
  window_.reset(SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, mode.w,
                                 mode.h, SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS));
  if (!window_) throw Exception(std::string("Cannot open the window: ") + SDL_GetError());
  renderer_.reset(SDL_CreateRenderer(window_.get(), -1, 0));
  if (!renderer_) renderer_.reset(SDL_CreateRenderer(window_.get(), -1, SDL_RENDERER_SOFTWARE));
  if (!renderer_) throw Exception(std::string("Cannot draw in the window: ") + SDL_GetError());
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
}

SdlBackend::~SdlBackend() {
  texture_.reset();
  renderer_.reset();
  window_.reset();
  SDL_Quit();
}

std::uint64_t SdlBackend::Now() { return SDL_GetTicks64(); }

void SdlBackend::SetLogicalSize(Size size) {
  logical_ = size;
  SDL_RenderSetLogicalSize(renderer_.get(), size.width, size.height);
  texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888,
                                   SDL_TEXTUREACCESS_STREAMING, size.width, size.height));
}

void SdlBackend::SetTitle(const std::string& title) {
  SDL_SetWindowTitle(window_.get(), title.c_str());
}

void SdlBackend::Present(const Canvas& frame) {
  SDL_Surface* s = frame.Surface();
  if (!texture_ || s->w != logical_.width || s->h != logical_.height) return;
  SDL_UpdateTexture(texture_.get(), nullptr, s->pixels, s->pitch);
  SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
  SDL_RenderClear(renderer_.get());
  SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
  SDL_RenderPresent(renderer_.get());
}

std::optional<Point> SdlBackend::CursorPos() {
  int x = 0;
  int y = 0;
  SDL_GetMouseState(&x, &y);
  float lx = 0;
  float ly = 0;
  SDL_RenderWindowToLogical(renderer_.get(), x, y, &lx, &ly);
  return Point{static_cast<int>(lx), static_cast<int>(ly)};
}

std::optional<InputEvent> SdlBackend::Translate(const SDL_Event& e) {
  using K = InputEvent::Kind;
  switch (e.type) {
    case SDL_QUIT:
      return InputEvent{K::CloseRequest};
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
          e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        return InputEvent{K::Expose};
      }
      return std::nullopt;
    case SDL_MOUSEMOTION:
      return InputEvent{K::MouseMove, {e.motion.x, e.motion.y}};
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
      // Every second press of a run of quick clicks is a double-click.
      return InputEvent{K::MouseDown, {e.button.x, e.button.y}, e.button.clicks % 2 == 0 ? 2 : 1};
    case SDL_MOUSEBUTTONUP:
      if (e.button.button != SDL_BUTTON_LEFT) return std::nullopt;
      return InputEvent{K::MouseUp, {e.button.x, e.button.y}};
    case SDL_KEYDOWN: {
      InputEvent k{K::Key};
      switch (e.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
          k.key = InputEvent::KeyName::Enter;
          return k;
        case SDLK_ESCAPE:
          k.key = InputEvent::KeyName::Escape;
          return k;
        case SDLK_F4:
          if (!(e.key.keysym.mod & KMOD_ALT)) return std::nullopt;
          k.key = InputEvent::KeyName::AltF4;
          return k;
        default:
          return std::nullopt;
      }
    }
    default:
      return std::nullopt;
  }
}

std::optional<InputEvent> SdlBackend::WaitEvent(std::optional<std::uint64_t> deadline) {
  for (;;) {
    SDL_Event e;
    int got = 0;
    if (!deadline) {
      got = SDL_WaitEvent(&e);
    } else {
      const std::uint64_t now = Now();
      got = *deadline <= now ? SDL_PollEvent(&e)
                             : SDL_WaitEventTimeout(&e, static_cast<int>(*deadline - now));
    }
    if (!got) return std::nullopt;
    if (auto translated = Translate(e)) return translated;
  }
}

}  // namespace platform
