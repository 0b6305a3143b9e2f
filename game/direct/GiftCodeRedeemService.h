#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/Routine.h"
#include "game/direct/GiftCodeRedeemOutcome.h"
#include "game/direct/GiftCodeRewardAdapter.h"

namespace game {

// The dialog's way online: hands a code to the running channel and waits for its one
// answer. Also the shared rules of a code (blanks trimmed, at most 128 characters) and the
// text that lists what a redemption granted. Main thread only.
class GiftCodeRedeemService {
 public:
  GiftCodeRedeemService() = delete;

  static constexpr std::size_t MaxCodeLength = 128;  // characters (code points)
  // What the dialog shows, on either channel, for a code that is not sent and for a
  // redemption whose reward could not be credited yet.
  static constexpr std::string_view RedeemEmpty = "Please enter a redeem code.";
  static constexpr std::string_view RedeemTooLong = "Redeem code is too long.";
  static constexpr std::string_view RedeemRefused = "A redeem request is already pending or services are unavailable.";
  static constexpr std::string_view RedeemPending = "Redeemed, but reward delivery is pending. Please try again later.";
  static constexpr std::string_view SummaryOverflowWarning =
      "GiftCodeRedeemService: ignored reward summary amount because the cumulative value would overflow. itemId=";

  using Callback = std::function<void(const GiftCodeRedeemOutcome& outcome)>;

  // Runs across frames until the flow has answered; the answer goes to `callback` through
  // InvokeCallbackSafe. `rewardAdapter` is not consulted on this channel.
  [[nodiscard]] static engine::Routine Redeem(std::string code, IGiftCodeRewardAdapter* rewardAdapter,
                                              Callback callback);
  // Calls the callback; what it throws is logged and goes no further.
  static void InvokeCallbackSafe(const Callback& callback, const GiftCodeRedeemOutcome& outcome);

  // Amounts summed per id over the positive items.
  [[nodiscard]] static std::map<int, long long> BuildRewardMap(const std::vector<GiftCodeRewardItem>& items);
  // "Coinsx500, Row Breakerx2": per id in order of first appearance, its display name, "x"
  // and the summed positive amount; "" without items or adapter. A sum that would pass
  // 2147483647 keeps the amount before that item, with a warning.
  [[nodiscard]] static std::string BuildRewardSummary(const std::vector<GiftCodeRewardItem>& items,
                                                      const IGiftCodeRewardAdapter* adapter);
  // The player text of the key, or `fallback` when the key has no text.
  [[nodiscard]] static std::string GetLocalizedText(std::string_view key, std::string_view fallback);

  // The code without the blanks around it (white space, including the wide and
  // no-break spaces of phone keyboards).
  [[nodiscard]] static std::string TrimCode(std::string_view code);
  // Why a trimmed code cannot be sent (RedeemEmpty, RedeemTooLong), or "" when it can.
  [[nodiscard]] static std::string_view RefusalOf(std::string_view trimmedCode);
  // Code points of UTF-8 text.
  [[nodiscard]] static std::size_t CharacterCount(std::string_view text);
};

}  // namespace game
