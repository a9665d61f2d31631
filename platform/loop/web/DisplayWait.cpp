// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/loop/DisplayWait.h"

#include <SDL.h>
#include <emscripten.h>

namespace platform {
namespace {

// The page's script is JavaScript, which clang-format would take for C++.
// clang-format off

// Gives the page back to the browser until `milliseconds` have passed (never, when negative),
// or until the page wakes the game: SDL has queued an event, or the page's size has changed.
// The pointer's moves wake it no sooner than 25 ms after the first of them, and not at all when
// it is to wake by then anyway: a mouse sends sixty a second, and each wake is an Asyncify
// rewind and unwind of the game's stack and a picture drawn, where the game's own ticks draw
// forty a second. The moves wait in SDL's queue and are all read at once.
// A game controller says nothing when it is used: the page must ask. While one is open (`pads`),
// each frame the browser draws compares the controllers with what SDL last read of them
// (library.js) and wakes the game only when a button or a stick has changed, for SDL to read
// it. A page in the background draws no frames; with no controller open nothing is asked.
EM_ASYNC_JS(int, SleepUntilWoken, (double milliseconds, int pads), {
  return await new Promise(resolve => {
    const due = milliseconds >= 0 ? performance.now() + milliseconds : Infinity;
    let timer = 0;
    let moved = 0;
    let frame = 0;
    Module.sharobrosWake = woken => {
      clearTimeout(timer);
      clearTimeout(moved);
      cancelAnimationFrame(frame);
      Module.sharobrosWake = Module.sharobrosMoved = null;
      resolve(woken);
      // The game runs on now until it waits again or its main returns. A main that returns
      // after having waited is not seen to (Emscripten calls exit only for a main that returns
      // without waiting), and the page would never hear that the game ended: it is ended here,
      // as emscripten_force_exit would.
      setTimeout(() => {
        if (Asyncify.currData || ABORT) return;
        runtimeKeepaliveCounter = 0;
        try {
          exit(0);
        } catch (e) {
          if (!(e instanceof ExitStatus)) throw e;
        }
      });
    };
    Module.sharobrosMoved = () => {
      if (!moved && due - performance.now() > 25) moved = setTimeout(() => Module.sharobrosWake(1), 25);
    };
    if (milliseconds >= 0) {
      timer = setTimeout(() => Module.sharobrosWake(0), Math.ceil(milliseconds));
    }
    if (pads) {
      const look = () => {
        if (sharobrosPadsChanged()) Module.sharobrosWake(1);
        else frame = requestAnimationFrame(look);
      };
      frame = requestAnimationFrame(look);
    }
  });
});

int WakeOnEvent(void*, SDL_Event* event) {
  if (event->type == SDL_MOUSEMOTION || event->type == SDL_FINGERMOTION) {
    EM_ASM({ if (Module.sharobrosMoved) Module.sharobrosMoved(); });
  } else {
    EM_ASM({ if (Module.sharobrosWake) Module.sharobrosWake(1); });
  }
  return 0;
}

// The canvas's size in the device's pixels, as the page lays it out now.
int PageWidth() { return EM_ASM_INT({ return Math.round(innerWidth * devicePixelRatio); }); }
int PageHeight() { return EM_ASM_INT({ return Math.round(innerHeight * devicePixelRatio); }); }

// clang-format on

}  // namespace

// The browser runs the page's events only while the game gives it back control: every wait is
// a sleep the page's events (through SDL's queue) or a resize cut short. SDL's own wait would
// poll once a millisecond. The watch ends with SDL_Quit, which clears SDL's watches.
DisplayWait::DisplayWait(SDL_Window* window, int) : display_(window), fd_(0) {
  // SDL would also sleep after each picture it hands to the canvas; the page shows it when the
  // game next waits anyway.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
  SDL_AddEventWatch(WakeOnEvent, nullptr);
  // clang-format off
  EM_ASM({
    addEventListener('resize', () => { if (Module.sharobrosWake) Module.sharobrosWake(1); });
  });
  // clang-format on
}

DisplayWait::Woken DisplayWait::Wait(std::int64_t microseconds) {
  // The window is the canvas at the device's pixels, so the picture stays sharp on a screen
  // whose pixels are finer than the page's.
  auto* window = static_cast<SDL_Window*>(display_);
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window, &width, &height);
  const int pageWidth = PageWidth();
  const int pageHeight = PageHeight();
  if (width != pageWidth || height != pageHeight) {
    SDL_SetWindowSize(window, pageWidth, pageHeight);
    SDL_GetWindowSize(window, &width, &height);
    if (width == pageWidth && height == pageHeight) return {true, false};
    // A window SDL holds full screen keeps its size until SDL hears that the page has left
    // full screen, and the page tells that only while the game waits: the game waits as it
    // would, and the size is taken at the next wake.
  }
  const double milliseconds = microseconds < 0 ? -1.0 : static_cast<double>(microseconds) / 1000.0;
  return {SleepUntilWoken(milliseconds, padsOpen_ ? 1 : 0) != 0, false};
}

}  // namespace platform
