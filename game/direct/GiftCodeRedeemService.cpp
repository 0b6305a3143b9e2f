#include "game/direct/GiftCodeRedeemService.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <memory>
#include <utility>

#include "engine/core/Log.h"
#include "engine/routine/Wait.h"
#include "game/direct/ProjectTexts.h"
#include "game/host/GoogleSdkRuntime.h"

namespace game {
namespace {

// The code points trimmed around a code, as UTF-8.
constexpr std::string_view kBlanks[] = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
    "\xE3\x80\x80",
};

bool IsAsciiBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The length of the blank at the front (or, with `back`, at the end) of text; 0 for none.
std::size_t BlankAt(std::string_view text, bool back) {
  if (text.empty()) return 0;
  if (IsAsciiBlank(back ? text.back() : text.front())) return 1;
  for (std::string_view blank : kBlanks) {
    if (back ? text.ends_with(blank) : text.starts_with(blank)) return blank.size();
  }
  return 0;
}

}  // namespace

std::string GiftCodeRedeemService::TrimCode(std::string_view code) {
  while (const std::size_t size = BlankAt(code, false)) code.remove_prefix(size);
  while (const std::size_t size = BlankAt(code, true)) code.remove_suffix(size);
  return std::string(code);
}

std::string_view GiftCodeRedeemService::RefusalOf(std::string_view trimmedCode) {
  if (trimmedCode.empty()) return RedeemEmpty;
  if (CharacterCount(trimmedCode) > MaxCodeLength) return RedeemTooLong;
  return {};
}

std::size_t GiftCodeRedeemService::CharacterCount(std::string_view text) {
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
