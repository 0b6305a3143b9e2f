#pragma once

#include <stdexcept>
#include <string>

namespace game {

// The save file or one of its values could not be read. The message names what failed
// and with which input; codes the online layer matches on ("DIRECT_KEYS_INVALID") are the
// whole message.
class SaveDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace game
