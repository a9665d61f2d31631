// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "replay/ReplayState.h"

#include <sstream>

#include "game/unGame.h"

namespace {

// Escapes quotes and backslashes, so a value holding spaces or quotes still reads as one field:
// a"b becomes "a\"b".
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string GameStateLine() {
  using namespace unGame;
  std::ostringstream o;
  o << "levName=" << Quoted(levName) << " levFon=" << Quoted(levFon)
    << " levFile=" << Quoted(levFile) << " fr1X=" << fr1X << " fr1Y=" << fr1Y << " fr2X=" << fr2X
    << " fr2Y=" << fr2Y << " fr3X=" << fr3X << " fr3Y=" << fr3Y << " frCount=" << frCount
    << " fr1Back=" << fr1Back << " fr2Back=" << fr2Back << " fr3Back=" << fr3Back
    << " ballFlying=" << ballFlying << " score=" << score << " levDone=" << levDone
    << " seconds=" << seconds;
  // Until the game window exists only the play state can be told: the line ends here, without
  // sprites, timers or labels.
  if (!fmGame) return o.str();
  // Writes left, top, width, height and visibility, as in ` ball=10,20,32,32,visible`; the leading
  // space parts it from the field before.
  auto sprite = [&](const char* name, const platform::TImage& c) {
    o << ' ' << name << '=' << c.Left() << ',' << c.Top() << ',' << c.Width() << ',' << c.Height()
      << ',' << (c.Visible() ? "visible" : "hidden");
  };
  sprite("ball", fmGame->ball);
  sprite("fr1", fmGame->fr1);
  sprite("fr2", fmGame->fr2);
  sprite("fr3", fmGame->fr3);
  for (const platform::TTimer* t :
       {&fmGame->FRAGS, &fmGame->BALLTIM, &fmGame->dopTime, &fmGame->lev, &fmGame->time}) {
    // The key is the timer's own Name(), not a literal as for the sprites, so renaming a timer
    // changes the line.
    o << ' ' << t->Name() << '=' << (t->Enabled() ? "on" : "off");
  }
  o << " scor=" << Quoted(fmGame->scor.Caption()) << " tme=" << Quoted(fmGame->tme.Caption())
    << " Label1=" << Quoted(fmGame->Label1.Caption());
  return o.str();
}
