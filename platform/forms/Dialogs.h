#pragma once
// Modal message boxes with one OK button (Enter and Esc press it too).

#include <initializer_list>
#include <string>

namespace platform {

class TApplication;

enum TMsgDlgType { mtWarning, mtError, mtInformation };
enum TMsgDlgBtn { mbOK };
inline constexpr int mrOk = 1;

// A box captioned by its kind ("Information", "Warning", "Error") with the kind's icon.
int MessageDlg(TApplication& app, const std::string& msg, TMsgDlgType type,
               std::initializer_list<TMsgDlgBtn> buttons, int helpContext);
// A box captioned with the application's title, without an icon.
void ShowMessage(TApplication& app, const std::string& msg);
// The error box: captioned with the application's title, with the stop icon.
void ShowErrorBox(TApplication& app, const std::string& msg);

}  // namespace platform
