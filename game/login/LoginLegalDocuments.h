#pragma once

#include <optional>
#include <string>

#include "game/server/LoginLegalBundle.h"

namespace game {

inline constexpr const char* kTermsOfServiceType = "terms_of_service";
inline constexpr const char* kPrivacyPolicyType = "privacy_policy";

// The document shown under the terms (or privacy) link: the first of that type (case
// ignored), else the list's element at position 0 (or 1), else the older member. Null
// for no bundle or when none is found. With two or more documents both always find one.
[[nodiscard]] const LoginLegalDocumentData* FindTermsDocument(const LoginLegalBundleResponseData* bundle);
[[nodiscard]] const LoginLegalDocumentData* FindPrivacyDocument(const LoginLegalBundleResponseData* bundle);
[[nodiscard]] bool HasAnyLegalDocument(const LoginLegalBundleResponseData* bundle);

// An unset string reads as empty wherever only the text matters.
[[nodiscard]] inline const std::string& TextOf(const std::optional<std::string>& value) {
  static const std::string empty;
  return value ? *value : empty;
}

}  // namespace game
