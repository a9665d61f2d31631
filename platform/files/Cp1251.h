// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Code page 1251 (Windows Cyrillic) to UTF-8, in one place. The mapping is one-to-one:
// the one unassigned byte, 0x98, becomes U+0098, so no two byte strings look alike.

#include <string>
#include <string_view>

namespace platform {

std::string Cp1251ToUtf8(std::string_view bytes);

}  // namespace platform
