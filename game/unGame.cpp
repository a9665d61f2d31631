// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "game/unGame.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "game/EmbeddedAssets.h"
#include "game/Wrapping.h"
#include "menu/unMenu.h"
#include "platform/Exception.h"
#include "platform/files/TextFile.h"
#include "platform/forms/Dialogs.h"

namespace unGame {

using namespace platform;

namespace {

constexpr int kTurnLine = 800;  // the width of the 800 x 600 display, whatever the window's
constexpr int kHooliganHeight = 84;

// Finished level's title -> next level's file. A title in no row wins the game.
constexpr std::array<std::pair<std::string_view, std::string_view>, 4> kChain{{
    {"Самарский Драмтеатр", "il2.lvl"},
    {"Монумент \"ИЛ-2\"", "pivo.lvl"},
    {"Пивзавод \"Жигули\"", "tsirk.lvl"},
    {"ЦИРК", "raketa.lvl"},
}};

void SetUpHooligan(TImage& fr, int left, int top) {
  fr.SetBounds(left, top, 43, 84);
  fr.AutoSize = true;
  fr.Stretch = true;
  fr.Proportional = true;
  fr.Transparent = true;
  fr.Hide();
  Picture p;
  p.LoadFromMemory(PictureKind::Bitmap, assets::kHooliganBmp, assets::kHooliganBmpSize);
  fr.SetPicture(std::move(p));
}

void SetUpBigLabel(TLabel& l, int left, int top, int width, int height, bool autoSize) {
  l.Font = {"Comic Sans MS", -37, colours::kWindowText};
  l.AutoSize = autoSize;
  l.Transparent = true;
  l.SetBounds(left, top, width, height);
}

// One step of the walk: right to the turning line, a step back as it turns, then left.
void Walk(TImage& fr, bool& back) {
  const int L = fr.Left();
  const int right = WrapAdd(L, fr.Width());
  if (right < kTurnLine && !back) {
    fr.SetLeft(WrapAdd(L, 2));
  } else if (right >= kTurnLine && !back) {
    fr.SetLeft(WrapSub(L, 4));
    back = true;
  } else if (right < kTurnLine && back) {
    fr.SetLeft(WrapSub(L, 2));
  }
}

}  // namespace

TfmGame::TfmGame(TApplication& app) : TForm(app, "fmGame", true) {
  Caption = "Sharobros";
  fon.SetAlignClient(true);
  fon.Stretch = true;
  fon.OnClick = [this] { fr2Click(); };
  SetUpHooligan(fr2, 272, 384);
  SetUpHooligan(fr3, 192, 376);
  Label1.SetBounds(0, 0, 201, 41);
  Label1.AutoSize = false;
  Label1.Transparent = true;
  Label1.Font = {"MS Sans Serif", -19, colours::kWindowText};
  SetUpHooligan(fr1, 144, 416);
  ball.SetBounds(8, 480, 49, 49);
  ball.Stretch = true;
  ball.Proportional = true;
  ball.Transparent = true;
  Picture ballPicture;
  ballPicture.LoadFromMemory(PictureKind::Jpeg, assets::kBallJpg, assets::kBallJpgSize);
  ball.SetPicture(std::move(ballPicture));
  SetUpBigLabel(Label2, 600, 0, 103, 52, true);
  Label2.SetCaption("Очки:");
  SetUpBigLabel(scor, 704, 0, 89, 52, false);
  SetUpBigLabel(Label3, 280, 8, 120, 52, true);
  Label3.SetCaption("Время:");
  SetUpBigLabel(tme, 407, 8, 122, 52, false);
  for (TImage* fr : {&fr1, &fr2, &fr3}) fr->OnClick = [this] { fr2Click(); };
  scor.OnDblClick = [this] { scorDblClick(); };
  tme.OnDblClick = [this] { scorDblClick(); };
  FRAGS.OnTimer = [this] { FRAGSTimer(); };
  BALLTIM.OnTimer = [this] { BALLTIMTimer(); };
  dopTime.OnTimer = [this] { dopTimeTimer(); };
  lev.OnTimer = [this] { levTimer(); };
  time.OnTimer = [this] { timeTimer(); };
  OnCreate = [this] { FormCreate(); };
  OnActivate = [this] { FormActivate(); };
  OnClose = [this] { FormClose(); };
}

TfmGame::~TfmGame() {
  if (fmGame == this) fmGame = nullptr;
}

// ---- The window's own handlers --------------------------------------------------------

void TfmGame::FormCreate() { levDone = false; }

void TfmGame::FormActivate() {
  ballFlying = false;
  score = 0;
  ball.SetTop(WrapSub(ClientHeight(), ball.Height()));
  seconds = 0;
}

void TfmGame::fr2Click() { ballFlying = true; }

void TfmGame::scorDblClick() { levDone = true; }

void TfmGame::FormClose() {
  unMenu::fmMain->Show();
  // A game that is over must not play on behind the menu.
  FRAGS.SetEnabled(false);
  BALLTIM.SetEnabled(false);
  lev.SetEnabled(false);
  // With lev stopped, a finish still pending would carry over into the next new game.
  levDone = false;
}

void TfmGame::timeTimer() {
  seconds = WrapAdd(seconds, 1);
  tme.SetCaption(std::to_string(seconds));
}

// ---- Level file ---------------------------------------------------------------------

void TfmGame::LoadLevel(const std::string& fileName) {
  {
    TextFile f(fileName);
    auto number = [&f](std::int32_t& into) {
      into = f.ReadInteger();
      f.SkipLine();
    };
    levName = f.ReadLine();
    f.SkipLine();
    levFon = f.ReadLine();
    f.SkipLine();
    number(fr1Y);
    number(fr2Y);
    number(fr3Y);
    number(frCount);
    number(fr1X);
    number(fr2X);
    number(fr3X);
  }
  Label1.SetCaption(levName);
  fon.LoadPicture(levFon);
  switch (frCount) {
    case 1:
      fr1.Show();
      fr2.Hide();
      fr3.Hide();
      break;
    case 2:
      fr1.Show();
      fr2.Show();
      fr3.Hide();
      break;
    case 3:
      fr1.Show();
      fr2.Show();
      fr3.Show();
      break;
    default:
      break;  // the hooligans stay as the previous level left them
  }
  fr1.SetTop(WrapSub(fr1Y, kHooliganHeight));
  fr1.SetLeft(fr1X);
  fr2.SetTop(WrapSub(fr2Y, kHooliganHeight));
  fr2.SetLeft(fr2X);
  fr3.SetTop(WrapSub(fr3Y, kHooliganHeight));
  fr3.SetLeft(fr3X);
  FRAGS.SetEnabled(true);
  BALLTIM.SetEnabled(true);
  lev.SetEnabled(true);
  fr1Back = false;
  fr2Back = false;
  fr3Back = false;
}

// ---- Walk and flight ----------------------------------------------------------------

void TfmGame::FRAGSTimer() {
  Walk(fr1, fr1Back);
  Walk(fr2, fr2Back);
  Walk(fr3, fr3Back);
}

void TfmGame::BALLTIMTimer() {
  if (ballFlying) {
    ball.SetTop(WrapSub(ball.Top(), 2));
  } else if (auto cursor = Application().CursorPos()) {
    // Where the cursor cannot be read, the ball waits where it is.
    ball.SetLeft(cursor->x);
  }
  scor.SetCaption(std::to_string(score));
  auto gone = [](const TImage& fr) { return fr.Left() < WrapNeg(fr.Width()); };
  if (gone(fr1) || gone(fr2) || gone(fr3)) {
    BALLTIM.SetEnabled(false);
    MessageDlg(Application(), "Он ушел! Хулиганы загадили " + levName + "!!! Ты опоздал!", mtError,
               {mbOK}, 0);
    Close();
  }
}

// ---- Hits ---------------------------------------------------------------------------

void TfmGame::dopTimeTimer() {
  const int R = WrapAdd(ball.Left(), ball.Width());
  // The ball returns once it has risen wholly above the top edge.
  if (ball.Top() == WrapNeg(ball.Height())) {
    ball.SetTop(WrapSub(Height(), ball.Height()));
    ballFlying = false;
  }
  HitTest(fr1, R);
  HitTest(fr2, R);
  HitTest(fr3, R);
}

void TfmGame::HitTest(TImage& fr, int R) {
  const int B = ball.Top();
  const int A = ball.Left();
  const int L = fr.Left();
  const int T = fr.Top();
  const int W = fr.Width();
  const int H = fr.Height();
  // Only the ball's top edge and its two top corners count; visibility does not.
  const int bottom = WrapAdd(T, H);
  const int right = WrapAdd(L, W);
  if (!(T <= B && B <= bottom && ((L <= A && A <= right) || (L <= R && R <= right)))) return;
  ballFlying = false;
  score = WrapAdd(score, 50);
  fr.Hide();
  fr.SetTop(999);
  fr.SetLeft(999);
  ball.SetTop(WrapSub(ClientHeight(), ball.Height()));
  snd.FileName = "snd/popal.wav";
  snd.Open();
  snd.Play();
  MessageDlg(Application(), "ПОПАЛ!!!", mtInformation, {mbOK}, 0);
}

// ---- Level chain, win and best time -------------------------------------------------

void TfmGame::levTimer() {
  if (!fr1.Visible() && !fr2.Visible() && !fr3.Visible()) levDone = true;
  if (!levDone) return;
  for (const auto& [title, next] : kChain) {
    if (levName != title) continue;
    try {
      LoadLevel(std::string(next));
    } catch (...) {
      // A level that cannot be loaded is reported once: closing the window returns to the
      // menu and stops this rule, so it does not meet the same failure every tick.
      Close();
      throw;
    }
    levDone = false;
    return;
  }
  Win();
}

void TfmGame::Win() {
  const std::int32_t wonIn = seconds;  // the time when the win was noticed
  levDone = false;
  lev.SetEnabled(false);
  Close();
  // A record file that holds no time (none yet, empty, damaged, negative) holds no record:
  // the win is kept, so a damaged file cannot block every record to come.
  std::optional<std::int32_t> best;
  try {
    TextFile f(kRecordFile);
    best = f.ReadIntegerIfAny();
  } catch (const EFileNotFound&) {
  }
  if (best && *best < 0) best.reset();
  if (!best || wonIn < *best) WriteFileReplacing(kRecordFile, std::to_string(wonIn));
  MessageDlg(Application(), "Молодец! Управился за " + std::to_string(wonIn) + " секунд!",
             mtWarning, {mbOK}, 0);
}

}  // namespace unGame
