#include "platform/forms/Dialogs.h"

#include "platform/loop/Application.h"

namespace platform {

int MessageDlg(TApplication& app, const std::string& msg, TMsgDlgType type,
               std::initializer_list<TMsgDlgBtn>, int) {
  static constexpr BoxKind kKinds[] = {BoxKind::Warning, BoxKind::Error, BoxKind::Information};
  app.ShowBox(kKinds[type], msg);
  return mrOk;
}

void ShowMessage(TApplication& app, const std::string& msg) { app.ShowBox(BoxKind::Plain, msg); }

}  // namespace platform
