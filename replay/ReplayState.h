// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The `state` line of the replay harness: the play state, the sprites, the timers and the
// labels of the game window, as key=value fields.

#include <string>

std::string GameStateLine();
