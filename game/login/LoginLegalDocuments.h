#pragma once

#include <string>

#include "game/login/LoginLegalBundle.h"

namespace game {

inline constexpr const char* kTermsOfServiceType = "terms_of_service";
inline constexpr const char* kPrivacyPolicyType = "privacy_policy";

// Fills what the server may leave out, so that every bundle the game sees has a document
// list, an identity and a checksum per document and a policy set id (null does nothing):
//  - without a `documents` list, one is built from the older single members (terms first);
//  - an empty `document_id` becomes the type, else "legal_document_<index>";
//  - an empty `checksum` becomes the MD5 hex of the compact JSON of the document's type,
//    raw text and blocks;
//  - an empty `policy_set_id` becomes "compat_" + the MD5 hex of every "type|checksum;" in
//    order (empty without documents), so that a changed document asks for new consent.
// The game server client's normalisation forwards here.
void NormalizeLoginLegalBundle(LoginLegalBundleResponseData* bundle);

// The MD5 hex content checksum of one document, as the normalisation derives it.
[[nodiscard]] std::string LoginLegalContentChecksum(const LoginLegalDocumentData& document);

// The document shown under the terms (or privacy) link: the first of that type (case
// ignored), else the list's element at position 0 (or 1), else the older member. Null
// for no bundle or when none is found.
[[nodiscard]] const LoginLegalDocumentData* FindTermsDocument(const LoginLegalBundleResponseData* bundle);
[[nodiscard]] const LoginLegalDocumentData* FindPrivacyDocument(const LoginLegalBundleResponseData* bundle);
[[nodiscard]] bool HasAnyLegalDocument(const LoginLegalBundleResponseData* bundle);

}  // namespace game
