// Hostile files and numbers through the real program: level files, pictures, sounds and record
// files that are not plain files, that claim huge sizes, or that hold numbers at the ends of
// the 32-bit range. Each ends in its box (or plays on) within seconds, with memory bounded.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/ChainFixture.h"
#include "tests/JpegWriter.h"
#include "tests/Replay.h"
#include "tests/WaveWriter.h"

namespace {

using namespace chain_fixture;
using testing_support::Replay;
using testing_support::Trace;

#if defined(__SANITIZE_ADDRESS__)
#define SHAROBROS_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SHAROBROS_ASAN 1
#endif
#endif

// What one hostile file may cost over a normal game, and how long its run may take. Under
// AddressSanitizer freed memory waits in quarantine and everything runs slower.
#ifdef SHAROBROS_ASAN
constexpr long kHeadroomKb = 400 * 1024;
constexpr double kSeconds = 30;
#else
constexpr long kHeadroomKb = 80 * 1024;
constexpr double kSeconds = 10;
#endif

const std::string kStartGame = std::string(kGreeting) + kNewGame + "wait 200\n";
// The fixture level's hooligan stands where a ball thrown from 730 hits it.
const std::string kHit =
    std::string(kGreeting) + kNewGame + "wait 100\n" + kThrowAtFixture + "wait 1000\nstate\n";
const std::string kBest = std::string(kGreeting) + kBestResult;

using wave_writer::Put;
using wave_writer::Wave;

// A 24-bit bitmap whose header claims sides its few bytes of pixels cannot back.
std::string ClaimingBitmap(std::uint32_t width, std::uint32_t height) {
  std::string out = "BM";
  Put(out, 14 + 40 + 64, 4);
  Put(out, 0, 4);
  Put(out, 14 + 40, 4);
  Put(out, 40, 4);
  Put(out, width, 4);
  Put(out, height, 4);
  Put(out, 1, 2);
  Put(out, 24, 2);
  out += std::string(24, '\0');
  return out + std::string(64, '\x7F');
}

std::string SmallJpeg(bool progressive = false) {
  return testing_support::EncodeJpeg(
      64, 64, JCS_RGB, 90, [](int y, unsigned char* row) { std::fill_n(row, 64 * 3, y * 4); },
      progressive);
}

void Fifo(const Replay& r, const std::string& name) {
  ASSERT_EQ(::mkfifo((r / name).c_str(), 0644), 0);
}

void Sparse(Replay& r, const std::string& name, std::uintmax_t size) {
  r.Write(name, "");
  std::filesystem::resize_file(r / name, size);
}

// A level whose background is `picture`, and the sound replaced by whatever `make` leaves.
void LevelWith(Replay& r, const std::string& picture = "img/dramt.jpg") {
  r.UseGameData();
  r.Write("dramt.lvl", Level(kTitles[4], picture));
}

struct HostileCase {
  const char* name;
  std::function<void(Replay&)> make;
  const std::string* script;
  // The box the run must show, "@" standing for the run's folder; empty for none.
  std::string box;
};

const std::string kHostilePicture = "img/hostile.jpg";
const std::string kHostileBitmap = "img/hostile.bmp";
const std::string kSound = "snd/popal.wav";

std::string CannotOpen(const std::string& name, const char* why) {
  return "box fault Cannot open file \"@/" + name + "\". " + why + ".";
}

const std::vector<HostileCase>& Cases() {
  static const std::vector<HostileCase> cases = {
      // Pictures named by a level.
      {"picture is a folder",
       [](Replay& r) {
         LevelWith(r, kHostilePicture);
         std::filesystem::create_directory(r / kHostilePicture);
       },
       &kStartGame, CannotOpen(kHostilePicture, "Is a directory")},
      {"picture is a FIFO",
       [](Replay& r) {
         LevelWith(r, kHostilePicture);
         Fifo(r, kHostilePicture);
       },
       &kStartGame, CannotOpen(kHostilePicture, "No such device or address")},
      {"picture links to a FIFO",
       [](Replay& r) {
         LevelWith(r, kHostilePicture);
         Fifo(r, "img/fifo");
         std::filesystem::create_symlink("fifo", r / kHostilePicture);
       },
       &kStartGame, CannotOpen(kHostilePicture, "No such device or address")},
      {"picture links to a device",
       [](Replay& r) {
         LevelWith(r, kHostilePicture);
         std::filesystem::create_symlink("/dev/zero", r / kHostilePicture);
       },
       &kStartGame, CannotOpen(kHostilePicture, "No such device or address")},
      {"picture over the size limit",
       [](Replay& r) {
         LevelWith(r, kHostilePicture);
         Sparse(r, kHostilePicture, 20 * 1024 * 1024 + 1);
       },
       &kStartGame, CannotOpen(kHostilePicture, "File too large")},
      {"JPEG too large even at 1/8",
       [](Replay& r) {
         LevelWith(r, kHostilePicture);
         r.Write(kHostilePicture, testing_support::WithSize(SmallJpeg(), 65500, 65500));
       },
       &kStartGame, "box fault JPEG error #41."},
      {"progressive JPEG beyond the working memory",
       [](Replay& r) {
         LevelWith(r, kHostilePicture);
         r.Write(kHostilePicture, testing_support::WithSize(SmallJpeg(true), 16000, 16000));
       },
       &kStartGame, "box fault JPEG error #49."},
      {"JPEG claiming 16000 x 16000 decodes small",
       [](Replay& r) {
         LevelWith(r, kHostilePicture);
         r.Write(kHostilePicture, testing_support::WithSize(SmallJpeg(), 16000, 16000));
       },
       &kStartGame, ""},
      {"bitmap claiming pixels it lacks",
       [](Replay& r) {
         LevelWith(r, kHostileBitmap);
         r.Write(kHostileBitmap, ClaimingBitmap(2000, 2000));
       },
       &kStartGame, "box fault Bitmap image is not valid."},
      // Level files.
      {"level is a folder",
       [](Replay& r) {
         r.UseGameData();
         std::filesystem::create_directory(r / "dramt.lvl");
       },
       &kStartGame, "box fault I/O error 21."},
      {"level is a FIFO",
       [](Replay& r) {
         r.UseGameData();
         Fifo(r, "dramt.lvl");
       },
       &kStartGame, "box fault I/O error 6."},
      {"level over the size limit",
       [](Replay& r) {
         r.UseGameData();
         Sparse(r, "dramt.lvl", 4 * 1024 * 1024 + 1);
       },
       &kStartGame, "box fault I/O error 27."},
      // The hit sound.
      {"sound is a FIFO",
       [](Replay& r) {
         LevelWith(r);
         std::filesystem::remove(r / kSound);
         Fifo(r, kSound);
       },
       &kHit, "box fault No such device or address."},
      {"sound is a folder",
       [](Replay& r) {
         LevelWith(r);
         std::filesystem::remove(r / kSound);
         std::filesystem::create_directory(r / kSound);
       },
       &kHit, "box fault Is a directory."},
      {"sound at 1 Hz would convert to gigabytes",
       [](Replay& r) {
         LevelWith(r);
         r.Write(kSound, Wave(1, 1, 8, 65536, 65536));
       },
       &kHit, "box fault File too large."},
      {"sound claiming 4 GB plays what it holds",
       [](Replay& r) {
         LevelWith(r);
         r.Write(kSound, Wave(44100, 2, 16, 0xFFFFFFF0u, 4000));
       },
       &kHit, "box information ПОПАЛ!!!"},
      {"sound that is not a WAVE",
       [](Replay& r) {
         LevelWith(r);
         r.Write(kSound, "OggS" + std::string(4000, '\x01'));
       },
       &kHit, "box fault Unrecognized audio format."},
      // The record file, read by the best-result command.
      {"record is a FIFO",
       [](Replay& r) {
         r.UseGameData();
         Fifo(r, "kvor.dat");
       },
       &kBest, "box fault I/O error 6."},
  };
  return cases;
}

std::string Replaced(std::string text, const std::string& folder) {
  for (auto at = text.find('@'); at != std::string::npos; at = text.find('@', at + 1)) {
    text.replace(at, 1, folder);
  }
  return text;
}

// The peak of a normal game up to a hit with its sound: what the cases are held against.
long NormalPeakKb() {
  static const long peak = [] {
    Replay r;
    LevelWith(r);
    const Trace t = r.Run(kHit);
    EXPECT_EQ(t.Count("box information ПОПАЛ!!!"), 1) << t.text;
    return t.peakRssKb;
  }();
  return peak;
}

TEST(Hostile, FilesEndInTheirBoxWithMemoryBounded) {
  const long normal = NormalPeakKb();
  ASSERT_GT(normal, 0);
  for (const auto& c : Cases()) {
    SCOPED_TRACE(c.name);
    Replay r;
    c.make(r);
    const Trace t = r.Run(*c.script, "", 2 * kSeconds);
    ASSERT_FALSE(t.timedOut) << t.text;
    EXPECT_EQ(t.status, 0) << t.text;
    EXPECT_EQ(t.Events().back(), "end") << t.text;
    EXPECT_LT(t.seconds, kSeconds);
    EXPECT_LE(t.peakRssKb, normal + kHeadroomKb) << "normal game: " << normal << " KB";
    std::printf("%-45s %6ld KB %5.2f s\n", c.name, t.peakRssKb, t.seconds);
    const std::vector<std::string> boxes = Boxes(t);
    if (c.box.empty()) {
      EXPECT_TRUE(boxes.empty()) << t.text;
    } else {
      ASSERT_FALSE(boxes.empty()) << t.text;
      EXPECT_EQ(boxes.front(), Replaced(c.box, r.Dir().Path().string())) << t.text;
    }
  }
}

// Numbers at the ends of the 32-bit range: the rules add and subtract them as the game's
// 32-bit integers always did, wrapping, so a hooligan far outside the screen walks, turns or
// is lost by the same rules as any other. Hooligan 1 stands still in view unless a case moves
// it; hooligan 3 is out of play.
struct ExtremeCase {
  const char* name;
  const char* fr1Y;
  const char* fr2Y;
  const char* frCount;
  const char* fr1X;
  const char* fr2X;
  int wait;
  const char* fr1;  // the sprites after the wait
  const char* fr2;
  int lossAt;  // the loss box's time, or -1 for none
};

void ExpectExtremes(const std::vector<ExtremeCase>& cases) {
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Replay r;
    r.UseGameData();
    r.Write("dramt.lvl",
            testing_support::Cp1251(std::string(kTitles[4]) + "\r\nimg/dramt.jpg\r\n" + c.fr1Y +
                                    "\r\n" + c.fr2Y + "\r\n700\r\n" + c.frCount + "\r\n" + c.fr1X +
                                    "\r\n" + c.fr2X + "\r\n780\r\n"));
    const Trace t =
        r.Run(std::string(kGreeting) + kNewGame + "wait " + std::to_string(c.wait) + "\nstate\n");
    ASSERT_EQ(t.status, 0) << t.text;
    ASSERT_EQ(t.Events().back(), "end") << t.text;
    const auto states = t.States();
    ASSERT_EQ(states.size(), 1u) << t.text;
    EXPECT_EQ(states[0].Get("fr1"), c.fr1);
    EXPECT_EQ(states[0].Get("fr2"), c.fr2);
    const std::string loss =
        "box error Он ушел! Хулиганы загадили " + std::string(kTitles[4]) + "!!! Ты опоздал!";
    EXPECT_EQ(t.Count(loss), c.lossAt < 0 ? 0 : 1) << t.text;
    if (c.lossAt >= 0) {
      EXPECT_TRUE(t.Has(std::to_string(c.lossAt) + " " + loss)) << t.text;
    }
  }
}

