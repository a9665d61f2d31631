// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

/* first-frame: how long until a rectangle of the X screen stops being black.
 *
 *   first-frame [--timeout S] X Y W H -- PROGRAM [ARGS...]
 *       starts PROGRAM, prints the milliseconds from its start to the first non-black pixel
 *       in the rectangle, then ends it (SIGTERM) and reaps it.
 *   first-frame [--timeout S] X Y W H
 *       only waits for the rectangle, and prints the milliseconds it waited.
 *
 * Polls the root window with XGetImage every 2 ms, so the figure is what a person would see,
 * whatever the program draws with. Exit status 1 on a time-out, 2 on bad arguments. */

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double NowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

static int AnyLit(Display* d, Window root, int x, int y, unsigned w, unsigned h) {
  XImage* img = XGetImage(d, root, x, y, w, h, AllPlanes, ZPixmap);
  int lit = 0;
  if (!img) return 0;
  for (unsigned j = 0; j < h && !lit; ++j) {
    for (unsigned i = 0; i < w; ++i) {
      if (XGetPixel(img, (int)i, (int)j) & 0xFFFFFF) {
        lit = 1;
        break;
      }
    }
  }
  XDestroyImage(img);
  return lit;
}

int main(int argc, char** argv) {
  double timeout = 30.0;
  int a = 1;
  if (a + 1 < argc && strcmp(argv[a], "--timeout") == 0) {
    timeout = atof(argv[a + 1]);
    a += 2;
  }
  if (argc - a < 4) {
    fprintf(stderr, "usage: first-frame [--timeout S] X Y W H [-- PROGRAM ARGS...]\n");
    return 2;
  }
  const int x = atoi(argv[a]), y = atoi(argv[a + 1]);
  const int w = atoi(argv[a + 2]), h = atoi(argv[a + 3]);
  a += 4;
  char** program = NULL;
  if (a < argc && strcmp(argv[a], "--") == 0 && a + 1 < argc) program = argv + a + 1;
  if (w <= 0 || h <= 0) return 2;

  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "first-frame: no display\n");
    return 2;
  }
  const Window root = DefaultRootWindow(d);
  const double start = NowMs();
  pid_t child = 0;
  if (program) {
    child = fork();
    if (child == 0) {
      execvp(program[0], program);
      _exit(127);
    }
  }
  int status = 1;
  const struct timespec pause = {0, 2000000};
  while (NowMs() - start < timeout * 1000.0) {
    if (AnyLit(d, root, x, y, (unsigned)w, (unsigned)h)) {
      printf("%.1f\n", NowMs() - start);
      status = 0;
      break;
    }
    if (child > 0 && waitpid(child, NULL, WNOHANG) == child) {
      fprintf(stderr, "first-frame: %s ended before drawing\n", program[0]);
      child = 0;
      break;
    }
    nanosleep(&pause, NULL);
  }
  if (child > 0) {
    /* SDL turns SIGTERM into a quit request, which a program in a modal box may ignore. */
    kill(child, SIGTERM);
    const double asked = NowMs();
    while (waitpid(child, NULL, WNOHANG) == 0) {
      if (NowMs() - asked > 2000.0) {
        kill(child, SIGKILL);
        waitpid(child, NULL, 0);
        break;
      }
      nanosleep(&pause, NULL);
    }
  }
  XCloseDisplay(d);
  return status;
}
