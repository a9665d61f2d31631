// The best time: kept in kvor.dat by a win, shown by the menu's best-result command.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tests/ChainFixture.h"
#include "tests/Replay.h"

namespace {

using namespace chain_fixture;
using testing_support::ReadBytes;
using testing_support::Replay;
using testing_support::Trace;

std::string Best(int seconds) {
  return "box information Лучший рекорд времени: " + std::to_string(seconds) + " секунд!!!";
}
const std::string kNotFound = "box fault File not found.";
const std::string kBadNumber = "box fault Invalid numeric input.";

// Runs the script with regular files unable to grow, as on a full disk: the program can
// still create a file but writes to it fail (EFBIG, I/O error 27). This works as root too.
// The trace comes through a pipe, which the limit does not touch.
Trace RunWithFilesThatCannotGrow(Replay& r, const std::string& script) {
  r.Write("script.txt", script);
  const std::string cmd = "cd '" + r.Dir().Path().string() +
                          "' && (ulimit -f 0 && trap '' XFSZ && exec '" SHAROBROS_REPLAY
                          "' script.txt) 2>&1 | cat > trace.txt";
  Trace t;
  t.status = std::system(cmd.c_str());
  t.text = ReadBytes(r / "trace.txt");
  return t;
}

// The record file before a game, the seconds of the win, and what the player is shown:
// the best result before the game, the win's box, the best result after it.
TEST(Record, WinKeepsTheBestTime) {
  struct Case {
    const char* name;
    std::optional<std::string> before;  // no file when empty
    int wonIn;
    std::vector<std::string> boxes;
    std::optional<std::string> after;
    bool filesCannotGrow = false;
    bool folder = false;  // kvor.dat is a folder
  };
  const std::vector<Case> cases = {
      {"better time", "120", 119, {Best(120), Congratulation(119), Best(119)}, "119"},
      {"same time", "120", 120, {Best(120), Congratulation(120), Best(120)}, "120"},
      {"worse time", "120", 121, {Best(120), Congratulation(121), Best(120)}, "120"},
      {"blanks and line end", "  300\r\n", 7, {Best(300), Congratulation(7), Best(7)}, "7"},
      {"zero is a record no time beats", "0", 3, {Best(0), Congratulation(3), Best(0)}, "0"},
      // A file that holds no time holds no record: the menu shows it as ever, a win replaces it.
      {"empty file", "", 3, {Best(0), Congratulation(3), Best(3)}, "3"},
      {"blanks only", " \r\n\t", 3, {Best(0), Congratulation(3), Best(3)}, "3"},
      {"no file yet", std::nullopt, 4, {kNotFound, Congratulation(4), Best(4)}, "4"},
      {"bad number", "12ab", 2, {kBadNumber, Congratulation(2), Best(2)}, "2"},
      {"text", "рекорд", 2, {kBadNumber, Congratulation(2), Best(2)}, "2"},
      {"negative", "-5", 9, {Best(-5), Congratulation(9), Best(9)}, "9"},
      {"a folder",
       std::nullopt,
       5,
       {"box fault I/O error 21.", "box fault I/O error 21.", "box fault I/O error 21."},
       std::nullopt,
       false,
       true},
      {"file cannot be written",
       "120",
       6,
       {Best(120), "box fault I/O error 27.", Best(120)},
       "120",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Replay r;
    r.UseGameData();
    // A level outside the chain: finishing it wins.
    r.Write("dramt.lvl", Level(kTitles[4]));
    if (c.before) r.Write("kvor.dat", *c.before);
    if (c.folder) std::filesystem::create_directory(r / "kvor.dat");
    const std::string script = std::string(kGreeting) + kBestResult + "key Enter\n" + kNewGame +
                               "wait " + std::to_string(c.wonIn * 1000 + 500) + "\n" +
                               kFinishOnScore + "wait 100\nkey Enter\n" + kBestResult +
                               "key Enter\n";
    const Trace t = c.filesCannotGrow ? RunWithFilesThatCannotGrow(r, script) : r.Run(script);
    ASSERT_EQ(t.Events().back(), "end") << t.text;

    EXPECT_EQ(Boxes(t), c.boxes) << t.text;
    EXPECT_EQ(t.Count("window fmGame hidden"), 1) << t.text;
    if (c.after) {
      EXPECT_EQ(ReadBytes(r / "kvor.dat"), *c.after);
    } else {
      EXPECT_EQ(std::filesystem::exists(r / "kvor.dat"), c.folder);
    }
    for (const auto& entry : std::filesystem::directory_iterator(r.Dir().Path())) {
      EXPECT_FALSE(entry.path().filename().string().starts_with("kvor.dat."))
          << "left behind: " << entry.path();
    }
  }
}

TEST(Record, MenuShowsBestResultAndAuthors) {
  Replay r;
  r.UseGameData();
  r.Write("kvor.dat", "57");
  const Trace t =
      r.Run(std::string(kGreeting) + kBestResult + "key Enter\n" + kAuthors + "key Enter\n");
  ASSERT_EQ(t.status, 0) << t.text;
  EXPECT_EQ(Boxes(t),
            (std::vector<std::string>{Best(57),
                                      "box information Авторы игры. Программист: Ворцель; "
                                      "Художник и фотограф: Мирандол."}))
      << t.text;
  EXPECT_EQ(t.Count("window fmMain hidden"), 0) << t.text;
  EXPECT_EQ(ReadBytes(r / "kvor.dat"), "57");
}

// Faults while a win replaces the record: killed in the middle of it, a folder its user may
// not write, a full file system. Afterwards the old record is whole, or the new one is; the
// next win reads it, replaces it and leaves no temporary file behind.
struct FaultCase {
  const char* name;
  std::function<bool(Replay&)> prepare;  // false: the case cannot run here (a skip)
  std::function<void(Replay&)> undo;     // before the next win
  std::string after;                     // kvor.dat after the faulty win
  int temporaries;                       // temporary files it left
  std::optional<std::string> box;        // the faulty win's box, if it got that far
};

std::vector<std::string> Temporaries(const Replay& r) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(r.Dir().Path())) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with("kvor.dat.")) names.push_back(name);
  }
  return names;
}

