// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/loop/posix/QuitsEndAtOnce.h"

namespace platform {

QuitsEndAtOnce::QuitsEndAtOnce() {
  struct sigaction end {};
  end.sa_handler = SIG_DFL;
  sigemptyset(&end.sa_mask);
  // The action replaced here is kept whole, flags and mask included, for the destructor.
  sigaction(SIGINT, &end, &interrupt_);
  sigaction(SIGTERM, &end, &terminate_);
}

// Signal actions are process-wide, so overlapping instances must end in reverse order, or SIG_DFL
// could stay installed.
QuitsEndAtOnce::~QuitsEndAtOnce() {
  sigaction(SIGINT, &interrupt_, nullptr);
  sigaction(SIGTERM, &terminate_, nullptr);
}

}  // namespace platform
