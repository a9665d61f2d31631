// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "menu/unMenu.h"

#include <string>

#include "game/unGame.h"
#include "platform/forms/Dialogs.h"
#include "platform/files/TextFile.h"

namespace unMenu {

using namespace platform;

namespace {

// All four buttons share one left edge and size, so only the tops keep them apart: 232 + 97 = 329
// ends above the next at 344.
void SetUpButton(TSpeedButton& b, int top, const char* caption, Colour colour) {
  b.SetBounds(216, top, 377, 97);
  b.Flat = true;
  b.Caption = caption;
  b.Font = {"MS Sans Serif", -23, colour};
}

}  // namespace

TfmMain::TfmMain(TApplication& app) : TForm(app, "fmMain", false) {
  Caption = "Шароброс";
  Image1.SetAlignClient(true);
  Image1.Stretch = true;
  Label1.SetBounds(224, 16, 377, 65);
  // Must be off before SetCaption, which would otherwise shrink the label to its text and leave
  // taCenter no spare width to centre in.
  Label1.AutoSize = false;
  Label1.Alignment = taCenter;
  Label1.Transparent = true;
  Label1.Font = {"MS Sans Serif", -53, colours::kRed};
  Label1.SetCaption("Шароброс");
  SetUpButton(SpeedButton1, 96, "НОВАЯ ИГРА", colours::kNavy);
  SetUpButton(SpeedButton2, 232, "ЛУЧШИЙ РЕЗУЛЬТАТ", colours::kLime);
  SetUpButton(SpeedButton3, 448, "ВЫХОД", colours::kRed);
  SetUpButton(SpeedButton4, 344, "АВТОРЫ", colours::kLime);
  SpeedButton1.OnClick = [this] { SpeedButton1Click(); };
  SpeedButton2.OnClick = [this] { SpeedButton2Click(); };
  SpeedButton3.OnClick = [this] { SpeedButton3Click(); };
  SpeedButton4.OnClick = [this] { SpeedButton4Click(); };
  OnCreate = [this] { FormCreate(); };
  OnClose = [this] { FormClose(); };
}

TfmMain::~TfmMain() {
  // Clears the global pointer only if it still names this window, so another one registered since
  // stays reachable.
  if (fmMain == this) fmMain = nullptr;
}

void TfmMain::Resolution(std::uint16_t width, std::uint16_t height) {
  Application().ChangeDisplaySettings(width, height);
}

void TfmMain::FormCreate() {
  // Read before the switch to 800 x 600, since FormClose restores the display from these two
  // values.
  oldHeight = Application().ScreenHeight();
  oldWidth = Application().ScreenWidth();
  Resolution(800, 600);
  Image1.LoadPicture("img/vokzal.jpg");
  ShowMessage(Application(),
              "Здравствуйте! Смысл игры: нужно, щелкая по хулиганам, посылать шарики(и "
              "попадать!).");
}

void TfmMain::SpeedButton1Click() {
  using namespace unGame;
  levFile = "dramt.lvl";
  fmGame->SetWidth(800);
  fmGame->SetHeight(600);
  // Needs the height set just above: with a ball 49 high, its top becomes 600 - 49 = 551.
  fmGame->ball.SetTop(fmGame->Height() - fmGame->ball.Height());
  // Loads before the windows swap, so an exception from a bad level file leaves the menu on
  // screen.
  fmGame->LoadLevel(levFile);
  fmGame->Show();
  Hide();
}

void TfmMain::SpeedButton2Click() {
  {
    // A missing or malformed file throws here, so bestTime keeps its former value and no dialog
    // opens.
    TextFile f(unGame::kRecordFile);
    bestTime = f.ReadInteger();
  }
  MessageDlg(Application(), "Лучший рекорд времени: " + std::to_string(bestTime) + " секунд!!!",
             mtInformation, {mbOK}, 0);
}

void TfmMain::SpeedButton3Click() { Close(); }

void TfmMain::SpeedButton4Click() {
  MessageDlg(Application(), "Авторы игры. Программист: Ворцель; Художник и фотограф: Мирандол.",
             mtInformation, {mbOK}, 0);
}

void TfmMain::FormClose() {
  // The casts keep the low 16 bits, enough for sizes up to 65535.
  Resolution(static_cast<std::uint16_t>(oldWidth), static_cast<std::uint16_t>(oldHeight));
}

}  // namespace unMenu
