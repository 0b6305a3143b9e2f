#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace game {

// The player text for a failed gift-code redemption, from the host's error code and
// message. Codes are matched exactly (they are the host's upper-case identifiers, so a
// code in other letters is an unknown one); the message is matched as a lower-cased
// (ASCII) substring test, and an absent message reads as empty, which matches nothing.
// An unknown code gives the generic "Redeem failed. Please try again later.".
[[nodiscard]] std::string RedeemError(std::string_view errorCode, std::optional<std::string_view> message);

}  // namespace game