constexpr const char* kMax = "2147483647";
constexpr const char* kMin = "-2147483648";
constexpr const char* kStill = "766,416,43,84,visible";

TEST(Hostile, HiddenHooligansAtTheEndsOfThe32BitRange) {
  ExpectExtremes({
      // Its right edge wraps below the turning line: a step right wraps it far left, lost.
      {"left at the top", "500", "700", "1", "770", kMax, 200, kStill,
       "-2147483633,616,43,84,hidden", 25},
      {"left at the bottom", "500", "700", "1", "770", kMin, 200, kStill,
       "-2147483632,616,43,84,hidden", 25},
      // 21 steps right to the top of the range, and the 22nd wraps it.
      {"right edge wraps as it walks", "500", "700", "1", "770", "2147483605", 600, kStill,
       "-2147483643,616,43,84,hidden", 550},
      // Right edge exactly at the top: it turns, steps back and stands.
      {"turns at the top and stands", "500", "700", "1", "770", "2147483604", 500, kStill,
       "2147483600,616,43,84,hidden", -1},
      {"baseline at the bottom", "500", kMin, "1", "770", "780", 500, kStill,
       "776,2147483564,43,84,hidden", -1},
      {"baseline at the top", "500", kMax, "1", "770", "780", 500, kStill,
       "776,2147483563,43,84,hidden", -1},
      {"count at the bottom keeps the window's hooligans", "500", "700", kMin, "770", "780", 200,
       "766,416,43,84,hidden", "776,616,43,84,hidden", -1},
  });
}

// Shown on screen, such a hooligan reaches the drawing code too, which clips its rectangle
// in 64 bits before anything is drawn.
TEST(Hostile, ShownHooligansAtTheEndsOfThe32BitRange) {
  ExpectExtremes({
      {"left at the top", "500", "700", "1", kMax, "780", 200, "-2147483633,416,43,84,visible",
       "776,616,43,84,hidden", 25},
      {"left at the bottom", "500", "700", "1", kMin, "780", 200, "-2147483632,416,43,84,visible",
       "776,616,43,84,hidden", 25},
      {"baseline at the bottom", kMin, "700", "1", "770", "780", 500,
       "766,2147483564,43,84,visible", "776,616,43,84,hidden", -1},
      {"baseline at the top", kMax, "700", "1", "770", "780", 500, "766,2147483563,43,84,visible",
       "776,616,43,84,hidden", -1},
  });
}

}  // namespace
