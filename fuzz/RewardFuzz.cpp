// Any reward text is either read into a valid reward map or refused with a coded error,
// and the two modes agree: what strict reading accepts, lenient reading reads the same,
// without a warning.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "game/direct/DirectErrors.h"
#include "game/direct/DirectRewardProtocol.h"

namespace {

using game::DirectRewardProtocol;

void RequireValid(const DirectRewardProtocol::RewardMap& rewards) {
  for (const auto& [id, amount] : rewards) {
    if (id < 1 || id > 9 || amount < 1) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> warnings;
  const DirectRewardProtocol::Warning sink = [&](std::string_view code) { warnings.emplace_back(code); };

  bool overflow = false;
  DirectRewardProtocol::RewardMap lenient;
  try {
    lenient = DirectRewardProtocol::Parse(text, false, sink);
    RequireValid(lenient);
  } catch (const game::DirectDataError& error) {
    if (error.Code() != "REWARD_OVERFLOW") std::abort();  // lenient reading only warns otherwise
    overflow = true;
  }

  try {
    const DirectRewardProtocol::RewardMap strict = DirectRewardProtocol::Parse(text, true, {});
    RequireValid(strict);
    if (strict.empty() || overflow || strict != lenient || !warnings.empty()) std::abort();
  } catch (const game::DirectDataError& error) {
    // Strict stops at its first fault, which may come before the sum lenient reading overflows.
    if (error.Code() == "REWARD_OVERFLOW" && !overflow) std::abort();
  }

  try {
    const DirectRewardProtocol::RewardMap redeemed = DirectRewardProtocol::Redeem(text, {});
    if (overflow || redeemed != lenient) std::abort();
  } catch (const game::DirectDataError& error) {
    const std::string expected = overflow ? "REWARD_OVERFLOW" : "NO_VALID_REWARD";
    if (error.Code() != expected || (!overflow && !lenient.empty())) std::abort();
  }
  return 0;
}
