/*
 * Passes a gift code to GoogleSdkRuntime and its answer to a callback, with helpers that check
 * codes and sum up rewards. Redeem yields frame by frame until the answer sets a shared flag. It
 * neither trims nor checks the code, so callers use TrimCode and then RefusalOf first. The outcome
 * it reports carries no reward items.
 */
#include "game/direct/GiftCodeRedeemService.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/routine/Wait.h"
#include "game/direct/DirectText.h"
#include "game/direct/ProjectTexts.h"
#include "game/host/GoogleSdkRuntime.h"

namespace game {

std::string GiftCodeRedeemService::TrimCode(std::string_view code) { return std::string(direct_text::Trim(code)); }

std::string_view GiftCodeRedeemService::RefusalOf(std::string_view trimmedCode) {
  if (trimmedCode.empty()) return RedeemEmpty;
  if (CharacterCount(trimmedCode) > MaxCodeLength) return RedeemTooLong;
  return {};
}

std::size_t GiftCodeRedeemService::CharacterCount(std::string_view text) {
  // Counts the bytes that begin a character by skipping UTF-8 continuation bytes (10xxxxxx). "é"
  // is C3 A9: C3 counts, A9 does not, so the result is 1.
  return static_cast<std::size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

engine::Routine GiftCodeRedeemService::Redeem(std::string code, IGiftCodeRewardAdapter* /*rewardAdapter*/,
                                              Callback callback) {
  // Shared with the flow's answer, which may come after this routine was stopped.
  auto done = std::make_shared<bool>(false);
  GoogleSdkRuntime::Redeem(
      code, [done, callback = std::move(callback)](bool success, const std::string& message) {
        GiftCodeRedeemOutcome outcome;
        outcome.IsSuccess = success;
        outcome.Message = message;
        // Runs before the flag is set, so the routine ends only after the callback has returned. A
        // std::exception from the callback is caught inside and cannot leave the routine waiting
        // forever.
        InvokeCallbackSafe(callback, outcome);
        *done = true;
      });
  while (!*done) co_await engine::NextFrame();
}

void GiftCodeRedeemService::InvokeCallbackSafe(const Callback& callback, const GiftCodeRedeemOutcome& outcome) {
  if (!callback) return;
  try {
    callback(outcome);
  } catch (const std::exception& error) {
    engine::log::Error(std::string("GiftCodeRedeemService: redeem callback failed: ") + error.what());
  }
}

std::map<int, long long> GiftCodeRedeemService::BuildRewardMap(const std::vector<GiftCodeRewardItem>& items) {
  std::map<int, long long> map;
  for (const GiftCodeRewardItem& item : items) {
    // Summed as long long, so two amounts of 2147483647 give 4294967294 without overflow. Ids with
    // no positive amount get no entry.
    if (item.Amount > 0) map[item.ItemId] += item.Amount;
  }
  return map;
}

std::string GiftCodeRedeemService::BuildRewardSummary(const std::vector<GiftCodeRewardItem>& items,
                                                      const IGiftCodeRewardAdapter* adapter) {
  if (items.empty() || adapter == nullptr) return "";
  std::vector<std::pair<int, int>> totals;  // id, amount, in order of first appearance
  for (const GiftCodeRewardItem& item : items) {
    if (item.Amount <= 0) continue;
    auto found = std::find_if(totals.begin(), totals.end(), [&](const auto& total) { return total.first == item.ItemId; });
    // The limit is tested by subtraction so that the test itself cannot overflow. With a total of
    // 2147483000 and an amount of 1000, the total exceeds 2147482647, so the item is left out; a
    // later, smaller amount may still be added.
    if (found == totals.end()) {
      totals.emplace_back(item.ItemId, item.Amount);
    } else if (found->second > std::numeric_limits<int>::max() - item.Amount) {
      engine::log::Warning(std::string(SummaryOverflowWarning) + std::to_string(item.ItemId));
    } else {
      found->second += item.Amount;
    }
  }
  const std::string separator = GetLocalizedText(ProjectTextKeys::GiftCodeRewardSeparator, ", ");
  std::string summary;
  for (const auto& [id, amount] : totals) {
    if (!summary.empty()) summary += separator;
    summary += adapter->GetRewardDisplayName(id) + "x" + std::to_string(amount);
  }
  return summary;
}

std::string GiftCodeRedeemService::GetLocalizedText(std::string_view key, std::string_view fallback) {
  // A key without a text reads back as itself, which is no text to show either.
  std::string text = ProjectTexts::GetStringByKey(key);
  if (text.empty() || text == key) return std::string(fallback);
  return text;
}

}  // namespace game
