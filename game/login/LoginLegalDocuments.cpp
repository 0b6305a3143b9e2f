#include "game/login/LoginLegalDocuments.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <optional>
#include <string_view>

#include "engine/crypto/Hash.h"
#include "engine/json/StrictJson.h"

namespace game {
namespace {

bool IsEmpty(const std::optional<std::string>& value) { return !value || value->empty(); }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

void AddOlderMember(LoginLegalBundleResponseData& bundle, const std::optional<LoginLegalDocumentData>& member,
                    const char* type) {
  if (!member) return;
  LoginLegalDocumentData document = *member;
  if (IsEmpty(document.document_type)) document.document_type = type;
  bundle.documents.push_back(std::move(document));
}

std::string DerivedPolicySetId(const LoginLegalBundleResponseData& bundle) {
  if (bundle.documents.empty()) return "";
  std::string joined;
  for (const LoginLegalDocumentData& document : bundle.documents) {
    joined += TextOf(document.document_type) + "|" + TextOf(document.checksum) + ";";
  }
  return "compat_" + engine::Md5Hex(joined);
}

const LoginLegalDocumentData* FindDocument(const LoginLegalBundleResponseData* bundle, std::string_view type,
                                           std::size_t fallbackPosition,
                                           std::optional<LoginLegalDocumentData> LoginLegalBundleResponseData::*olderMember) {
  if (bundle == nullptr) return nullptr;
  for (const LoginLegalDocumentData& document : bundle->documents) {
    if (EqualsIgnoringCase(TextOf(document.document_type), type)) return &document;
  }
  if (fallbackPosition < bundle->documents.size()) return &bundle->documents[fallbackPosition];
  const std::optional<LoginLegalDocumentData>& older = bundle->*olderMember;
  return older ? &*older : nullptr;
}

}  // namespace

std::string LoginLegalContentChecksum(const LoginLegalDocumentData& document) {
  engine::Json content = engine::Json::object();
  content["document_type"] = document.document_type ? engine::Json(*document.document_type) : engine::Json(nullptr);
  content["raw_text"] = document.raw_text ? engine::Json(*document.raw_text) : engine::Json(nullptr);
  content["blocks"] = WriteLoginLegalBlocks(document.blocks);
  return engine::Md5Hex(engine::WriteCompact(content));
}

void NormalizeLoginLegalBundle(LoginLegalBundleResponseData* bundle) {
  if (bundle == nullptr) return;
  if (bundle->documents.empty()) {
    AddOlderMember(*bundle, bundle->terms_of_service, kTermsOfServiceType);
    AddOlderMember(*bundle, bundle->privacy_policy, kPrivacyPolicyType);
  }
  for (std::size_t i = 0; i < bundle->documents.size(); ++i) {
    LoginLegalDocumentData& document = bundle->documents[i];
    if (IsEmpty(document.document_id)) {
      document.document_id =
          IsEmpty(document.document_type) ? "legal_document_" + std::to_string(i) : *document.document_type;
    }
    if (IsEmpty(document.checksum)) document.checksum = LoginLegalContentChecksum(document);
  }
  if (IsEmpty(bundle->policy_set_id)) bundle->policy_set_id = DerivedPolicySetId(*bundle);
}

const LoginLegalDocumentData* FindTermsDocument(const LoginLegalBundleResponseData* bundle) {
  return FindDocument(bundle, kTermsOfServiceType, 0, &LoginLegalBundleResponseData::terms_of_service);
}

const LoginLegalDocumentData* FindPrivacyDocument(const LoginLegalBundleResponseData* bundle) {
  return FindDocument(bundle, kPrivacyPolicyType, 1, &LoginLegalBundleResponseData::privacy_policy);
}

bool HasAnyLegalDocument(const LoginLegalBundleResponseData* bundle) {
  return FindTermsDocument(bundle) != nullptr || FindPrivacyDocument(bundle) != nullptr;
}

}  // namespace game
