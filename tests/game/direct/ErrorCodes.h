#pragma once

#include <string>

#include "game/direct/DirectCloudSaveError.h"
#include "game/direct/DirectErrors.h"

namespace testing_support {

// The code of the error of the named kind `call` raises, or "" when it raises nothing; any
// other exception goes through.
template <typename Call>
std::string CloudSaveErrorCode(Call&& call) {
  try {
    call();
  } catch (const game::DirectCloudSaveError& error) {
    return error.code();
  }
  return "";
}

template <typename Call>
std::string DataErrorCode(Call&& call) {
  try {
    call();
  } catch (const game::DirectDataError& error) {
    return error.Code();
  }
  return "";
}

}  // namespace testing_support
