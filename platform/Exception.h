// SPDX-FileCopyrightText: The Sharobros developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// The one error type that handlers raise and the event loop reports in the error box.

#include <stdexcept>
#include <string>

namespace platform {

class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  const char* Message() const { return what(); }
};

// A file that does not exist, told apart where that is not an error.
class EFileNotFound : public Exception {
 public:
  EFileNotFound() : Exception("File not found") {}
};

}  // namespace platform
