/*
 * Maps each kind of dialog to a BoxKind and leaves the rest to ShowBox, which blocks until the box
 * is dismissed.
 */
#include "platform/forms/Dialogs.h"

#include "platform/forms/MessageBox.h"
#include "platform/loop/Application.h"

namespace platform {

int MessageDlg(TApplication& app, const std::string& msg, TMsgDlgType type,
               std::initializer_list<TMsgDlgBtn>, int) {
  // Indexed by TMsgDlgType, so the order must match that enum: mtError is 1 and picks
  // BoxKind::Error.
  static constexpr BoxKind kKinds[] = {BoxKind::Warning, BoxKind::Error, BoxKind::Information};
  ShowBox(app, kKinds[type], msg);
  return mrOk;
}

void ShowMessage(TApplication& app, const std::string& msg) { ShowBox(app, BoxKind::Plain, msg); }

void ShowErrorBox(TApplication& app, const std::string& msg) { ShowBox(app, BoxKind::Fault, msg); }

void InstallErrorBox(TApplication& app) {
  app.SetErrorBox([&app](const std::string& text) { ShowErrorBox(app, text); });
}

}  // namespace platform
