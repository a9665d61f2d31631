// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// A picture on a form.

#include <string>

#include "platform/draw/Picture.h"
#include "platform/draw/Prepared.h"
#include "platform/forms/Control.h"

namespace platform {

class TImage : public TControl {
 public:
  using TControl::TControl;

  // Loads by the file's extension; on failure the previous picture stays.
  void LoadPicture(const std::string& fileName);
  void SetPicture(Picture picture);
  const Picture& GetPicture() const { return picture_; }

  bool Stretch = false;       // scaled to the component
  bool Proportional = false;  // ... keeping its aspect
  bool Transparent = false;   // a bitmap's bottom-left colour is not drawn; no effect on JPEG
  bool AutoSize = false;      // the component takes the picture's size

  void Paint(Painter& painter) override;

 private:
  void PictureChanged();
  Picture picture_;
  PreparedImage prepared_;
};

}  // namespace platform
