// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// Game controllers as the real backends hear them, on SDL's virtual joysticks: buttons, the
// hat and the axes through a mapping given in SDL_GAMECONTROLLERCONFIG, controllers plugged
// in and pulled out while in use, a second one taking over, the window's focus, and a
// joystick that is no game controller.

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/loop/Gamepads.h"

namespace {

using platform::Gamepads;
using platform::InputEvent;

constexpr Uint16 kVendor = 0x1209;  // pid.codes' test range
constexpr Uint16 kProduct = 0x5A17;

// A joystick of 2 axes, 8 buttons and a hat, which only a mapping makes a game controller
// (SDL would map a virtual one of its game controller type by itself); with `pad` false, one
// no mapping knows.
int Attach(bool pad = true) {
  SDL_VirtualJoystickDesc desc;
  SDL_zero(desc);
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = pad ? SDL_JOYSTICK_TYPE_UNKNOWN : SDL_JOYSTICK_TYPE_FLIGHT_STICK;
  desc.naxes = 2;
  desc.nbuttons = 8;
  desc.nhats = 1;
  desc.vendor_id = kVendor;
  desc.product_id = pad ? kProduct : kProduct + 1;
  desc.name = pad ? "Test pad" : "Test flight stick";
  return SDL_JoystickAttachVirtualEx(&desc);
}

std::string Name(const InputEvent& e) {
  static const char* const kButtons[] = {"a",    "b",      "back",   "start",
                                         "dpup", "dpdown", "dpleft", "dpright"};
  if (e.kind == InputEvent::Kind::PadAxis) {
    return (e.axis == InputEvent::PadAxis::LeftX ? "leftx " : "lefty ") + std::to_string(e.value);
  }
  return std::string(kButtons[static_cast<int>(e.button)]) + (e.down ? " down" : " up");
}

class GamepadTest : public testing::Test {
 protected:
  void SetUp() override {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) GTEST_SKIP() << "SDL has no joysticks here";
    // The mapping of the test's pads comes from the environment, as a player's would.
    const int probe = Attach();
    ASSERT_GE(probe, 0) << SDL_GetError();
    char guid[64];
    SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(probe), guid, sizeof guid);
    SDL_JoystickDetachVirtual(probe);
    // SDL reads the environment's mappings when its joysticks start.
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    const std::string mapping = std::string(guid) +
                                ",Test pad,a:b0,b:b1,x:b2,back:b6,start:b7,dpup:h0.1,"
                                "dpright:h0.2,dpdown:h0.4,dpleft:h0.8,leftx:a0,lefty:a1,";
    // SDL's own: it reads the environment as Windows keeps it, where the C library's copy
    // would not be seen.
    SDL_setenv("SDL_GAMECONTROLLERCONFIG", mapping.c_str(), 1);
    pads_.emplace_back(std::make_unique<Gamepads>());
    SDL_setenv("SDL_GAMECONTROLLERCONFIG", "", 1);
    ASSERT_TRUE(pads().Started()) << SDL_GetError();
  }
  void TearDown() override {
    for (SDL_Joystick* j : joysticks_) SDL_JoystickClose(j);
    while (SDL_NumJoysticks() > 0) SDL_JoystickDetachVirtual(0);
    pads_.clear();
  }

  Gamepads& pads() { return *pads_.front(); }
  // Plugs in a pad; the handle to move its buttons and axes with.
  SDL_Joystick* Plug(bool pad = true) {
    const int index = Attach(pad);
    SDL_Joystick* j = SDL_JoystickOpen(index);
    joysticks_.push_back(j);
    return j;
  }
  void Pull(SDL_Joystick* j) {
    const SDL_JoystickID id = SDL_JoystickInstanceID(j);
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
  }
  // What the program hears after SDL has read the devices.
  std::vector<std::string> Heard() {
    SDL_PumpEvents();
    std::deque<InputEvent> out;
    SDL_Event e;
    while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
      pads().Translate(e, out);
    }
    std::vector<std::string> names;
    for (const auto& event : out) names.push_back(Name(event));
    return names;
  }

  std::vector<std::unique_ptr<Gamepads>> pads_;
  std::vector<SDL_Joystick*> joysticks_;
};

using V = std::vector<std::string>;

TEST_F(GamepadTest, ButtonsHatAndAxesComeThroughTheMapping) {
  SDL_Joystick* j = Plug();
  EXPECT_EQ(Heard(), V{});
  EXPECT_TRUE(pads().Active());
  struct Step {
    void (*act)(SDL_Joystick*);
    V heard;
  } steps[] = {
      {[](SDL_Joystick* p) { SDL_JoystickSetVirtualButton(p, 0, 1); }, {"a down"}},
      {[](SDL_Joystick* p) { SDL_JoystickSetVirtualButton(p, 0, 0); }, {"a up"}},
      {[](SDL_Joystick* p) { SDL_JoystickSetVirtualButton(p, 1, 1); }, {"b down"}},
      {[](SDL_Joystick* p) { SDL_JoystickSetVirtualButton(p, 6, 1); }, {"back down"}},
      {[](SDL_Joystick* p) { SDL_JoystickSetVirtualButton(p, 7, 1); }, {"start down"}},
      {[](SDL_Joystick* p) { SDL_JoystickSetVirtualButton(p, 2, 1); }, {}},  // x: not ours
      {[](SDL_Joystick* p) { SDL_JoystickSetVirtualHat(p, 0, SDL_HAT_UP); }, {"dpup down"}},
      {[](SDL_Joystick* p) { SDL_JoystickSetVirtualHat(p, 0, SDL_HAT_RIGHT); },
       {"dpup up", "dpright down"}},
      {[](SDL_Joystick* p) { SDL_JoystickSetVirtualHat(p, 0, SDL_HAT_LEFTDOWN); },
       {"dpdown down", "dpright up", "dpleft down"}},
      {[](SDL_Joystick* p) { SDL_JoystickSetVirtualHat(p, 0, SDL_HAT_CENTERED); },
       {"dpdown up", "dpleft up"}},
      // An axis's first move: SDL tells first where it rested.
      {[](SDL_Joystick* p) { SDL_JoystickSetVirtualAxis(p, 0, 20000); },
       {"leftx 0", "leftx 20000"}},
      {[](SDL_Joystick* p) { SDL_JoystickSetVirtualAxis(p, 1, -32768); },
       {"lefty -32768", "lefty 0"}},
      {[](SDL_Joystick* p) { SDL_JoystickSetVirtualAxis(p, 0, -1000); }, {"leftx -1000"}},
  };
  for (Step& s : steps) {
    s.act(j);
    // The hat's directions in any order.
    V heard = Heard();
    std::sort(heard.begin(), heard.end());
    std::sort(s.heard.begin(), s.heard.end());
    EXPECT_EQ(heard, s.heard);
  }
}

