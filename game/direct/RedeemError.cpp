/*
 * Maps a redeem error code and an optional message to the sentence shown to the player. An exact
 * match in kCodeTexts wins and ignores the message; EMPTY_INPUT and SERVER_REJECTED are the codes
 * for which the message's wording matters. Whatever matches nothing gets the generic sentence, so
 * the result is never empty.
 */
#include "game/direct/RedeemError.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace game {
namespace {

constexpr std::string_view kGeneric = "Redeem failed. Please try again later.";
constexpr std::string_view kEnterCode = "Enter a gift code first.";
constexpr std::string_view kInvalidCode = "This gift code is not valid.";

// Pairs a code, compared exactly and with case, with its sentence; several codes may share one
// sentence.
struct CodeText {
  std::string_view code;
  std::string_view text;
};

constexpr CodeText kCodeTexts[] = {
    {"REDEEM_BUSY", "Another gift code is being redeemed. Please try again later."},
    {"ACTIVITY_UNAVAILABLE", "This gift code event is currently unavailable."},
    {"SDK_NOT_READY", "Online services are not ready. Please try again shortly."},
    {"AUTH_NETWORK", "Network error. Please check your connection and try again."},
    {"NETWORK_ERROR", "Network error. Please check your connection and try again."},
    {"UNAUTHORIZED", "Your session has expired. Please sign in again."},
    {"AUTH_TOKEN_EXPIRED", "Your session has expired. Please sign in again."},
    {"AUTH_FAILED", "Gift code service is temporarily unavailable. Please try again later."},
    {"AUTH_SERVER", "Gift code service is temporarily unavailable. Please try again later."},
    {"TERMS_NOT_ACCEPTED", "Please accept the terms of service before redeeming a gift code."},
    {"REDEEM_INVALID_CODE", kInvalidCode},
};

// The server's rejection reasons, tested in this order; the first hit decides. The
// patterns include the server's Chinese texts, which have no case.
struct RejectionText {
  // Latin letters in a fragment must be lower case, because the message is lowered before the
  // search.
  std::initializer_list<std::string_view> fragments;
  std::string_view text;
};

// Order matters when a message fits several rows: "expired and closed" gives the expired text, as
// that row comes first. "Usage limit reached" alone means an invalid code, but together with "you
// have reached" it means already used.
const RejectionText kRejections[] = {
    {{"you have reached", "already used", "已达到该兑换码的使用上限"}, "You have already used this gift code."},
    {{"expired", "已过期"}, "This gift code has expired."},
    {{"closed", "已关闭", "活动已结束"}, "This gift code event has ended."},
    {{"not found", "usage limit reached", "不存在", "无效"}, kInvalidCode},
    {{"cannot be empty", "is empty", "不能为空"}, kEnterCode},
};

std::string Lowered(std::string_view text) {
  std::string lowered(text);
  // Changes just A to Z, which leaves the bytes of UTF-8 Chinese text untouched, so those
  // fragments still match whatever the locale.
  std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
  return lowered;
}

bool ContainsAny(const std::string& text, std::initializer_list<std::string_view> fragments) {
  return std::any_of(fragments.begin(), fragments.end(),
                     [&text](std::string_view fragment) { return text.find(fragment) != std::string::npos; });
}

}  // namespace

std::string RedeemError(std::string_view errorCode, std::optional<std::string_view> message) {
  for (const CodeText& entry : kCodeTexts) {
    if (entry.code == errorCode) return std::string(entry.text);
  }
  // A missing message is searched as an empty text, which contains none of the fragments.
  const std::string lowered = Lowered(message.value_or(""));
  // This code covers both a blank and an overlong input; the words "too long" in the message tell
  // them apart.
  if (errorCode == "EMPTY_INPUT") {
    return std::string(lowered.find("too long") != std::string::npos ? "This gift code is too long." : kEnterCode);
  }
  if (errorCode == "SERVER_REJECTED") {
    // A rejection that no row recognizes leaves the loop and gets the generic sentence below.
    for (const RejectionText& rejection : kRejections) {
      if (ContainsAny(lowered, rejection.fragments)) return std::string(rejection.text);
    }
  }
  return std::string(kGeneric);
}

}  // namespace game
