#include "program/Sharobros.h"

#include "game/unGame.h"
#include "menu/unMenu.h"

void RunSharobros(platform::Backend& backend,
                  const std::function<void(platform::TApplication&)>& prepare) {
  platform::TApplication Application(backend);
  if (prepare) prepare(Application);
  Application.Initialize();
  Application.SetTitle("Шароброс");
  Application.CreateForm(unMenu::fmMain);
  Application.CreateForm(unGame::fmGame);
  Application.Run();
}