TEST_F(GamepadTest, APadPulledOutLetsGoOfWhatItHeldAndMayComeBack) {
  SDL_Joystick* j = Plug();
  Heard();
  SDL_JoystickSetVirtualAxis(j, 0, 30000);
  SDL_JoystickSetVirtualHat(j, 0, SDL_HAT_LEFT);
  // The first push makes it the one that drives: both its axes are news.
  EXPECT_EQ(Heard(), (V{"leftx 30000", "lefty 0", "dpleft down"}));
  Pull(j);
  // The ball stops where it is: the stick and the d-pad are let go of.
  EXPECT_EQ(Heard(), (V{"leftx 0", "dpleft up"}));
  EXPECT_FALSE(pads().Active());
  SDL_Joystick* again = Plug();
  Heard();
  SDL_JoystickSetVirtualButton(again, 0, 1);
  EXPECT_EQ(Heard(), V{"a down"});
}

// The loop's waits: without a controller as long as the timers allow (-1: for ever); with one,
// never so long that a button waits for something else to wake the loop.
TEST_F(GamepadTest, AnOpenPadIsReadAtLeastOnceAFrame) {
  constexpr std::int64_t kFrame = Gamepads::kReadEveryMicros;
  const auto limit = [&](std::int64_t micros) {
    return Gamepads::WaitLimit(micros, pads().Active());
  };
  EXPECT_EQ(limit(-1), -1);
  EXPECT_EQ(limit(500'000), 500'000);
  SDL_Joystick* j = Plug();
  Heard();
  EXPECT_EQ(limit(-1), kFrame);
  EXPECT_EQ(limit(500'000), kFrame);
  EXPECT_EQ(limit(3'000), 3'000);
  Pull(j);
  Heard();
  EXPECT_EQ(limit(-1), -1);
}

TEST_F(GamepadTest, TheLastPadUsedDrives) {
  SDL_Joystick* first = Plug();
  SDL_Joystick* second = Plug();
  Heard();
  SDL_JoystickSetVirtualAxis(first, 0, -25000);
  EXPECT_EQ(Heard(), (V{"leftx -25000", "lefty 0"}));
  // The second one's stick resting a little off centre does not take over.
  SDL_JoystickSetVirtualAxis(second, 0, 1500);
  EXPECT_EQ(Heard(), V{});
  // Its button does: the first one's stick is let go of first.
  SDL_JoystickSetVirtualButton(second, 0, 1);
  EXPECT_EQ(Heard(), (V{"leftx 0", "a down"}));
  // The first one's push takes it back: what the second one held is let go of, and its own
  // release of A is no longer heard.
  SDL_JoystickSetVirtualAxis(first, 0, -25500);
  SDL_JoystickSetVirtualButton(second, 0, 0);
  EXPECT_EQ(Heard(), (V{"a up", "leftx -25500", "lefty 0"}));
  // Pulling out the one that does not drive changes nothing.
  Pull(second);
  EXPECT_EQ(Heard(), V{});
  EXPECT_TRUE(pads().Active());
}

TEST_F(GamepadTest, WithoutTheFocusPadsAreNotHeard) {
  SDL_Joystick* j = Plug();
  Heard();
  SDL_JoystickSetVirtualAxis(j, 0, 30000);
  Heard();
  std::deque<InputEvent> released;
  pads().SetFocused(false, released);
  ASSERT_EQ(released.size(), 1u);
  EXPECT_EQ(Name(released.front()), "leftx 0");
  SDL_JoystickSetVirtualButton(j, 0, 1);
  SDL_JoystickSetVirtualAxis(j, 0, 20000);
  EXPECT_EQ(Heard(), V{});
  pads().SetFocused(true, released);
  SDL_JoystickSetVirtualButton(j, 0, 0);
  SDL_JoystickSetVirtualButton(j, 1, 1);
  EXPECT_EQ(Heard(), V{"b down"});
}

TEST_F(GamepadTest, AJoystickThatIsNoGameControllerIsNamedOnce) {
  testing::internal::CaptureStderr();
  SDL_Joystick* stick = Plug(false);
  SDL_JoystickSetVirtualButton(stick, 0, 1);
  EXPECT_EQ(Heard(), V{});
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "Not a game controller, left alone: Test flight stick\n");
  EXPECT_FALSE(pads().Active());
}

}  // namespace
