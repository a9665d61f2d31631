#pragma once
// The game window and the play state that all its handlers share.
//
//   play state ............ levName ... seconds
//   TfmGame ............... components in creation (stacking) order
//   handlers .............. FormCreate, FormActivate, fr2Click, scorDblClick, FormClose,
//                           timeTimer (window); LoadLevel (level file); FRAGSTimer,
//                           BALLTIMTimer (walk, flight, loss); dopTimeTimer (hits);
//                           levTimer (level chain, win, best time)

#include <cstdint>
#include <string>

#include "platform/forms/Form.h"
#include "platform/forms/Image.h"
#include "platform/forms/Label.h"
#include "platform/forms/MediaPlayer.h"
#include "platform/forms/Timer.h"
#include "platform/loop/Application.h"

namespace unGame {

// The play state. At program start the strings are empty, the numbers 0, the flags false.
inline std::string levName;  // title of the current level (line 1 of its file)
inline std::string levFon;   // background picture of the current level (line 2)
inline std::string levFile;  // file of the first level
inline std::int32_t fr1Y = 0, fr2Y = 0, fr3Y = 0;               // baselines at level start
inline std::int32_t frCount = 0;                                // hooligans shown, 1 to 3
inline std::int32_t fr1X = 0, fr2X = 0, fr3X = 0;               // left edges at level start
inline bool fr1Back = false, fr2Back = false, fr3Back = false;  // walking left
inline bool ballFlying = false;
inline std::int32_t score = 0;
inline bool levDone = false;
inline std::int32_t seconds = 0;  // since the window was last activated

// The file that keeps the best winning time.
inline constexpr const char* kRecordFile = "kvor.dat";

class TfmGame : public platform::TForm {
 public:
  explicit TfmGame(platform::TApplication& app);
  ~TfmGame() override;

  platform::TImage fon{*this, "fon"};
  platform::TImage fr2{*this, "fr2"};
  platform::TImage fr3{*this, "fr3"};
  platform::TLabel Label1{*this, "Label1"};
  platform::TImage fr1{*this, "fr1"};
  platform::TImage ball{*this, "ball"};
  platform::TLabel Label2{*this, "Label2"};
  platform::TLabel scor{*this, "scor"};
  platform::TLabel Label3{*this, "Label3"};
  platform::TLabel tme{*this, "tme"};
  platform::TMediaPlayer snd{*this, "snd"};
  platform::TTimer FRAGS{*this, "FRAGS", 25, false};
  platform::TTimer BALLTIM{*this, "BALLTIM", 25, false};
  platform::TTimer dopTime{*this, "dopTime", 25, true};
  platform::TTimer lev{*this, "lev", 25, false};
  platform::TTimer time{*this, "time", 1000, true};

  // Reads a level file into the play state and starts play. A failure ends it at that
  // step; the steps before keep their effect.
  void LoadLevel(const std::string& fileName);

  void FormCreate();
  void FormActivate();
  void fr2Click();
  void scorDblClick();
  void FormClose();
  void timeTimer();
  void FRAGSTimer();
  void BALLTIMTimer();
  void dopTimeTimer();
  void levTimer();

 private:
  // Hit test and hit of one hooligan against the ball; R is the ball's right edge.
  void HitTest(platform::TImage& fr, int R);
  void Win();
};

inline TfmGame* fmGame = nullptr;

}  // namespace unGame
