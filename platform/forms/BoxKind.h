// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The kinds of modal box, each with its name in the trace, its caption and its icon.

namespace platform {

enum class BoxKind { Information, Warning, Error, Plain, Fault };
enum class BoxIcon { None, Information, Exclamation, Stop };

struct BoxStyle {
  const char* name;     // in the trace
  const char* caption;  // nullptr: the application's title
  BoxIcon icon;
};

inline const BoxStyle& StyleOf(BoxKind kind) {
  static constexpr BoxStyle kStyles[] = {
      {"information", "Information", BoxIcon::Information},
      {"warning", "Warning", BoxIcon::Exclamation},
      {"error", "Error", BoxIcon::Stop},
      {"plain", nullptr, BoxIcon::None},
      {"fault", nullptr, BoxIcon::Stop},
  };
  return kStyles[static_cast<int>(kind)];
}

}  // namespace platform
