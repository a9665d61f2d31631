#include "platform/forms/Dialogs.h"

#include "platform/loop/Application.h"

namespace platform {

int MessageDlg(TApplication& app, const std::string& msg, TMsgDlgType type,
               std::initializer_list<TMsgDlgBtn>, int) {
  switch (type) {
    case mtInformation:
      app.ShowBox(BoxKind::Information, "Information", msg);
      break;
    case mtWarning:
      app.ShowBox(BoxKind::Warning, "Warning", msg);
      break;
    case mtError:
      app.ShowBox(BoxKind::Error, "Error", msg);
      break;
  }
  return mrOk;
}

void ShowMessage(TApplication& app, const std::string& msg) {
  app.ShowBox(BoxKind::Plain, app.Title(), msg);
}

}  // namespace platform
