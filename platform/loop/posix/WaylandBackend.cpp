// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/loop/posix/WaylandBackend.h"

#include <SDL.h>
#include <libdecor.h>
#include <linux/input-event-codes.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/signalfd.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fractional-scale-v1-client-protocol.h"
#include "platform/Exception.h"
#include "platform/draw/Pixman.h"
#include "platform/files/posix/FileDescriptor.h"
#include "platform/loop/ClickCounter.h"
#include "platform/loop/DeviceWatch.h"
#include "platform/loop/Gamepads.h"
#include "platform/loop/SurfaceScale.h"
#include "platform/loop/posix/QuitSignals.h"
#include "viewporter-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace platform {
namespace {

// The desktop file's name, by which compositors find the window's icon and name.
constexpr const char* kAppId = "ru.sharobros.sharobros";
// The longest the compositor's answers to a commit are left unread while a timer is due: input
// read this much later still comes before the next tick of the game's 40-a-second timers.
constexpr std::int64_t kAnswersMayWaitMicros = 25'000;
constexpr Size kWindowSize{800, 600};  // a window before the compositor says otherwise

template <auto Fn>
struct Release {
  template <class T>
  void operator()(T* p) const {
    if (p) Fn(p);
  }
};
template <class T, auto Fn>
using Owned = std::unique_ptr<T, Release<Fn>>;

bool Same(Size a, Size b) { return a.width == b.width && a.height == b.height; }
bool Same(const SurfaceScale& a, const SurfaceScale& b) {
  return Same(a.logical, b.logical) && a.scale120 == b.scale120;
}

// Both of the window's buffers in one shared memory mapping.
class Mapping {
 public:
  Mapping() = default;
  Mapping(void* p, std::size_t bytes) : p_(p), bytes_(bytes) {}
  Mapping(const Mapping&) = delete;
  Mapping& operator=(Mapping&& other) noexcept {
    std::swap(p_, other.p_);
    std::swap(bytes_, other.bytes_);
    return *this;
  }
  ~Mapping() {
    if (p_) munmap(p_, bytes_);
  }
  std::uint8_t* Bytes() const { return static_cast<std::uint8_t*>(p_); }

 private:
  void* p_ = nullptr;
  std::size_t bytes_ = 0;
};

// Copies the box's rows between two pictures of 32-bit pixels.
void CopyBox(const std::uint32_t* from, int fromStride, std::uint32_t* to, int toStride,
             const pixman_box32_t& b) {
  const auto bytes = static_cast<std::size_t>(b.x2 - b.x1) * 4;
  for (int y = b.y1; y < b.y2; ++y) {
    std::memcpy(reinterpret_cast<std::uint8_t*>(to) + y * toStride + b.x1 * 4,
                reinterpret_cast<const std::uint8_t*>(from) + y * fromStride + b.x1 * 4, bytes);
  }
}

class WaylandBackend : public Backend {
 public:
  WaylandBackend(wl_display* display, const WindowOptions& options);
  ~WaylandBackend() override;

  void Attach(BackendClient&) override {}
  std::uint64_t Now() override { return Micros() / 1000; }
  std::optional<InputEvent> WaitEvent(std::optional<std::uint64_t> deadline) override;
  Size WindowSize() override;
  std::uint32_t* WindowPixels(int& stride) override {
    stride = size_.width * 4;
    return canvas_.data();
  }
  void Present(const std::uint32_t* pixels, int stride, std::span<const Rect> rects) override;
  std::optional<Point> CursorPos() override { return pointerPos_; }
  Size DesktopSize() override { return desktop_; }
  void SetLogicalSize(Size) override {}
  void SetTitle(const std::string& title) override;
  void Trace(std::string_view) override {}

  // What the compositor says (the listeners below call these).
  void Global(std::uint32_t name, std::string_view interface, std::uint32_t version);
  void GlobalRemoved(std::uint32_t name);
  void OutputScale(wl_output* output, int scale);
  void Entered(wl_output* output, bool in);
  void PreferredScale(std::uint32_t scale120) {
    preferred120_ = static_cast<int>(scale120);
    Rescale();
  }
  void ToplevelSize(int width, int height) { offered_ = {width, height}; }
  void Configured(Size logical);
  void FrameShown() {
    frameCallback_.reset();
    TryPresent();
  }
  void BufferReleased(wl_buffer* buffer);
  void Queue(InputEvent e) { queue_.push_back(e); }
  void SeatCapabilities(std::uint32_t caps);
  void PointerAt(wl_surface* surface, std::uint32_t serial, wl_fixed_t x, wl_fixed_t y);
  void PointerMoved(wl_fixed_t x, wl_fixed_t y);
  void PointerLeft() { inside_ = false; }
  void Button(std::uint32_t time, std::uint32_t button, std::uint32_t state);
  void Keymap(std::uint32_t format, int fd, std::uint32_t size);
  void KeyModifiers(std::uint32_t depressed, std::uint32_t latched, std::uint32_t locked,
                    std::uint32_t group);
  void Key(std::uint32_t key, std::uint32_t state);
  void KeyboardEntered() {
    if (pads_) pads_->SetFocused(true, queue_);
  }
  void KeyboardLeft();
  wl_surface* Surface() const { return surface_.get(); }
  wl_shm* Shm() const { return shm_.get(); }

