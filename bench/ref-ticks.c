// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

/* ref-ticks: the idle reference. The least a program can do that keeps an open X connection
 * and the idle game's timers: it sleeps on the connection until the next of a 25 ms and a
 * 1 s timer is due, 41 wakes a second, and does nothing in them. The idle menu's cost beside
 * it is what the game adds to the wakes themselves.
 *
 *   ref-ticks */

#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <poll.h>
#include <stdint.h>
#include <stdio.h>
#include <time.h>

static int64_t now_us(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (int64_t)t.tv_sec * 1000000 + t.tv_nsec / 1000;
}

int main(void) {
  Display* display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "ref-ticks: no X display\n");
    return 1;
  }
  const int64_t start = now_us();
  int64_t tick = start + 25000, second = start + 1000000;
  for (;;) {
    const int64_t due = tick < second ? tick : second, wait = due - now_us();
    struct pollfd p = {ConnectionNumber(display), POLLIN, 0};
    const struct timespec timeout = {wait > 0 ? wait / 1000000 : 0,
                                     wait > 0 ? (wait % 1000000) * 1000 : 0};
    if (ppoll(&p, 1, &timeout, NULL) > 0) {
      while (XPending(display)) {
        XEvent e;
        XNextEvent(display, &e);
      }
    }
    const int64_t t = now_us();
    while (tick <= t) tick += 25000;
    while (second <= t) second += 1000000;
  }
}
