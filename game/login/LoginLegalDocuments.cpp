/*
 * Picks the terms and privacy documents out of a bundle, trying the declared type, then the list
 * position, then the separate bundle member. Results point into the bundle, so they must not be
 * used after it is replaced or destroyed.
 */
#include "game/login/LoginLegalDocuments.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

#include "engine/text/AsciiText.h"

namespace game {
namespace {

using OlderMember = std::optional<LoginLegalDocumentData> LoginLegalBundleResponseData::*;

const LoginLegalDocumentData* FindDocument(const LoginLegalBundleResponseData* bundle, std::string_view type,
                                           std::size_t fallbackPosition, OlderMember olderMember) {
  if (bundle == nullptr) return nullptr;
  // The first match wins when a type occurs twice.
  for (const LoginLegalDocumentData& document : bundle->documents) {
    if (engine::EqualsIgnoringAsciiCase(document.document_type, type)) return &document;
  }
  // Two entries without a recognised type resolve as terms at 0 and privacy at 1. With one such
  // entry, privacy has no position 1 and moves on to the older member.
  if (fallbackPosition < bundle->documents.size()) return &bundle->documents[fallbackPosition];
  const std::optional<LoginLegalDocumentData>& older = bundle->*olderMember;
  return older ? &*older : nullptr;
}

}  // namespace

const LoginLegalDocumentData* FindTermsDocument(const LoginLegalBundleResponseData* bundle) {
  return FindDocument(bundle, kTermsOfServiceType, 0, &LoginLegalBundleResponseData::terms_of_service);
}

const LoginLegalDocumentData* FindPrivacyDocument(const LoginLegalBundleResponseData* bundle) {
  return FindDocument(bundle, kPrivacyPolicyType, 1, &LoginLegalBundleResponseData::privacy_policy);
}

// False for a null bundle, since both lookups then return null.
bool HasAnyLegalDocument(const LoginLegalBundleResponseData* bundle) {
  return FindTermsDocument(bundle) != nullptr || FindPrivacyDocument(bundle) != nullptr;
}

}  // namespace game