 private:
  struct Output {
    std::uint32_t name;
    Owned<wl_output, wl_output_destroy> output;
    int scale = 1;
  };
  struct Buffer {
    Owned<wl_buffer, wl_buffer_destroy> buffer;
    std::uint32_t* pixels = nullptr;
    bool busy = false;  // the compositor holds it
    Region stale;       // what the picture changed since the buffer was last brought up to date
  };

  std::uint64_t Micros() const {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                          std::chrono::steady_clock::now() - start_)
                                          .count());
  }
  void Rescale();
  void TryPresent();
  Buffer* FreeBuffer();
  void MakeBuffers();
  void ShowCursor();
  // Reads and dispatches what the compositor sent, waiting up to `micros` (-1: no limit).
  void Pump(std::int64_t micros);
  void ReadPads();
  void Check();

  // Declared in the order they are made; released in the reverse.
  Owned<wl_display, wl_display_disconnect> display_;
  Owned<wl_registry, wl_registry_destroy> registry_;
  Owned<wl_compositor, wl_compositor_destroy> compositor_;
  Owned<wl_shm, wl_shm_destroy> shm_;
  Owned<xdg_wm_base, xdg_wm_base_destroy> wmBase_;
  Owned<wp_viewporter, wp_viewporter_destroy> viewporter_;
  Owned<wp_fractional_scale_manager_v1, wp_fractional_scale_manager_v1_destroy> fractionalScales_;
  std::uint32_t seatName_ = 0;
  Owned<wl_seat, wl_seat_destroy> seat_;
  Owned<wl_pointer, wl_pointer_destroy> pointer_;
  Owned<wl_keyboard, wl_keyboard_destroy> keyboard_;
  std::vector<std::unique_ptr<Output>> outputs_;
  std::vector<wl_output*> entered_;
  Owned<libdecor, libdecor_unref> decor_;
  Owned<wl_surface, wl_surface_destroy> surface_;
  Owned<wp_viewport, wp_viewport_destroy> viewport_;
  Owned<wp_fractional_scale_v1, wp_fractional_scale_v1_destroy> fractional_;
  Owned<xdg_surface, xdg_surface_destroy> xdgSurface_;
  Owned<xdg_toplevel, xdg_toplevel_destroy> toplevel_;
  Owned<libdecor_frame, libdecor_frame_unref> frame_;
  Owned<wl_callback, wl_callback_destroy> frameCallback_;
  Mapping mapping_;
  std::array<Buffer, 2> buffers_;
  Owned<wl_cursor_theme, wl_cursor_theme_destroy> cursorTheme_;
  Owned<wl_surface, wl_surface_destroy> cursorSurface_;
  Owned<xkb_context, xkb_context_unref> xkb_;
  Owned<xkb_keymap, xkb_keymap_unref> keymap_;
  Owned<xkb_state, xkb_state_unref> keys_;
  std::optional<QuitSignals> quit_;  // once the window is up
  FileDescriptor signals_;

  bool windowed_;
  bool configured_ = false;
  Size offered_{};  // the toplevel's last configure
  Size desktop_{};
  int preferred120_ = 0;    // wp_fractional_scale_v1's, once it spoke
  SurfaceScale target_;     // what the compositor asks for
  SurfaceScale shown_;      // what the application draws for (after WindowSize)
  SurfaceScale committed_;  // what the surface was last committed with
  bool resizing_ = false;   // a Resized event is on its way to the application
  Size size_{};             // shown_'s buffer
  Size bufferSize_{};       // the buffers'
  std::vector<std::uint32_t> canvas_;
  Region pending_;  // presented but not yet committed
  std::deque<InputEvent> queue_;
  std::uint32_t enterSerial_ = 0;
  bool inside_ = false;
  std::optional<Point> pointerPos_;
  int cursorScale_ = 0;
  ClickCounter clicks_;
  std::uint64_t pumpedAt_ = ~std::uint64_t{0};
  bool touched_ = true;  // the connection was used since it was last flushed and dispatched
  int displayFd_ = -1;
  DeviceWatch devices_;
  std::uint64_t devicesUntil_ = 0;  // controllers are looked for until then
  std::unique_ptr<Gamepads> pads_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

