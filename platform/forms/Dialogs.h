#pragma once
// Modal message boxes with one OK button (Enter and Esc press it too).

#include <initializer_list>
#include <string>

namespace platform {

class TApplication;

enum TMsgDlgType { mtWarning, mtError, mtInformation };
enum TMsgDlgBtn { mbOK };
inline constexpr int mrOk = 1;

// A box captioned by its kind ("Information", "Warning", "Error") with the kind's icon. It
// runs a nested loop until the box is dismissed, in which timers, painting and other boxes go
// on: the game opens boxes from timers, and another from a timer while one is open. Returns
// mrOk, the one button there is.
int MessageDlg(TApplication& app, const std::string& msg, TMsgDlgType type,
               std::initializer_list<TMsgDlgBtn> buttons, int helpContext);
// A box captioned with the application's title, without an icon.
void ShowMessage(TApplication& app, const std::string& msg);
// The error box: captioned with the application's title, with the stop icon.
void ShowErrorBox(TApplication& app, const std::string& msg);
// Makes the error box the application's report of an exception that escapes a handler
// (TApplication::HandleException); done where the program is assembled.
void InstallErrorBox(TApplication& app);

}  // namespace platform
