// The one failure the host library throws: a plug-in that cannot be loaded,
// created or started.
#pragma once

#include <stdexcept>

namespace host {

class LoadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace host
