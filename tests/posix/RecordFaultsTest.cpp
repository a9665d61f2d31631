// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Faults while a win replaces the record, made with what a POSIX system offers: a process
// killed at chosen points (a preloaded library), another user, a full file system.

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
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
  // After the game's folder has gone: it could not remove itself while mounted on, so it goes
  // here, once it is a plain folder again.
  ~FullFileSystem() {
    if (path_.empty()) return;
    ::umount2(path_.c_str(), MNT_DETACH);
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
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
      {"files that cannot grow, as on a full disk (I/O error 27)",
       [](Replay& r) {
         // The trace comes through a pipe, which the limit does not touch.
         r.SetLauncher("sh -c 'ulimit -f 0 && trap \"\" XFSZ && exec \"$0\" \"$@\"'");
         return true;
       },
       [](Replay& r) { r.SetLauncher(""); }, "120", 0, "box fault I/O error 27."},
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
