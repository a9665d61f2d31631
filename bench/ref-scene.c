// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

/* ref-scene: the play-CPU reference. The game's play scene drawn the usual way with an
 * SDL_Renderer: the background texture stretched over the whole full-screen window (an
 * 800 x 600 logical size), three walking hooligans and the ball as textures, the score and
 * the clock as SDL2_ttf texts (the clock's made again each second), and a present every
 * 25 ms, whether anything changed or not.
 *
 *   ref-scene BACKGROUND.jpg HOOLIGAN.bmp BALL.jpg FONT.ttf [SECONDS]
 *
 * Runs SECONDS (default: until quit) and prints the renderer's name to standard error. */

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <stdio.h>
#include <stdlib.h>

static SDL_Texture* Text(SDL_Renderer* r, TTF_Font* font, const char* s, SDL_Rect* box) {
  const SDL_Color black = {0, 0, 0, 255};
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, s, black);
  if (!surface) return NULL;
  SDL_Texture* t = SDL_CreateTextureFromSurface(r, surface);
  box->w = surface->w;
  box->h = surface->h;
  SDL_FreeSurface(surface);
  return t;
}

static int Fail(const char* what) {
  fprintf(stderr, "ref-scene: %s: %s\n", what, SDL_GetError());
  return 1;
}

int main(int argc, char** argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: ref-scene BACKGROUND.jpg HOOLIGAN.bmp BALL.jpg FONT.ttf [SECONDS]\n");
    return 2;
  }
  const Uint64 seconds = argc > 5 ? (Uint64)atoi(argv[5]) : 0;
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) return Fail("init");
  IMG_Init(IMG_INIT_JPG);
  /* The desktop's size, as the game asks: without a window manager (Xvfb) full-screen
   * alone would leave the window at the size asked for. */
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) mode.w = 800, mode.h = 600;
  SDL_Window* window =
      SDL_CreateWindow("ref-scene", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, mode.w,
                       mode.h, SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
  if (!window) return Fail("window");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
  SDL_Renderer* r = SDL_CreateRenderer(window, -1, 0);
  if (!r) return Fail("renderer");
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(r, &info) == 0) fprintf(stderr, "renderer %s\n", info.name);
  SDL_RenderSetLogicalSize(r, 800, 600);

  SDL_Texture* background = IMG_LoadTexture(r, argv[1]);
  SDL_Surface* hooliganSurface = SDL_LoadBMP(argv[2]);
  SDL_Texture* ball = IMG_LoadTexture(r, argv[3]);
  TTF_Font* font = TTF_OpenFont(argv[4], 32);
  if (!background || !hooliganSurface || !ball || !font) return Fail("loading");
  /* The bottom-left pixel is the transparent colour, as the game's bitmaps have it. */
  const Uint8* corner =
      (const Uint8*)hooliganSurface->pixels + (hooliganSurface->h - 1) * hooliganSurface->pitch;
  Uint32 key = 0;
  SDL_memcpy(&key, corner, hooliganSurface->format->BytesPerPixel);
  SDL_SetColorKey(hooliganSurface, SDL_TRUE, key);
  SDL_Texture* hooligan = SDL_CreateTextureFromSurface(r, hooliganSurface);
  if (!hooligan) return Fail("hooligan");

  SDL_Rect scoreBox = {704, 0, 0, 0}, clockBox = {407, 8, 0, 0};
  SDL_Texture* score = Text(r, font, "0", &scoreBox);
  SDL_Texture* clock = Text(r, font, "0", &clockBox);
  SDL_Rect men[3] = {{40, 426, 43, 84}, {300, 300, 43, 84}, {560, 200, 43, 84}};
  int step[3] = {2, 2, 2};
  SDL_Rect ballBox = {400, 551, 49, 49};

  const Uint64 start = SDL_GetTicks64();
  Uint64 next = start, shownSecond = 0;
  int running = 1;
  while (running) {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      if (e.type == SDL_QUIT) running = 0;
    }
    const Uint64 now = SDL_GetTicks64();
    if (seconds && now - start >= seconds * 1000) break;
    if (now < next) {
      SDL_Delay((Uint32)(next - now));
      continue;
    }
    next += 25;
    if (next < now) next = now + 25;

    for (int i = 0; i < 3; ++i) {
      men[i].x += step[i];
      if (men[i].x + men[i].w >= 800 || men[i].x <= 0) step[i] = -step[i];
    }
    ballBox.x = (int)((now / 10) % 751);
    if ((now - start) / 1000 != shownSecond) {
      char buffer[32];
      shownSecond = (now - start) / 1000;
      snprintf(buffer, sizeof buffer, "%u", (unsigned)shownSecond);
      SDL_DestroyTexture(clock);
      clock = Text(r, font, buffer, &clockBox);
    }

    SDL_RenderClear(r);
    SDL_RenderCopy(r, background, NULL, NULL);
    for (int i = 0; i < 3; ++i) SDL_RenderCopy(r, hooligan, NULL, &men[i]);
    SDL_RenderCopy(r, ball, NULL, &ballBox);
    SDL_RenderCopy(r, score, NULL, &scoreBox);
    SDL_RenderCopy(r, clock, NULL, &clockBox);
    SDL_RenderPresent(r);
  }

  SDL_DestroyTexture(clock);
  SDL_DestroyTexture(score);
  SDL_DestroyTexture(hooligan);
  SDL_FreeSurface(hooliganSurface);
  SDL_DestroyTexture(ball);
  SDL_DestroyTexture(background);
  TTF_CloseFont(font);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(window);
  IMG_Quit();
  TTF_Quit();
  SDL_Quit();
  return 0;
}
