/*
 * Builds the application on the caller's backend, which must outlive the call, and returns once
 * its event loop ends. The error box is installed before `prepare` runs.
 */
#include "program/Sharobros.h"

#include "game/unGame.h"
#include "menu/unMenu.h"
#include "platform/forms/Dialogs.h"

void RunSharobros(platform::Backend& backend,
                  const std::function<void(platform::TApplication&)>& prepare) {
  platform::TApplication Application(backend);
  platform::InstallErrorBox(Application);
  if (prepare) prepare(Application);
  Application.Initialize();
  Application.SetTitle("Шароброс");
  Application.CreateForm(unMenu::fmMain);
  Application.CreateForm(unGame::fmGame);
  Application.Run();
}