WaylandBackend* Self(void* data) { return static_cast<WaylandBackend*>(data); }

const wl_registry_listener kRegistry{
    [](void* data, wl_registry*, std::uint32_t name, const char* interface, std::uint32_t version) {
      Self(data)->Global(name, interface, version);
    },
    [](void* data, wl_registry*, std::uint32_t name) { Self(data)->GlobalRemoved(name); }};

const xdg_wm_base_listener kWmBase{
    [](void*, xdg_wm_base* base, std::uint32_t serial) { xdg_wm_base_pong(base, serial); }};

const wl_output_listener kOutput{
    [](void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
       const char*, const char*, std::int32_t) {},
    [](void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {},
    [](void*, wl_output*) {},
    [](void* data, wl_output* output, std::int32_t factor) {
      Self(data)->OutputScale(output, factor);
    },
    nullptr,
    nullptr};

const wl_surface_listener kSurface{
    [](void* data, wl_surface*, wl_output* output) { Self(data)->Entered(output, true); },
    [](void* data, wl_surface*, wl_output* output) { Self(data)->Entered(output, false); }};

const wp_fractional_scale_v1_listener kFractional{
    [](void* data, wp_fractional_scale_v1*, std::uint32_t scale) {
      Self(data)->PreferredScale(scale);
    }};

const xdg_surface_listener kXdgSurface{[](void* data, xdg_surface* surface, std::uint32_t serial) {
  xdg_surface_ack_configure(surface, serial);
  Self(data)->Configured({});
}};

const xdg_toplevel_listener kToplevel{
    [](void* data, xdg_toplevel*, std::int32_t width, std::int32_t height, wl_array*) {
      Self(data)->ToplevelSize(width, height);
    },
    [](void* data, xdg_toplevel*) { Self(data)->Queue({InputEvent::Kind::WindowClose}); }, nullptr,
    nullptr};

// libdecor says what went wrong and goes on without its title bar, as the game does.
libdecor_interface kDecor{[](libdecor*, libdecor_error, const char* message) {
  std::fprintf(stderr, "sharobros: libdecor: %s\n", message);
}};

libdecor_frame_interface kFrame{
    [](libdecor_frame* frame, libdecor_configuration* configuration, void* data) {
      int width = 0;
      int height = 0;
      if (!libdecor_configuration_get_content_size(configuration, frame, &width, &height)) {
        width = height = 0;
      }
      Self(data)->ToplevelSize(width, height);
      Self(data)->Configured({});
      libdecor_state* state = libdecor_state_new(width > 0 ? width : kWindowSize.width,
                                                 height > 0 ? height : kWindowSize.height);
      libdecor_frame_commit(frame, state, configuration);
      libdecor_state_free(state);
    },
    [](libdecor_frame*, void* data) { Self(data)->Queue({InputEvent::Kind::WindowClose}); },
    [](libdecor_frame*, void* data) { wl_surface_commit(Self(data)->Surface()); },
    [](libdecor_frame*, const char*, void*) {}};

const wl_callback_listener kFrameDone{
    [](void* data, wl_callback*, std::uint32_t) { Self(data)->FrameShown(); }};

const wl_buffer_listener kBuffer{
    [](void* data, wl_buffer* buffer) { Self(data)->BufferReleased(buffer); }};

const wl_seat_listener kSeat{
    [](void* data, wl_seat*, std::uint32_t caps) { Self(data)->SeatCapabilities(caps); },
    [](void*, wl_seat*, const char*) {}};

const wl_pointer_listener kPointer{
    [](void* data, wl_pointer*, std::uint32_t serial, wl_surface* surface, wl_fixed_t x,
       wl_fixed_t y) { Self(data)->PointerAt(surface, serial, x, y); },
    [](void* data, wl_pointer*, std::uint32_t, wl_surface*) { Self(data)->PointerLeft(); },
    [](void* data, wl_pointer*, std::uint32_t, wl_fixed_t x, wl_fixed_t y) {
      Self(data)->PointerMoved(x, y);
    },
    [](void* data, wl_pointer*, std::uint32_t, std::uint32_t time, std::uint32_t button,
       std::uint32_t state) { Self(data)->Button(time, button, state); },
    [](void*, wl_pointer*, std::uint32_t, std::uint32_t, wl_fixed_t) {},
    nullptr,
    nullptr,
    nullptr,
    nullptr};

const wl_keyboard_listener kKeyboard{
    [](void* data, wl_keyboard*, std::uint32_t format, std::int32_t fd, std::uint32_t size) {
      Self(data)->Keymap(format, fd, size);
    },
    [](void* data, wl_keyboard*, std::uint32_t, wl_surface*, wl_array*) {
      Self(data)->KeyboardEntered();
    },
    [](void* data, wl_keyboard*, std::uint32_t, wl_surface*) { Self(data)->KeyboardLeft(); },
    [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t, std::uint32_t key,
       std::uint32_t state) { Self(data)->Key(key, state); },
    [](void* data, wl_keyboard*, std::uint32_t, std::uint32_t depressed, std::uint32_t latched,
       std::uint32_t locked,
       std::uint32_t group) { Self(data)->KeyModifiers(depressed, latched, locked, group); },
    nullptr};

template <class T>
T* Bind(wl_registry* registry, std::uint32_t name, const wl_interface& interface,
        std::uint32_t version) {
  return static_cast<T*>(wl_registry_bind(registry, name, &interface, version));
}

WaylandBackend::WaylandBackend(wl_display* display, const WindowOptions& options)
    : display_(display), windowed_(options.windowed), displayFd_(wl_display_get_fd(display)) {
  registry_.reset(wl_display_get_registry(display));
  wl_registry_add_listener(registry_.get(), &kRegistry, this);
  // The globals, then what they tell of themselves (output scales, the seat's devices).
  wl_display_roundtrip(display);
  wl_display_roundtrip(display);
  if (!compositor_ || !shm_ || (!windowed_ && !wmBase_)) {
    throw Exception("The Wayland compositor offers no wl_compositor 4, wl_shm or xdg_wm_base");
  }
  xkb_.reset(xkb_context_new(XKB_CONTEXT_NO_FLAGS));
  surface_.reset(wl_compositor_create_surface(compositor_.get()));
  wl_surface_add_listener(surface_.get(), &kSurface, this);
  if (viewporter_ && fractionalScales_) {
    viewport_.reset(wp_viewporter_get_viewport(viewporter_.get(), surface_.get()));
    fractional_.reset(wp_fractional_scale_manager_v1_get_fractional_scale(fractionalScales_.get(),
                                                                          surface_.get()));
    wp_fractional_scale_v1_add_listener(fractional_.get(), &kFractional, this);
  }
  Rescale();
  if (windowed_) {
    decor_.reset(libdecor_new(display, &kDecor));
    if (!decor_) throw Exception("Cannot start libdecor");
    frame_.reset(libdecor_decorate(decor_.get(), surface_.get(), &kFrame, this));
    if (!frame_) throw Exception("Cannot decorate the window");
    libdecor_frame_set_app_id(frame_.get(), kAppId);
    libdecor_frame_set_min_content_size(frame_.get(), 200, 150);
    libdecor_frame_map(frame_.get());
  } else {
    xdgSurface_.reset(xdg_wm_base_get_xdg_surface(wmBase_.get(), surface_.get()));
    xdg_surface_add_listener(xdgSurface_.get(), &kXdgSurface, this);
    toplevel_.reset(xdg_surface_get_toplevel(xdgSurface_.get()));
    xdg_toplevel_add_listener(toplevel_.get(), &kToplevel, this);
    xdg_toplevel_set_app_id(toplevel_.get(), kAppId);
    xdg_toplevel_set_fullscreen(toplevel_.get(), nullptr);
    wl_surface_commit(surface_.get());
  }
  while (!configured_) {
    if (wl_display_dispatch(display) < 0) {
      throw Exception("The Wayland compositor closed the connection before the window showed");
    }
  }
  WindowSize();
  desktop_ = size_;
  // From now on a quit (SIGINT, SIGTERM) wakes the loop as input does: held back, read from a
  // file. Until now it ended the program at once, as it must while the compositor keeps the
  // start waiting. Before SDL starts threads, so that they hold it back too.
  quit_.emplace();
  signals_ = FileDescriptor(signalfd(-1, &quit_->Quits(), SFD_NONBLOCK | SFD_CLOEXEC));
  // SDL's joystick subsystem alone, without its video: the window is ours. The quit signals
  // are read above, not by SDL.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  pads_ = std::make_unique<Gamepads>();
  if (pads_->Started()) {
    ReadPads();  // the controllers plugged in before the start
  } else {
    pads_.reset();
  }
}

WaylandBackend::~WaylandBackend() {
  // The objects go (in reverse order of their declaration) before the display does.
  frame_.reset();
  toplevel_.reset();
  xdgSurface_.reset();
}

void WaylandBackend::Global(std::uint32_t name, std::string_view interface, std::uint32_t version) {
  wl_registry* r = registry_.get();
  if (interface == wl_compositor_interface.name && version >= 4) {
    compositor_.reset(Bind<wl_compositor>(r, name, wl_compositor_interface, 4));
  } else if (interface == wl_shm_interface.name) {
    shm_.reset(Bind<wl_shm>(r, name, wl_shm_interface, 1));
  } else if (interface == xdg_wm_base_interface.name) {
    wmBase_.reset(Bind<xdg_wm_base>(r, name, xdg_wm_base_interface, 1));
    xdg_wm_base_add_listener(wmBase_.get(), &kWmBase, this);
  } else if (interface == wp_viewporter_interface.name) {
    viewporter_.reset(Bind<wp_viewporter>(r, name, wp_viewporter_interface, 1));
  } else if (interface == wp_fractional_scale_manager_v1_interface.name) {
    fractionalScales_.reset(
        Bind<wp_fractional_scale_manager_v1>(r, name, wp_fractional_scale_manager_v1_interface, 1));
  } else if (interface == wl_seat_interface.name && !seat_) {
    // The first seat is the player's.
    seatName_ = name;
    seat_.reset(Bind<wl_seat>(r, name, wl_seat_interface, std::min(version, 3u)));
    wl_seat_add_listener(seat_.get(), &kSeat, this);
  } else if (interface == wl_output_interface.name && version >= 2) {
    auto output = std::make_unique<Output>(Output{name, nullptr});
    output->output.reset(Bind<wl_output>(r, name, wl_output_interface, 2));
    wl_output_add_listener(output->output.get(), &kOutput, this);
    outputs_.push_back(std::move(output));
  }
}

void WaylandBackend::GlobalRemoved(std::uint32_t name) {
  if (name == seatName_ && seat_) {
    pointer_.reset();
    keyboard_.reset();
    seat_.reset();
    inside_ = false;
    return;
  }
  for (auto it = outputs_.begin(); it != outputs_.end(); ++it) {
    if ((*it)->name != name) continue;
    std::erase(entered_, (*it)->output.get());
    outputs_.erase(it);
    Rescale();
    return;
  }
}

void WaylandBackend::OutputScale(wl_output* output, int scale) {
  for (auto& o : outputs_) {
    if (o->output.get() == output) o->scale = std::max(scale, 1);
  }
  Rescale();
}

void WaylandBackend::Entered(wl_output* output, bool in) {
  std::erase(entered_, output);
  if (in) entered_.push_back(output);
  Rescale();
}

// The scale the compositor prefers; else the largest of the outputs the window is on (of all
// outputs, before it is on any).
void WaylandBackend::Rescale() {
  int scale120 = preferred120_;
  if (scale120 <= 0) {
    int whole = 1;
    for (auto& o : outputs_) {
      if (entered_.empty() || std::ranges::find(entered_, o->output.get()) != entered_.end()) {
        whole = std::max(whole, o->scale);
      }
    }
    scale120 = whole * 120;
  }
  if (scale120 == target_.scale120) return;
  target_.scale120 = scale120;
  if (configured_ && !Same(target_, shown_) && !resizing_) {
    resizing_ = true;
    Queue({InputEvent::Kind::Resized});
  }
}

void WaylandBackend::Configured(Size) {
  Size logical = offered_;
  if (logical.width <= 0 || logical.height <= 0) {
    logical = target_.logical.width > 0 ? target_.logical : kWindowSize;
  }
  target_.logical = logical;
  const bool first = !configured_;
  configured_ = true;
  if (!first && !Same(target_, shown_) && !resizing_) {
    resizing_ = true;
    Queue({InputEvent::Kind::Resized});
  }
}

Size WaylandBackend::WindowSize() {
  if (!Same(shown_, target_) || canvas_.empty()) {
    shown_ = target_;
    size_ = shown_.Buffer();
    canvas_.assign(static_cast<std::size_t>(size_.width) * size_.height, 0);
    // What was presented for the old size is drawn again at the new one.
    pending_.Clear();
  }
  resizing_ = false;
  return size_;
}

void WaylandBackend::Present(const std::uint32_t* pixels, int stride, std::span<const Rect> rects) {
  touched_ = true;
  // A picture drawn for an older size waits for the resize that is on its way.
  if (resizing_) return;
  Region changed;
  for (const Rect& r : rects) changed.Add(r.left, r.top, r.width, r.height);
  pixman_region32_intersect_rect(changed.get(), changed.get(), 0, 0,
                                 static_cast<unsigned>(size_.width),
                                 static_cast<unsigned>(size_.height));
  if (pixels != canvas_.data()) {
    for (const pixman_box32_t& b : changed.Boxes()) {
      CopyBox(pixels, stride, canvas_.data(), size_.width * 4, b);
    }
  }
  pixman_region32_union(pending_.get(), pending_.get(), changed.get());
  TryPresent();
}

// Commits what is pending, once the last frame is on screen and a buffer is free; else the
// frame callback or the buffer's release comes back here.
void WaylandBackend::TryPresent() {
  if (!configured_ || resizing_ || frameCallback_ || pending_.Empty()) return;
  Buffer* b = FreeBuffer();
  if (!b) return;
  for (Buffer& other : buffers_) {
    pixman_region32_union(other.stale.get(), other.stale.get(), pending_.get());
  }
  for (const pixman_box32_t& box : b->stale.Boxes()) {
    CopyBox(canvas_.data(), size_.width * 4, b->pixels, size_.width * 4, box);
  }
  b->stale.Clear();
  wl_surface* s = surface_.get();
  if (!Same(committed_, shown_)) {
    committed_ = shown_;
    if (viewport_) {
      // A fractional scale: the buffer is shown at the logical size.
      wl_surface_set_buffer_scale(s, 1);
      wp_viewport_set_destination(viewport_.get(), shown_.logical.width, shown_.logical.height);
    } else {
      wl_surface_set_buffer_scale(s, shown_.scale120 / 120);
    }
  }
  wl_surface_attach(s, b->buffer.get(), 0, 0);
  for (const pixman_box32_t& box : pending_.Boxes()) {
    wl_surface_damage_buffer(s, box.x1, box.y1, box.x2 - box.x1, box.y2 - box.y1);
  }
  frameCallback_.reset(wl_surface_frame(s));
  wl_callback_add_listener(frameCallback_.get(), &kFrameDone, this);
  wl_surface_commit(s);
  b->busy = true;
  pending_.Clear();
}

WaylandBackend::Buffer* WaylandBackend::FreeBuffer() {
  if (!Same(bufferSize_, size_)) MakeBuffers();
  for (Buffer& b : buffers_) {
    if (!b.busy) return &b;
  }
  return nullptr;
}

void WaylandBackend::MakeBuffers() {
  // Old buffers the compositor still holds are its to let go; they are never written again.
  for (Buffer& b : buffers_) b.buffer.reset();
  const int stride = size_.width * 4;
  const std::size_t bytes = static_cast<std::size_t>(stride) * size_.height;
  FileDescriptor fd(memfd_create("sharobros-window", MFD_CLOEXEC));
  if (fd.Get() < 0 || ftruncate(fd.Get(), static_cast<off_t>(bytes * 2)) != 0) {
    throw Exception(std::string("Cannot make the window's buffers: ") + std::strerror(errno));
  }
  void* p = mmap(nullptr, bytes * 2, PROT_READ | PROT_WRITE, MAP_SHARED, fd.Get(), 0);
  if (p == MAP_FAILED) {
    throw Exception(std::string("Cannot map the window's buffers: ") + std::strerror(errno));
  }
  mapping_ = Mapping(p, bytes * 2);
  Owned<wl_shm_pool, wl_shm_pool_destroy> pool(
      wl_shm_create_pool(shm_.get(), fd.Get(), static_cast<std::int32_t>(bytes * 2)));
  for (std::size_t i = 0; i < buffers_.size(); ++i) {
    Buffer& b = buffers_[i];
    b.buffer.reset(wl_shm_pool_create_buffer(pool.get(), static_cast<std::int32_t>(i * bytes),
                                             size_.width, size_.height, stride,
                                             WL_SHM_FORMAT_XRGB8888));
    wl_buffer_add_listener(b.buffer.get(), &kBuffer, this);
    b.pixels = reinterpret_cast<std::uint32_t*>(mapping_.Bytes() + i * bytes);
    b.busy = false;
    b.stale.Clear();
    b.stale.Add(0, 0, size_.width, size_.height);
  }
  bufferSize_ = size_;
}

void WaylandBackend::BufferReleased(wl_buffer* buffer) {
  for (Buffer& b : buffers_) {
    if (b.buffer.get() == buffer) b.busy = false;
  }
  TryPresent();
}

void WaylandBackend::SetTitle(const std::string& title) {
  touched_ = true;
  if (toplevel_) xdg_toplevel_set_title(toplevel_.get(), title.c_str());
  if (frame_) libdecor_frame_set_title(frame_.get(), title.c_str());
}

void WaylandBackend::SeatCapabilities(std::uint32_t caps) {
  const bool pointer = caps & WL_SEAT_CAPABILITY_POINTER;
  if (pointer && !pointer_) {
    pointer_.reset(wl_seat_get_pointer(seat_.get()));
    wl_pointer_add_listener(pointer_.get(), &kPointer, this);
  } else if (!pointer && pointer_) {
    pointer_.reset();
    inside_ = false;
  }
  const bool keyboard = caps & WL_SEAT_CAPABILITY_KEYBOARD;
  if (keyboard && !keyboard_) {
    keyboard_.reset(wl_seat_get_keyboard(seat_.get()));
    wl_keyboard_add_listener(keyboard_.get(), &kKeyboard, this);
  } else if (!keyboard && keyboard_) {
    keyboard_.reset();
  }
}

void WaylandBackend::PointerAt(wl_surface* surface, std::uint32_t serial, wl_fixed_t x,
                               wl_fixed_t y) {
  // The title bar's surfaces are libdecor's.
  inside_ = surface == surface_.get();
  if (!inside_) return;
  enterSerial_ = serial;
  ShowCursor();
  PointerMoved(x, y);
}

void WaylandBackend::PointerMoved(wl_fixed_t x, wl_fixed_t y) {
  if (!inside_) return;
  pointerPos_ = shown_.ToBuffer(wl_fixed_to_double(x), wl_fixed_to_double(y));
  Queue({InputEvent::Kind::MouseMove, *pointerPos_});
}

void WaylandBackend::Button(std::uint32_t time, std::uint32_t button, std::uint32_t state) {
  if (!inside_ || button != BTN_LEFT || !pointerPos_) return;
  if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
    Queue({InputEvent::Kind::MouseDown, *pointerPos_, clicks_.Press(time, *pointerPos_)});
  } else {
    Queue({InputEvent::Kind::MouseUp, *pointerPos_});
  }
}

