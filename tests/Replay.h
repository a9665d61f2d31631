// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Runs sharobros-replay in a fresh working folder and reads its trace.
//
//   Replay r;                       // empty folder
//   r.UseGameData();                // the game's own pictures and sound (no level files)
//   r.Write("dramt.lvl", Cp1251("Самарский Драмтеатр\r\n..."));
//   auto t = r.Run("key Enter\nwait 100\nstate\n");
//   t.Has("100 box information ПОПАЛ!!!"); t.States()[0].Get("score");
//   t.peakRssKb; t.seconds;         // what the run cost

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/Process.h"
#include "tests/TestSupport.h"

namespace testing_support {

// One `state` line, by field.
struct StateLine {
  std::string time;
  std::map<std::string, std::string> fields;
  std::string Get(const std::string& key) const {
    auto it = fields.find(key);
    return it == fields.end() ? "<missing " + key + ">" : it->second;
  }
  int Int(const std::string& key) const { return std::stoi(Get(key)); }
};

struct Trace {
  std::string text;
  int status = -1;
  long peakRssKb = 0;     // of the replay process, as the system counts it
  double seconds = 0;     // wall time
  bool timedOut = false;  // killed at the run's time limit
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }
  bool Has(const std::string& line) const {
    for (const auto& l : Lines()) {
      if (l == line) return true;
    }
    return false;
  }
  // Lines without their time stamps, for checking an order of events.
  std::vector<std::string> Events() const {
    std::vector<std::string> out;
    for (const auto& l : Lines()) out.push_back(l.substr(l.find(' ') + 1));
    return out;
  }
  int Count(const std::string& event) const {
    int n = 0;
    for (const auto& e : Events()) n += e == event;
    return n;
  }
  std::vector<StateLine> States() const {
    std::vector<StateLine> out;
    for (const auto& l : Lines()) {
      const auto sp = l.find(' ');
      if (l.compare(sp + 1, 6, "state ") != 0) continue;
      StateLine s;
      s.time = l.substr(0, sp);
      std::string rest = l.substr(sp + 7);
      std::size_t i = 0;
      while (i < rest.size()) {
        const auto eq = rest.find('=', i);
        std::string key = rest.substr(i, eq - i);
        std::string value;
        std::size_t j = eq + 1;
        if (j < rest.size() && rest[j] == '"') {
          for (++j; j < rest.size() && rest[j] != '"'; ++j) {
            if (rest[j] == '\\') ++j;
            value += rest[j];
          }
          ++j;
        } else {
          while (j < rest.size() && rest[j] != ' ') value += rest[j++];
        }
        s.fields[key] = value;
        i = j + 1;
      }
      out.push_back(s);
    }
    return out;
  }
};

// UTF-8 text (Cyrillic and ASCII only) as code page 1251 bytes, for level files.
inline std::string Cp1251(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    const unsigned cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3Fu);
    if (cp >= 0x410 && cp <= 0x44F) {
      out += static_cast<char>(0xC0 + (cp - 0x410));
    } else if (cp == 0x401) {
      out += static_cast<char>(0xA8);
    } else if (cp == 0x451) {
      out += static_cast<char>(0xB8);
    } else {
      throw std::runtime_error("Cp1251: unsupported character");
    }
  }
  return out;
}

class Replay {
 public:
  const TempDir& Dir() const { return dir_; }
  std::string operator/(std::string_view name) const { return dir_ / name; }

  void Write(const std::string& relative, std::string_view bytes) {
    const auto path = dir_.Path() / relative;
    std::filesystem::create_directories(path.parent_path());
    WriteBytes(path.string(), bytes);
  }
  // The game's pictures and sound, without its level files.
  void UseGameData() {
    const std::filesystem::path data = std::filesystem::path(SHAROBROS_SOURCE_DIR) / "data";
    std::filesystem::copy(data / "img", dir_.Path() / "img",
                          std::filesystem::copy_options::recursive);
    std::filesystem::copy(data / "snd", dir_.Path() / "snd",
                          std::filesystem::copy_options::recursive);
  }
  // The game's own level files too.
  void UseGameLevels() {
    const std::filesystem::path data = std::filesystem::path(SHAROBROS_SOURCE_DIR) / "data";
    for (const char* f : {"dramt.lvl", "il2.lvl", "pivo.lvl", "tsirk.lvl", "raketa.lvl"}) {
      std::filesystem::copy_file(data / f, dir_.Path() / f);
    }
  }

  // A command the harness is started through, e.g. "env NAME=value" or "setpriv ...".
  void SetLauncher(std::string launcher) { launcher_ = std::move(launcher); }

  // Runs the script; a run still going after `timeLimit` seconds is killed (timedOut).
  Trace Run(const std::string& script, const std::string& options = "",
            double timeLimit = 300) const {
    // Outside the game's folder, which a test may have filled or taken rights from.
    const std::string scriptPath = scriptDir_ / "script.txt";
    WriteBytes(scriptPath, script);
    std::filesystem::permissions(
        scriptDir_.Path(), std::filesystem::perms::owner_all | std::filesystem::perms::others_exec);
    const ProcessResult run =
        RunInFolder(dir_.Path(), launcher_, SHAROBROS_REPLAY,
                    options + (options.empty() ? "" : " ") + QuoteArgument(scriptPath), timeLimit);
    Trace t;
    t.text = run.output;
    t.status = run.status;
    t.peakRssKb = run.peakRssKb;
    t.seconds = run.seconds;
    t.timedOut = run.timedOut;
    return t;
  }

 private:
  TempDir dir_;
  TempDir scriptDir_;
  std::string launcher_;
};

}  // namespace testing_support
