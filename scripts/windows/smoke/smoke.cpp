// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Links every Windows library and uses each a little; the versions go to stdout.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <SDL_ttf.h>
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <pixman.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "JpegWriter.h"

namespace {

// Prints the library versions, then runs one small test per library or pair of libraries, each
// checking a result that shows real work was done, such as inked pixels or a decoded size. The
// tests share only the font path, taken from the SMOKE_FONT environment variable; each starts and
// shuts down the libraries it needs, so they can run alone or in any order. The versions come
// first and so are printed even when a test fails.
std::string font_path() {
  const char* f = std::getenv("SMOKE_FONT");
  return f ? f : "";
}

TEST(Smoke, CairoDrawsTextWithFreeType) {
  FT_Library ft;
  ASSERT_EQ(FT_Init_FreeType(&ft), 0);
  FT_Face face;
  ASSERT_EQ(FT_New_Face(ft, font_path().c_str(), 0, &face), 0) << font_path();
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 200, 60);
  cairo_t* cr = cairo_create(s);
  cairo_font_face_t* cf = cairo_ft_font_face_create_for_ft_face(face, 0);
  cairo_set_font_face(cr, cf);
  cairo_set_font_size(cr, 30);
  cairo_text_extents_t ext;
  cairo_text_extents(cr, "Шар", &ext);
  EXPECT_GT(ext.width, 20);
  cairo_move_to(cr, 10, 40);
  cairo_show_text(cr, "Шар");
  // Clear of the text, which starts at x = 10, so the square adds exactly 20 * 20 = 400 inked
  // pixels; the check below asks for more than 50 others, which must come from the letters.
  cairo_rectangle(cr, 150, 10, 20, 20);
  cairo_fill(cr);
  // Cairo may hold back drawing; the pixels are only to be read directly after a flush.
  cairo_surface_flush(s);
  const unsigned char* d = cairo_image_surface_get_data(s);
  int inked = 0;
  // A row of 200 four-byte pixels has no padding, so the image can be walked as one run. Byte 3 is
  // alpha on a little-endian machine, and a new surface is fully transparent.
  for (int i = 0; i < 200 * 60 * 4; i += 4) inked += d[i + 3] != 0;
  EXPECT_GT(inked, 400 + 50);
  EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS);
  cairo_destroy(cr);
  cairo_surface_destroy(s);
  cairo_font_face_destroy(cf);
  FT_Done_Face(face);
  FT_Done_FreeType(ft);
}

TEST(Smoke, PixmanScales) {
  std::vector<uint32_t> src(4 * 4, 0xff0000ffu), dst(8 * 8, 0);
  // The last argument is the stride in bytes: 4 pixels * 4 here, 8 * 4 for the target. Pixman
  // works in the vectors' own memory, so they must outlive the images.
  pixman_image_t* a = pixman_image_create_bits(PIXMAN_a8r8g8b8, 4, 4, src.data(), 16);
  pixman_image_t* b = pixman_image_create_bits(PIXMAN_a8r8g8b8, 8, 8, dst.data(), 32);
  pixman_transform_t t;
  // The transform maps target to source, so 0.5 enlarges twofold: the centre of the last target
  // pixel, 7.5, falls at 3.75, inside the last source pixel.
  pixman_transform_init_scale(&t, pixman_double_to_fixed(0.5), pixman_double_to_fixed(0.5));
  pixman_image_set_transform(a, &t);
  pixman_image_composite32(PIXMAN_OP_SRC, a, nullptr, b, 0, 0, 0, 0, 0, 0, 8, 8);
  EXPECT_EQ(dst[63], 0xff0000ffu);
  pixman_image_unref(a);
  pixman_image_unref(b);
}

// A 16x16 grey JPEG from our tests' writer, read back through SDL_image; then PNG both ways.
TEST(Smoke, ImagesRoundTrip) {
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS), 0) << SDL_GetError();
  const std::string jpeg = testing_support::EncodeJpeg(
      16, 16, JCS_GRAYSCALE, 90, [](int, unsigned char* row) { std::fill_n(row, 16, 128); });
  // The closing 1 hands the stream to SDL_image to close; the bytes stay in `jpeg`.
  SDL_Surface* j = IMG_Load_RW(SDL_RWFromConstMem(jpeg.data(), int(jpeg.size())), 1);
  ASSERT_NE(j, nullptr) << IMG_GetError();
  EXPECT_EQ(j->w, 16);
  // Written to the working directory, which must be writable; the file stays there after the test.
  ASSERT_EQ(IMG_SavePNG(j, "smoke.png"), 0) << IMG_GetError();
  SDL_FreeSurface(j);
  SDL_Surface* p = IMG_Load("smoke.png");
  ASSERT_NE(p, nullptr) << IMG_GetError();
  EXPECT_EQ(p->h, 16);
  SDL_FreeSurface(p);
  SDL_Quit();
}