// The arrow of the cursor theme (libwayland-cursor's own when none is installed), drawn at the
// window's scale.
void WaylandBackend::ShowCursor() {
  const int scale = (shown_.scale120 + 119) / 120;
  if (!cursorTheme_ || cursorScale_ != scale) {
    const char* size = std::getenv("XCURSOR_SIZE");
    const int base = size && std::atoi(size) > 0 ? std::atoi(size) : 24;
    cursorTheme_.reset(
        wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), base * scale, shm_.get()));
    cursorScale_ = scale;
  }
  wl_cursor* cursor =
      cursorTheme_ ? wl_cursor_theme_get_cursor(cursorTheme_.get(), "left_ptr") : nullptr;
  if (!cursor || cursor->image_count == 0) return;
  wl_cursor_image* image = cursor->images[0];
  if (!cursorSurface_) cursorSurface_.reset(wl_compositor_create_surface(compositor_.get()));
  wl_surface* s = cursorSurface_.get();
  wl_surface_set_buffer_scale(s, scale);
  wl_surface_attach(s, wl_cursor_image_get_buffer(image), 0, 0);
  wl_surface_damage_buffer(s, 0, 0, static_cast<std::int32_t>(image->width),
                           static_cast<std::int32_t>(image->height));
  wl_surface_commit(s);
  wl_pointer_set_cursor(pointer_.get(), enterSerial_, s,
                        static_cast<std::int32_t>(image->hotspot_x) / scale,
                        static_cast<std::int32_t>(image->hotspot_y) / scale);
}

