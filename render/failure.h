#pragma once

#include <stdexcept>

namespace render {

// A reason the tool cannot do what it was asked; the message is shown to the
// user as one line after the program's name.
class Failure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace render
