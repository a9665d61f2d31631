// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

/* ref-hello: the start-up reference. A minimal SDL2 program the usual way: a full-screen
 * window, a renderer, one SDL2_ttf text in the middle of the screen, then it waits for quit.
 *
 *   ref-hello FONT.ttf */

#include <SDL.h>
#include <SDL_ttf.h>
#include <stdio.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: ref-hello FONT.ttf\n");
    return 2;
  }
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
    fprintf(stderr, "ref-hello: %s\n", SDL_GetError());
    return 1;
  }
  /* The desktop's size, as the game asks: without a window manager (Xvfb) full-screen
   * alone would leave the window at the size asked for. */
  SDL_DisplayMode mode;
  if (SDL_GetDesktopDisplayMode(0, &mode) != 0) mode.w = 800, mode.h = 600;
  SDL_Window* window =
      SDL_CreateWindow("ref-hello", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, mode.w,
                       mode.h, SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : NULL;
  TTF_Font* font = TTF_OpenFont(argv[1], 48);
  if (!renderer || !font) {
    fprintf(stderr, "ref-hello: %s\n", SDL_GetError());
    return 1;
  }
  const SDL_Color white = {255, 255, 255, 255};
  SDL_Surface* text = TTF_RenderUTF8_Blended(font, "Шароброс", white);
  SDL_Texture* texture = text ? SDL_CreateTextureFromSurface(renderer, text) : NULL;
  if (!texture) {
    fprintf(stderr, "ref-hello: %s\n", SDL_GetError());
    return 1;
  }
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer, &w, &h);
  const SDL_Rect where = {(w - text->w) / 2, (h - text->h) / 2, text->w, text->h};
  SDL_Event e;
  int running = 1;
  while (running) {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, NULL, &where);
    SDL_RenderPresent(renderer);
    /* Draw again only when the window needs it. */
    while (running && SDL_WaitEvent(&e)) {
      if (e.type == SDL_QUIT) running = 0;
      if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_EXPOSED) break;
    }
  }
  SDL_DestroyTexture(texture);
  SDL_FreeSurface(text);
  TTF_CloseFont(font);
  SDL_DestroyRenderer(renderer);
  SDL_DestroyWindow(window);
  TTF_Quit();
  SDL_Quit();
  return 0;
}