void WaylandBackend::Keymap(std::uint32_t format, int fd, std::uint32_t size) {
  FileDescriptor owned(fd);
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) return;
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  if (text == MAP_FAILED) return;
  keys_.reset();
  keymap_.reset(xkb_keymap_new_from_string(xkb_.get(), static_cast<const char*>(text),
                                           XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS));
  munmap(text, size);
  if (keymap_) keys_.reset(xkb_state_new(keymap_.get()));
}

void WaylandBackend::KeyModifiers(std::uint32_t depressed, std::uint32_t latched,
                                  std::uint32_t locked, std::uint32_t group) {
  if (keys_) xkb_state_update_mask(keys_.get(), depressed, latched, locked, 0, 0, group);
}

void WaylandBackend::Key(std::uint32_t key, std::uint32_t state) {
  if (!keys_) return;
  using N = InputEvent::KeyName;
  InputEvent k{InputEvent::Kind::Key};
  k.down = state == WL_KEYBOARD_KEY_STATE_PRESSED;
  // A and D by their place on the keyboard, whatever its layout.
  if (key == KEY_A || key == KEY_D) {
    k.key = key == KEY_A ? N::Left : N::Right;
    Queue(k);
    return;
  }
  // Evdev codes are the keymap's less 8.
  switch (xkb_state_key_get_one_sym(keys_.get(), key + 8)) {
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
      k.key = N::Enter;
      break;
    case XKB_KEY_Escape:
      k.key = N::Escape;
      break;
    case XKB_KEY_F4:
      if (xkb_state_mod_name_is_active(keys_.get(), XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) <=
          0) {
        return;
      }
      k.key = N::AltF4;
      break;
    case XKB_KEY_Left:
    case XKB_KEY_KP_Left:
      k.key = N::Left;
      break;
    case XKB_KEY_Right:
    case XKB_KEY_KP_Right:
      k.key = N::Right;
      break;
    case XKB_KEY_Up:
    case XKB_KEY_KP_Up:
      k.key = N::Up;
      break;
    case XKB_KEY_Down:
    case XKB_KEY_KP_Down:
      k.key = N::Down;
      break;
    case XKB_KEY_Tab:
      k.key = N::Tab;
      break;
    case XKB_KEY_ISO_Left_Tab:
      k.key = N::BackTab;
      break;
    case XKB_KEY_space:
      k.key = N::Space;
      break;
    default:
      return;
  }
  Queue(k);
}

