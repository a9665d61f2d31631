// Input handled with boxes stacked deep: a player who leaves "ПОПАЛ!!!" open while the chain
// goes on stacks one nested loop a hit. Each mouse move over the top box (its OK button lit
// and unlit, and drawn) should cost the same at any depth: compare the time per iteration
// with and without the moves, at depth 1 and at depth 60.

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "platform/forms/Dialogs.h"
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include "platform/loop/Application.h"
#include "platform/loop/ReplayBackend.h"

namespace {

class Blank : public platform::TForm {
 public:
  explicit Blank(platform::TApplication& app) : TForm(app, "fmBlank", true) {}
};

void BM_MovesOverNestedBoxes(benchmark::State& state) {
  const int depth = static_cast<int>(state.range(0));
  const int moves = static_cast<int>(state.range(1));
  std::string script = "wait " + std::to_string(depth * 10 + 10) + "\n";
  for (int i = 0; i < moves; ++i) {
    // On the OK button of a one-line box and just below it; drawn every tenth move.
    script += i % 2 ? "move 400 335\n" : "move 400 355\n";
    if (i % 10 == 9) script += "wait 1\n";
  }
  for (auto _ : state) {
    std::istringstream in(script);
    std::ostringstream trace;
    platform::ReplayBackend backend(in, trace, {800, 600});
    platform::TApplication app(backend);
    Blank* form = nullptr;
    app.CreateForm(form);
    int opened = 0;
    platform::TTimer opener(*form, "opener", 10, true);
    opener.OnTimer = [&] {
      if (++opened == depth) opener.SetEnabled(false);
      platform::MessageDlg(app, "ПОПАЛ!!!", platform::mtInformation, {platform::mbOK}, 0);
    };
    try {
      app.Run();
    } catch (const platform::ReplayBackend::ScriptEnded&) {
    }
  }
}
BENCHMARK(BM_MovesOverNestedBoxes)
    ->Args({1, 0})
    ->Args({1, 4000})
    ->Args({60, 0})
    ->Args({60, 4000})
    ->Unit(benchmark::kMillisecond);

}  // namespace
