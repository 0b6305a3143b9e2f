#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/StrictJson.h"

namespace game {

// The login legal bundle as the server sends it. Strings and lists the server left out stay
// absent, because the derived checksum writes them as null.
struct LoginLegalInlineRunData {
  std::optional<std::string> text;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  std::optional<std::string> link;
};

struct LoginLegalListItemData {
  std::optional<std::string> text;
  std::optional<std::vector<LoginLegalInlineRunData>> runs;
};

struct LoginLegalBlockData {
  std::optional<std::string> type;
  std::int32_t level = 0;
  bool ordered = false;
  std::optional<std::string> text;
  std::optional<std::vector<LoginLegalInlineRunData>> runs;
  std::optional<std::vector<LoginLegalListItemData>> items;
};

struct LoginLegalDocumentData {
  std::string document_type;
  std::string document_id;
  std::string title;
  std::string version;
  std::string effective_at;
  std::string checksum;
  std::optional<std::string> raw_text;
  std::optional<std::vector<LoginLegalBlockData>> blocks;
};

struct LoginLegalBundleResponseData {
  std::string policy_set_id;
  bool require_checkbox = false;
  bool require_reconsent = false;
  std::vector<LoginLegalDocumentData> documents;
  std::optional<LoginLegalDocumentData> terms_of_service;
  std::optional<LoginLegalDocumentData> privacy_policy;
};

// Reads the bundle by member name; throws engine::JsonError for a member of the wrong kind.
void ReadData(const engine::Json& json, LoginLegalBundleResponseData& data);

// The checksum a document without one is given: MD5 hex of the compact JSON of its type,
// raw text and blocks.
[[nodiscard]] std::string DerivedLegalChecksum(const LoginLegalDocumentData& document);

// Fills in the documents list from the older members, the missing document ids and
// checksums, and the policy set id, so consent can be stored against a stable identity.
void NormalizeLoginLegalBundle(LoginLegalBundleResponseData& bundle);

}  // namespace game
