#pragma once
// The real backend: one borderless full-screen window showing the logical screen scaled to
// the display with its aspect kept. The video mode itself is never changed, so nothing is
// left to restore if the program dies.

#include "platform/Backend.h"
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

}  // namespace platform