std::function<bool(Replay&)> Preloaded(const char* fault) {
  return [fault](Replay& r) {
    r.SetLauncher(std::string("env LD_PRELOAD='" SHAROBROS_FAULTS "' SHAROBROS_FAULT=") + fault);
    return true;
  };
}

// A small file system of its own, filled to the last byte once the game's files are in.
class FullFileSystem {
 public:
  bool Mount(Replay& r) {
    path_ = r.Dir().Path().string();
    if (::geteuid() != 0 || ::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=1m") != 0) {
      path_.clear();
      return false;
    }
    r.UseGameData();
    r.Write("dramt.lvl", Level(kTitles[4]));
    r.Write("kvor.dat", "120");
    std::string filler(4096, 'x');
    std::FILE* f = std::fopen((r / "filler").c_str(), "wb");
    while (f && std::fwrite(filler.data(), 1, filler.size(), f) == filler.size() &&
           std::fflush(f) == 0) {
    }
    if (f) std::fclose(f);
    // What fits in the last partial page goes too.
    while ((f = std::fopen((r / "filler").c_str(), "ab")) && std::fputc('x', f) != EOF &&
           std::fclose(f) == 0) {
    }
    return true;
  }
  ~FullFileSystem() {
    if (!path_.empty()) ::umount2(path_.c_str(), MNT_DETACH);
  }

 private:
  std::string path_;
};

TEST(Record, FaultsLeaveTheOldRecordOrTheNew) {
  FullFileSystem full;
  const std::vector<FaultCase> cases = {
      {"killed in the middle of the write", Preloaded("kill-mid-write"), {}, "120", 1, {}},
      {"killed between the write and the rename",
       Preloaded("kill-before-rename"),
       {},
       "120",
       1,
       {}},
      {"killed right after the rename", Preloaded("kill-after-rename"), {}, "12", 0, {}},
      {"a folder its user may not write",
       [](Replay& r) {
         if (::geteuid() != 0) return false;
         ::chmod(r.Dir().Path().c_str(), 0755);
         r.SetLauncher("setpriv --reuid=nobody --regid=nogroup --clear-groups");
         return true;
       },
       [](Replay& r) { r.SetLauncher(""); }, "120", 0, "box fault File access denied."},
      {"a full file system", [&full](Replay& r) { return full.Mount(r); },
       [](Replay& r) { std::filesystem::remove(r / "filler"); }, "120", 0,
       "box fault I/O error 28."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Replay r;
    if (!c.prepare(r)) {
      std::printf("skipped here (needs root): %s\n", c.name);
      continue;
    }
    if (!std::filesystem::exists(r / "kvor.dat")) {
      r.UseGameData();
      r.Write("dramt.lvl", Level(kTitles[4]));
      r.Write("kvor.dat", "120");
    }
    const std::string win12 =
        std::string(kGreeting) + kNewGame + "wait 12500\n" + kFinishOnScore + "wait 100\n";
    const Trace faulty = r.Run(win12);
    EXPECT_EQ(ReadBytes(r / "kvor.dat"), c.after) << faulty.text;
    EXPECT_EQ(Temporaries(r).size(), static_cast<std::size_t>(c.temporaries));
    if (c.box) {
      EXPECT_EQ(Boxes(faulty), std::vector<std::string>{*c.box}) << faulty.text;
    } else {
      EXPECT_EQ(faulty.status, -1) << "killed\n" << faulty.text;
    }

    if (c.undo) c.undo(r);
    r.SetLauncher("");
    const Trace next = r.Run(std::string(kGreeting) + kBestResult + "key Enter\n" + kNewGame +
                             "wait 3500\n" + kFinishOnScore + "wait 100\nkey Enter\n");
    EXPECT_EQ(Boxes(next), (std::vector<std::string>{Best(std::stoi(c.after)), Congratulation(3)}))
        << next.text;
    EXPECT_EQ(ReadBytes(r / "kvor.dat"), "3");
    EXPECT_TRUE(Temporaries(r).empty());
  }
}

}  // namespace
