#pragma once
// The toolkit in-process: the real event loop on the replay backend, with the error box
// installed as the program has it, and small test forms.
//
//   Toolkit tk("wait 100\nkey Enter\n");
//   auto& a = tk.Create<TestForm<'A'>>();      // the first form created is the main one
//   platform::TTimer t(a, "t", 25, true);      // components after the Toolkit go first
//   tk.Run();                                  // until `exit` or the script runs out
//   tk.Lines("box")                            // {"25 box information ...", ...}

#include <cstdint>
#include <functional>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Geometry.h"
#include "platform/forms/Dialogs.h"
#include "platform/forms/Form.h"
#include "platform/forms/Timer.h"
#include "platform/loop/Application.h"
#include "platform/loop/ReplayBackend.h"

namespace toolkit_test {

// An empty form named "fm" + Tag. It writes its activation and closing into the trace, so one
// trace shows the order of everything.
template <char Tag>
class TestForm : public platform::TForm {
 public:
  explicit TestForm(platform::TApplication& app) : TForm(app, std::string("fm") + Tag, false) {
    OnActivate = [this] { Application().Trace(Name() + " OnActivate"); };
    OnClose = [this] { Application().Trace(Name() + " OnClose"); };
  }
};

// The replay backend, keeping what was presented; optionally a window of another size than
// the logical screen (script positions are then window pixels).
class RecordingBackend : public platform::ReplayBackend {
 public:
  RecordingBackend(std::istream& script, std::ostream& trace, platform::Size desktop,
                   platform::Size window)
      : ReplayBackend(script, trace, desktop), window_(window) {}
  platform::Size WindowSize() override {
    return window_.width > 0 ? window_ : ReplayBackend::WindowSize();
  }
  void Present(const std::uint32_t*, int, std::span<const platform::Rect> rects) override {
    presents.emplace_back(rects.begin(), rects.end());
  }
  std::vector<std::vector<platform::Rect>> presents;

 private:
  platform::Size window_;
};

class Toolkit {
 public:
  explicit Toolkit(const std::string& script, platform::Size desktop = {800, 600},
                   platform::Size window = {})
      : script_(script), backend_(script_, trace_, desktop, window), app(backend_) {
    platform::InstallErrorBox(app);
  }

  template <class Form>
  Form& Create() {
    Form* form = nullptr;
    UntilScriptEnds([&] { app.CreateForm(form); });
    return *form;
  }
  void Run() {
    UntilScriptEnds([&] { app.Run(); });
  }

  // Trace lines ("TIME EVENT") whose event starts with `prefix`.
  std::vector<std::string> Lines(std::string_view prefix = "") const {
    std::vector<std::string> out;
    std::istringstream in(trace_.str());
    for (std::string l; std::getline(in, l);) {
      if (std::string_view(l).substr(l.find(' ') + 1).starts_with(prefix)) out.push_back(l);
    }
    return out;
  }
  // The same without the time stamps.
  std::vector<std::string> Events(std::string_view prefix = "") const {
    std::vector<std::string> out;
    for (const auto& l : Lines(prefix)) out.push_back(l.substr(l.find(' ') + 1));
    return out;
  }

 private:
  template <class F>
  static void UntilScriptEnds(F&& f) {
    try {
      f();
    } catch (const platform::ReplayBackend::ScriptEnded&) {
    }
  }

  std::istringstream script_;
  std::ostringstream trace_;

 public:
  RecordingBackend backend_;

 public:
  platform::TApplication app;
};

// Runs one action per tick of a timer on `owner`: action i at (i + 1) * interval ms. An action
// that opens a box lets the later ones run inside it, as any timer would.
class Steps {
 public:
  Steps(platform::TForm& owner, std::vector<std::function<void()>> actions, unsigned interval = 10)
      : actions_(std::move(actions)), timer_(owner, "steps", interval, true) {
    timer_.OnTimer = [this] {
      const std::size_t i = next_++;
      if (next_ >= actions_.size()) timer_.SetEnabled(false);
      if (i < actions_.size()) actions_[i]();
    };
  }

 private:
  std::vector<std::function<void()>> actions_;
  platform::TTimer timer_;
  std::size_t next_ = 0;
};

// The middle of the OK button of a box with an icon and one line of text: the box is 124
// pixels high and centred on the screen, the button's middle 27 pixels above its bottom.
constexpr platform::Point OkButton(platform::Size screen = {800, 600}) {
  return {screen.width / 2, (screen.height - 124) / 2 + 124 - 27};
}

// The script lines that click at `p` and move there.
inline std::string Click(platform::Point p) {
  return "click " + std::to_string(p.x) + " " + std::to_string(p.y);
}
inline std::string Move(platform::Point p) {
  return "move " + std::to_string(p.x) + " " + std::to_string(p.y);
}

}  // namespace toolkit_test
