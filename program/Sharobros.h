// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The program: the application with its title, the menu window first (the main window),
// then the game window, then the event loop.

#include <functional>

#include "platform/loop/Application.h"
#include "platform/loop/Backend.h"

// `prepare` runs once the application exists, before any window (the replay harness
// registers its state line there).
void RunSharobros(platform::Backend& backend,
                  const std::function<void(platform::TApplication&)>& prepare = {});
