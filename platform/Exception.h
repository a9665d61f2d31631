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

}  // namespace platform
