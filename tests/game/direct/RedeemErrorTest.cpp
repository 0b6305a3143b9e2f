/*
 * Checks the function that turns a host's error code and optional message into the text a player
 * sees. Most codes decide the text alone; EMPTY_INPUT and SERVER_REJECTED also look into the
 * message, and anything unrecognised gets one general failure text. Each test is a table of cases
 * run through CheckAll, so a new case is just a new row.
 */
#include "game/direct/RedeemError.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace game {
namespace {

// An absent message and an empty one are separate inputs, which is why the message is optional and
// not just an empty string.
struct Case {
  const char* code;
  std::optional<std::string> message;
  const char* text;
};

// The array is taken by reference so that its length N is deduced from the table and no count has
// to be kept in step.
template <std::size_t N>
void CheckAll(const Case (&cases)[N]) {
  for (const Case& c : cases) {
    // Written as "<absent>" so that a failing case without a message can be told from one with an
    // empty message.
    SCOPED_TRACE(std::string(c.code) + " / " + c.message.value_or("<absent>"));
    // The view points into the case's own string, which outlives the call; no copy is needed.
    EXPECT_EQ(RedeemError(c.code, c.message ? std::optional<std::string_view>(*c.message) : std::nullopt), c.text);
  }
}

TEST(RedeemErrorTest, EachHostCodeHasItsPlayerTextWhateverTheMessage) {
  // Several messages are bait: "expired" and "already used" have a meaning under SERVER_REJECTED,
  // so a lookup that read the message for every code would give the wrong text here.
  const Case cases[] = {
      {"REDEEM_BUSY", "expired", "Another gift code is being redeemed. Please try again later."},
      {"ACTIVITY_UNAVAILABLE", std::nullopt, "This gift code event is currently unavailable."},
      {"SDK_NOT_READY", "", "Online services are not ready. Please try again shortly."},
      {"AUTH_NETWORK", "x", "Network error. Please check your connection and try again."},
      {"NETWORK_ERROR", "x", "Network error. Please check your connection and try again."},
      {"UNAUTHORIZED", "x", "Your session has expired. Please sign in again."},
      {"AUTH_TOKEN_EXPIRED", "x", "Your session has expired. Please sign in again."},
      {"AUTH_FAILED", "x", "Gift code service is temporarily unavailable. Please try again later."},
      {"AUTH_SERVER", "x", "Gift code service is temporarily unavailable. Please try again later."},
      {"TERMS_NOT_ACCEPTED", "x", "Please accept the terms of service before redeeming a gift code."},
      {"REDEEM_INVALID_CODE", "already used", "This gift code is not valid."},
      {"UNKNOWN", "expired", "Redeem failed. Please try again later."},
      {"", std::nullopt, "Redeem failed. Please try again later."},
      // Codes are identifiers: other letters make another, unknown code.
      {"redeem_busy", "x", "Redeem failed. Please try again later."},
      {"Server_Rejected", "expired", "Redeem failed. Please try again later."},
      {" REDEEM_BUSY", "x", "Redeem failed. Please try again later."},
  };
  CheckAll(cases);
}

TEST(RedeemErrorTest, EmptyInputTellsATooLongCodeFromAMissingOne) {
  // The message is searched without regard to case, so "Code is TOO LONG (129)" counts as too
  // long. Whatever lacks that phrase, including an empty or absent message, gets the text for a
  // missing code.
  const Case cases[] = {
      {"EMPTY_INPUT", "Code is TOO LONG (129)", "This gift code is too long."},
      {"EMPTY_INPUT", "too long", "This gift code is too long."},
      {"EMPTY_INPUT", "code is empty", "Enter a gift code first."},
      {"EMPTY_INPUT", "", "Enter a gift code first."},
      {"EMPTY_INPUT", std::nullopt, "Enter a gift code first."},
  };
  CheckAll(cases);
}

TEST(RedeemErrorTest, ServerRejectionsAreReadFromTheLowerCasedMessageFirstMatchFirst) {
  // The phrases are tried in a fixed order: used up, expired, event ended, not valid, empty. So
  // "expired: event closed" reads as expired, and "closed, not found" as an ended event. Wording
  // close to a phrase is not enough: "reached the limit" means already used, but "usage limit
  // reached" means not valid. Lower-casing has to leave the Chinese characters intact, or their
  // phrases would no longer match.
  const Case cases[] = {
      {"SERVER_REJECTED", "You have reached the limit", "You have already used this gift code."},
      {"SERVER_REJECTED", "Code ALREADY USED", "You have already used this gift code."},
      {"SERVER_REJECTED", "已达到该兑换码的使用上限", "You have already used this gift code."},
      {"SERVER_REJECTED", "CODE EXPIRED", "This gift code has expired."},
      {"SERVER_REJECTED", "兑换码已过期", "This gift code has expired."},
      {"SERVER_REJECTED", "Event Closed", "This gift code event has ended."},
      {"SERVER_REJECTED", "活动已关闭", "This gift code event has ended."},
      {"SERVER_REJECTED", "活动已结束", "This gift code event has ended."},
      {"SERVER_REJECTED", "Code not found", "This gift code is not valid."},
      {"SERVER_REJECTED", "usage limit reached", "This gift code is not valid."},
      {"SERVER_REJECTED", "兑换码不存在", "This gift code is not valid."},
      {"SERVER_REJECTED", "兑换码无效", "This gift code is not valid."},
      {"SERVER_REJECTED", "Code cannot be empty", "Enter a gift code first."},
      {"SERVER_REJECTED", "code IS EMPTY", "Enter a gift code first."},
      {"SERVER_REJECTED", "兑换码不能为空", "Enter a gift code first."},
      // Earlier rows win when a message matches several.
      {"SERVER_REJECTED", "already used and expired", "You have already used this gift code."},
      {"SERVER_REJECTED", "expired: event closed", "This gift code has expired."},
      {"SERVER_REJECTED", "closed, not found", "This gift code event has ended."},
      {"SERVER_REJECTED", "not found or is empty", "This gift code is not valid."},
      {"SERVER_REJECTED", "rejected", "Redeem failed. Please try again later."},
      {"SERVER_REJECTED", "", "Redeem failed. Please try again later."},
      {"SERVER_REJECTED", std::nullopt, "Redeem failed. Please try again later."},
  };
  CheckAll(cases);
}

}  // namespace
}  // namespace game