void WaylandBackend::KeyboardLeft() {
  // Controllers speak to the window that has the keyboard's focus.
  if (pads_) pads_->SetFocused(false, queue_);
  // Keys held when the focus went elsewhere are let go of, or the ball would run on.
  for (auto key : {InputEvent::KeyName::Left, InputEvent::KeyName::Right}) {
    InputEvent k{InputEvent::Kind::Key};
    k.key = key;
    k.down = false;
    Queue(k);
  }
}

void WaylandBackend::Check() {
  if (wl_display_get_error(display_.get()) != 0) {
    throw Exception("The connection to the Wayland compositor was lost");
  }
}

void WaylandBackend::Pump(std::int64_t micros) {
  wl_display* d = display_.get();
  if (touched_) {
    // What was read during a request's reply is dispatched, and what was asked is sent.
    while (wl_display_prepare_read(d) != 0) wl_display_dispatch_pending(d);
    wl_display_flush(d);
    wl_display_cancel_read(d);
    Check();
    touched_ = false;
    // What was already read may be what the caller waits for.
    if (!queue_.empty()) return;
  }
  // A commit brings two answers at two moments: the old buffer back at once, the frame
  // callback at the compositor's next repaint. Neither matters before there is something new
  // to show, so while a timer is due soon the loop sleeps through them and reads them, with any
  // input, in the timer's wake: one wake a frame fewer. A wake that only the time caused, with
  // nothing of the compositor's to read, touches no library.
  const bool later =
      frameCallback_ && pending_.Empty() && micros >= 0 && micros <= kAnswersMayWaitMicros;
  std::array<pollfd, 3> fds{{{displayFd_, later ? short{0} : short{POLLIN}, 0},
                             {signals_.Get(), POLLIN, 0},
                             {devices_.Fd(), POLLIN, 0}}};
  const std::int64_t wait = Gamepads::WaitLimit(micros, pads_ && pads_->Active());
  const timespec timeout{static_cast<time_t>(wait / 1000000),
                         static_cast<long>(wait % 1000000) * 1000};
  const int ready =
      ppoll(fds.data(), devices_.Fd() >= 0 ? 3 : 2, wait < 0 ? nullptr : &timeout, nullptr);
  if (later || (ready > 0 && fds[0].revents != 0)) {
    // Reading what has not come is no error: the read finds nothing and returns.
    while (wl_display_prepare_read(d) != 0) wl_display_dispatch_pending(d);
    wl_display_read_events(d);
    wl_display_dispatch_pending(d);
    touched_ = true;
  }
  if (ready > 0 && fds[1].revents != 0) {
    signalfd_siginfo info;
    while (read(signals_.Get(), &info, sizeof info) == sizeof info) {
    }
    Queue({InputEvent::Kind::CloseRequest});
  }
  if (ready > 0 && fds[2].revents != 0 && devices_.Changed()) {
    devicesUntil_ = Now() + DeviceWatch::kSettleMillis;
  }
  // Game controllers are read while one is open or a device has just come or gone: without
  // one no wake is added and nothing is done.
  if (pads_ && (pads_->Active() || Now() < devicesUntil_)) ReadPads();
}

void WaylandBackend::ReadPads() {
  SDL_PumpEvents();
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
    pads_->Translate(e, queue_);
  }
}

std::optional<InputEvent> WaylandBackend::WaitEvent(std::optional<std::uint64_t> deadline) {
  for (;;) {
    if (!queue_.empty()) {
      const InputEvent e = queue_.front();
      queue_.pop_front();
      return e;
    }
    const std::uint64_t now = Now();
    if (deadline && *deadline <= now) {
      // Asked between the timers of one instant: the connection is looked at once a
      // millisecond, not for every timer.
      if (now == pumpedAt_) return std::nullopt;
      Pump(0);
      pumpedAt_ = now;
      continue;
    }
    // Sleep to the very microsecond the next timer is due; read only what has come.
    Pump(deadline
             ? static_cast<std::int64_t>(*deadline * 1000 - std::min(Micros(), *deadline * 1000))
             : -1);
    pumpedAt_ = Now();
    if (queue_.empty() && deadline && *deadline <= pumpedAt_) return std::nullopt;
  }
}

}  // namespace

std::unique_ptr<Backend> CreateWaylandBackend(const WindowOptions& options) {
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return nullptr;
  return std::make_unique<WaylandBackend>(display, options);
}

}  // namespace platform
