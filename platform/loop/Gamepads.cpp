// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/loop/Gamepads.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/loop/Pointer.h"

namespace platform {

namespace {

using Button = InputEvent::PadButton;

// Buttons outside this list give nullopt. Translate then takes the event without queueing
// anything, so such a button neither reaches the program nor makes its controller the driving one.
std::optional<Button> ButtonOf(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A:
      return Button::A;
    case SDL_CONTROLLER_BUTTON_B:
      return Button::B;
    case SDL_CONTROLLER_BUTTON_BACK:
      return Button::Back;
    case SDL_CONTROLLER_BUTTON_START:
      return Button::Start;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
      return Button::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return Button::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return Button::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return Button::DpadRight;
    default:
      return std::nullopt;
  }
}

InputEvent ButtonEvent(Button b, bool down) {
  InputEvent e{InputEvent::Kind::PadButton};
  e.button = b;
  e.down = down;
  return e;
}

InputEvent AxisEvent(InputEvent::PadAxis a, int value) {
  InputEvent e{InputEvent::Kind::PadAxis};
  e.axis = a;
  e.value = value;
  return e;
}

}  // namespace

// One open controller. The pads are held by pointer so that `driver_` stays valid when `open_`
// grows and moves its elements. `id` is SDL's instance id, which stays the same while the device
// is plugged in, unlike its device index.
struct Gamepads::Pad {
  std::unique_ptr<SDL_GameController, void (*)(SDL_GameController*)> controller{
      nullptr, SDL_GameControllerClose};
  SDL_JoystickID id = -1;
  int x = 0;  // the left stick as last reported
  int y = 0;
  std::set<Button> held;  // buttons the program heard pressed
};

Gamepads::Gamepads() {
  // Controllers plugged in before the start are announced as added, like any later one.
  started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
}

Gamepads::~Gamepads() {
  // The controllers must be closed while their subsystem still runs. SDL counts starts and stops,
  // so only a start that succeeded is undone.
  open_.clear();
  if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

Gamepads::Pad* Gamepads::Find(SDL_JoystickID id) {
  for (auto& p : open_) {
    if (p->id == id) return p.get();
  }
  return nullptr;
}

// Queues only what undoes something: with x at 20000, y at 0 and A held, that is LeftX 0 and A up.
// The state is cleared too, so a second call queues nothing.
void Gamepads::Release(Pad& pad, std::deque<InputEvent>& out) {
  if (pad.x != 0) out.push_back(AxisEvent(InputEvent::PadAxis::LeftX, 0));
  if (pad.y != 0) out.push_back(AxisEvent(InputEvent::PadAxis::LeftY, 0));
  for (Button b : pad.held) out.push_back(ButtonEvent(b, false));
  pad.x = 0;
  pad.y = 0;
  pad.held.clear();
}

// The old driver's releases are queued before the caller adds the new one's event, so the program
// never hears two controllers holding things at once.
void Gamepads::Drive(Pad& pad, std::deque<InputEvent>& out) {
  if (driver_ == &pad) return;
  if (driver_) Release(*driver_, out);
  driver_ = &pad;
}

void Gamepads::SetFocused(bool focused, std::deque<InputEvent>& out) {
  if (focused == focused_) return;
  focused_ = focused;
  // `driver_` is kept, so the same controller goes on driving when the focus returns. What it held
  // is forgotten: a button still down then has to be pressed again to count, and its late release
  // is dropped.
  if (!focused && driver_) Release(*driver_, out);
}

bool Gamepads::Translate(const SDL_Event& e, std::deque<InputEvent>& out) {
  switch (e.type) {
    case SDL_JOYDEVICEADDED:
      if (!SDL_IsGameController(e.jdevice.which)) {
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(e.jdevice.which);
        // `insert` succeeds only the first time an id is seen, which limits the message to one per
        // id.
        if (named_.insert(id).second) {
          const char* name = SDL_JoystickNameForIndex(e.jdevice.which);
          std::fprintf(stderr, "Not a game controller, left alone: %s\n", name ? name : "?");
        }
      }
      return true;
    case SDL_CONTROLLERDEVICEADDED: {
      // In the added events `which` is a device index; in the removed, button and axis events it
      // is the instance id. It is converted here so that Find can match the later ones.
      const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(e.cdevice.which);
      // A repeated announcement must not add a second Pad with this id, since Find would only ever
      // return the first.
      if (Find(id)) return true;
      auto pad = std::make_unique<Pad>();
      pad->controller.reset(SDL_GameControllerOpen(e.cdevice.which));
      if (!pad->controller) return true;
      pad->id = id;
      open_.push_back(std::move(pad));
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      Pad* pad = Find(e.cdevice.which);
      if (!pad) return true;
      // Letting go comes first, so that nothing stays pressed in the program, and `driver_` is
      // cleared before the erase below destroys the Pad it points to.
      if (driver_ == pad) {
        Release(*pad, out);
        driver_ = nullptr;
      }
      open_.erase(std::find_if(open_.begin(), open_.end(),
                               [pad](const auto& p) { return p.get() == pad; }));
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      Pad* pad = Find(e.cbutton.which);
      const auto b = ButtonOf(e.cbutton.button);
      if (!pad || !b || !focused_) return true;
      const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      if (down) {
        // A press takes over at once. Zeroing the axes also keeps a later Release from queueing a
        // return to centre for a push the program was never told of.
        if (driver_ != pad) {
          Drive(*pad, out);
          // Its stick is news to the program from now on.
          pad->x = 0;
          pad->y = 0;
        }
        pad->held.insert(*b);
      } else if (driver_ != pad || pad->held.erase(*b) == 0) {
        return true;  // a release of what the program never heard pressed
      }
      out.push_back(ButtonEvent(*b, down));
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      Pad* pad = Find(e.caxis.which);
      const bool x = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX;
      // Triggers and the right stick end here. Without the focus the value is not even stored.
      if (!pad || !focused_ || (!x && e.caxis.axis != SDL_CONTROLLER_AXIS_LEFTY)) return true;
      (x ? pad->x : pad->y) = e.caxis.value;
      // A stick at rest does not take over from the controller in use.
      if (driver_ != pad) {
        // Both axes count together: x at 2000 alone is a push of 0.061, inside the dead zone of
        // 0.07, while 3000 is 0.092 and takes over. Both are then sent, as the other axis may hold
        // a value stored earlier but never queued.
        const auto [px, py] = Pointer::StickPush(pad->x, pad->y);
        if (px == 0 && py == 0) return true;
        Drive(*pad, out);
        out.push_back(AxisEvent(InputEvent::PadAxis::LeftX, pad->x));
        out.push_back(AxisEvent(InputEvent::PadAxis::LeftY, pad->y));
        return true;
      }
      out.push_back(
          AxisEvent(x ? InputEvent::PadAxis::LeftX : InputEvent::PadAxis::LeftY, e.caxis.value));
      return true;
    }
    // SDL reports a controller's input as raw joystick events as well. They are claimed without
    // effect, because the controller events above already carry it.
    case SDL_JOYDEVICEREMOVED:
    case SDL_JOYAXISMOTION:
    case SDL_JOYBALLMOTION:
    case SDL_JOYHATMOTION:
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
    case SDL_CONTROLLERDEVICEREMAPPED:
      return true;
    default:
      return false;
  }
}

}  // namespace platform
