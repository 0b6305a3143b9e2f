#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/json/StrictJson.h"

namespace game {

// The login legal bundle as the game server sends it in the `data` of its answer. Members
// are read by name; an absent or null member leaves the field unset (strings and arrays
// keep "absent" apart from "empty", because the content checksum writes an absent value
// as null). A member of the wrong kind is refused with engine::JsonError naming it.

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
  std::optional<std::string> document_type;
  std::optional<std::string> document_id;
  std::optional<std::string> title;
  std::optional<std::string> version;
  std::optional<std::string> effective_at;
  std::optional<std::string> checksum;
  std::optional<std::string> raw_text;
  std::optional<std::vector<LoginLegalBlockData>> blocks;
};

struct LoginLegalBundleResponseData {
  std::optional<std::string> policy_set_id;
  bool require_checkbox = false;
  bool require_reconsent = false;
  std::vector<LoginLegalDocumentData> documents;
  std::optional<LoginLegalDocumentData> terms_of_service;
  std::optional<LoginLegalDocumentData> privacy_policy;
};

// Reads the bundle from the answer's `data` object. Throws engine::JsonError
// ("OBJECT_REQUIRED", "MEMBER_TYPE") naming the offending member.
[[nodiscard]] LoginLegalBundleResponseData ReadLoginLegalBundle(const engine::Json& data);
[[nodiscard]] LoginLegalDocumentData ReadLoginLegalDocument(const engine::Json& object);

// Every member in declaration order, unset values as null: the form the content checksum
// is taken over.
[[nodiscard]] engine::Json WriteLoginLegalBlocks(const std::optional<std::vector<LoginLegalBlockData>>& blocks);

// An unset string reads as empty wherever only the text matters.
[[nodiscard]] inline const std::string& TextOf(const std::optional<std::string>& value) {
  static const std::string empty;
  return value ? *value : empty;
}

}  // namespace game