TEST(Smoke, MixerPlaysAWav) {
  ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
  ASSERT_EQ(Mix_OpenAudio(22050, AUDIO_S16SYS, 1, 512), 0) << Mix_GetError();
  // A RIFF WAVE header and 100 silent 8-bit samples.
  std::vector<unsigned char> wav = {'R', 'I', 'F',  'F',  136, 0,   0,    0,    'W', 'A', 'V',
                                    'E', 'f', 'm',  't',  ' ', 16,  0,    0,    0,   1,   0,
                                    1,   0,   0x22, 0x56, 0,   0,   0x22, 0x56, 0,   0,   1,
                                    0,   8,   0,    'd',  'a', 't', 'a',  100,  0,   0,   0};
  // Unsigned 8-bit samples are centred on 128, so that value, not 0, is silence.
  wav.resize(wav.size() + 100, 128);
  // Loading converts the samples to the device's format, so the audio must already be open.
  Mix_Chunk* chunk = Mix_LoadWAV_RW(SDL_RWFromConstMem(wav.data(), int(wav.size())), 1);
  ASSERT_NE(chunk, nullptr) << Mix_GetError();
  // -1 asks for a free channel. The result is its number, which may be 0; failure is -1.
  EXPECT_GE(Mix_PlayChannel(-1, chunk, 0), 0) << Mix_GetError();
  // Stops playback before the chunk's memory is freed.
  Mix_HaltChannel(-1);
  Mix_FreeChunk(chunk);
  Mix_CloseAudio();
  SDL_Quit();
}

TEST(Smoke, TtfRendersUtf8) {
  ASSERT_EQ(TTF_Init(), 0);
  TTF_Font* f = TTF_OpenFont(font_path().c_str(), 24);
  ASSERT_NE(f, nullptr) << TTF_GetError();
  // Rendering makes a surface in memory, so TTF_Init is enough and SDL_Init is not needed.
  SDL_Surface* s = TTF_RenderUTF8_Blended(f, "Шароброс", SDL_Color{0, 0, 0, 255});
  ASSERT_NE(s, nullptr) << TTF_GetError();
  EXPECT_GT(s->w, 50);
  SDL_FreeSurface(s);
  TTF_CloseFont(f);
  TTF_Quit();
}

TEST(Smoke, GmockMatches) { EXPECT_THAT(std::string("pixman"), testing::StartsWith("pix")); }

}  // namespace

int main(int argc, char** argv) {
  SDL_version v;
  SDL_GetVersion(&v);
  const SDL_version* t = TTF_Linked_Version();
  const SDL_version* m = Mix_Linked_Version();
  const SDL_version* i = IMG_Linked_Version();
  FT_Library ft;
  FT_Int a, b, c;
  // FreeType tells its version only through an open library handle.
  FT_Init_FreeType(&ft);
  FT_Library_Version(ft, &a, &b, &c);
  FT_Done_FreeType(ft);
  std::printf("SDL2 %d.%d.%d, SDL2_ttf %d.%d.%d, SDL2_mixer %d.%d.%d, SDL2_image %d.%d.%d\n",
              v.major, v.minor, v.patch, t->major, t->minor, t->patch, m->major, m->minor, m->patch,
              i->major, i->minor, i->patch);
  // JPEG_LIB_VERSION is a macro from the header compiled against; the other libraries are asked at
  // run time.
  std::printf("cairo %s, pixman %s, freetype %d.%d.%d, libpng %s, zlib %s, libjpeg %d\n",
              cairo_version_string(), pixman_version_string(), a, b, c, png_get_libpng_ver(nullptr),
              zlibVersion(), JPEG_LIB_VERSION);
  // Sets up GoogleTest as well, and takes the flags it knows out of argv.
  testing::InitGoogleMock(&argc, argv);
  return RUN_ALL_TESTS();
}
