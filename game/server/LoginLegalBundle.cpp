/*
 * Turns the server's legal bundle from JSON into structs, then gives it stable identities.
 * ReadData comes first and keeps "left out" apart from "empty"; NormalizeLoginLegalBundle then
 * fills in ids and checksums. A derived checksum hashes the structs written back to JSON, so
 * changing the member names, the null handling or the set of members in the writing helpers
 * changes the checksum of unchanged documents, and with it the derived policy set id.
 */
#include "game/server/LoginLegalBundle.h"

#include "engine/crypto/Hash.h"
#include "game/server/GameServerTypes.h"

namespace game {
namespace {

using response_fields::BeginObject;
using response_fields::Read;

// Gives nullptr for a missing or null member but a pointer for an empty array, so callers can tell
// the two apart. The pointer leads into `object` and is good only while that JSON lives.
const engine::Json* PresentArray(const engine::Json& object, const char* key) {
  auto found = object.find(key);
  if (found == object.end() || found->is_null()) return nullptr;
  if (!found->is_array()) throw engine::JsonError("MEMBER_TYPE", std::string("member \"") + key + "\" must be an array");
  return &*found;
}

LoginLegalInlineRunData ReadRun(const engine::Json& json) {
  LoginLegalInlineRunData run;
  if (!BeginObject(json, "run")) return run;
  Read(json, "text", run.text);
  Read(json, "bold", run.bold);
  Read(json, "italic", run.italic);
  Read(json, "underline", run.underline);
  Read(json, "link", run.link);
  return run;
}

// No "runs" gives nullopt and "runs": [] gives an empty vector; the checksum later writes them as
// null and [].
std::optional<std::vector<LoginLegalInlineRunData>> ReadRuns(const engine::Json& json) {
  const engine::Json* array = PresentArray(json, "runs");
  if (array == nullptr) return std::nullopt;
  std::vector<LoginLegalInlineRunData> runs;
  for (const auto& element : *array) runs.push_back(ReadRun(element));
  return runs;
}

LoginLegalBlockData ReadBlock(const engine::Json& json) {
  LoginLegalBlockData block;
  if (!BeginObject(json, "block")) return block;
  Read(json, "type", block.type);
  Read(json, "level", block.level);
  Read(json, "ordered", block.ordered);
  Read(json, "text", block.text);
  block.runs = ReadRuns(json);
  if (const engine::Json* items = PresentArray(json, "items")) {
    // Created before the loop, so an empty "items" array still counts as present.
    block.items.emplace();
    for (const auto& element : *items) {
      LoginLegalListItemData item;
      if (BeginObject(element, "list item")) {
        Read(element, "text", item.text);
        item.runs = ReadRuns(element);
      }
      // Added even when BeginObject returned false, so the list keeps its length and positions.
      block.items->push_back(std::move(item));
    }
  }
  return block;
}

LoginLegalDocumentData ReadDocument(const engine::Json& json) {
  LoginLegalDocumentData document;
  if (!BeginObject(json, "document")) return document;
  Read(json, "document_type", document.document_type);
  Read(json, "document_id", document.document_id);
  Read(json, "title", document.title);
  Read(json, "version", document.version);
  Read(json, "effective_at", document.effective_at);
  Read(json, "checksum", document.checksum);
  Read(json, "raw_text", document.raw_text);
  if (const engine::Json* blocks = PresentArray(json, "blocks")) {
    document.blocks.emplace();
    for (const auto& element : *blocks) document.blocks->push_back(ReadBlock(element));
  }
  return document;
}

std::optional<LoginLegalDocumentData> ReadOptionalDocument(const engine::Json& json, const char* key) {
  auto found = json.find(key);
  if (found == json.end() || found->is_null()) return std::nullopt;
  return ReadDocument(*found);
}

// An absent text becomes null and a present empty one becomes "", which hash differently.
engine::Json Text(const std::optional<std::string>& text) { return text ? engine::Json(*text) : engine::Json(nullptr); }

engine::Json RunsJson(const std::optional<std::vector<LoginLegalInlineRunData>>& runs) {
  if (!runs) return nullptr;
  engine::Json array = engine::Json::array();
  for (const auto& run : *runs) {
    engine::Json json = engine::Json::object();
    json["text"] = Text(run.text);
    json["bold"] = run.bold;
    json["italic"] = run.italic;
    json["underline"] = run.underline;
    json["link"] = Text(run.link);
    array.push_back(std::move(json));
  }
  return array;
}

// Writes the members that ReadBlock reads, with null for an absent list at each level: blocks,
// runs and items.
engine::Json BlocksJson(const std::optional<std::vector<LoginLegalBlockData>>& blocks) {
  if (!blocks) return nullptr;
  engine::Json array = engine::Json::array();
  for (const auto& block : *blocks) {
    engine::Json json = engine::Json::object();
    json["type"] = Text(block.type);
    json["level"] = block.level;
    json["ordered"] = block.ordered;
    json["text"] = Text(block.text);
    json["runs"] = RunsJson(block.runs);
    if (block.items) {
      engine::Json items = engine::Json::array();
      for (const auto& item : *block.items) {
        engine::Json entry = engine::Json::object();
        entry["text"] = Text(item.text);
        entry["runs"] = RunsJson(item.runs);
        items.push_back(std::move(entry));
      }
      json["items"] = std::move(items);
    } else {
      json["items"] = nullptr;
    }
    array.push_back(std::move(json));
  }
  return array;
}

}  // namespace

// Documents are appended to whatever `data` already holds, so pass a fresh struct. The two older
// single-document members are overwritten instead.
void ReadData(const engine::Json& json, LoginLegalBundleResponseData& data) {
  if (!BeginObject(json, "data")) return;
  Read(json, "policy_set_id", data.policy_set_id);
  Read(json, "require_checkbox", data.require_checkbox);
  Read(json, "require_reconsent", data.require_reconsent);
  if (const engine::Json* documents = PresentArray(json, "documents")) {
    for (const auto& element : *documents) data.documents.push_back(ReadDocument(element));
  }
  data.terms_of_service = ReadOptionalDocument(json, "terms_of_service");
  data.privacy_policy = ReadOptionalDocument(json, "privacy_policy");
}

// Title, version, effective date and document id are not hashed, so a change in those alone leaves
// the derived checksum as it was. The type is a plain string, so a missing one is hashed as "" and
// not as null.
std::string DerivedLegalChecksum(const LoginLegalDocumentData& document) {
  engine::Json json = engine::Json::object();
  json["document_type"] = document.document_type;
  json["raw_text"] = Text(document.raw_text);
  json["blocks"] = BlocksJson(document.blocks);
  return engine::Md5Hex(engine::WriteCompact(json));
}

// Values the server sent are kept; gaps alone are filled. A second call therefore changes nothing.
void NormalizeLoginLegalBundle(LoginLegalBundleResponseData& bundle) {
  // The older members count only when the documents list is empty, so a document sent both ways is
  // not listed twice.
  if (bundle.documents.empty() && (bundle.terms_of_service || bundle.privacy_policy)) {
    if (bundle.terms_of_service) {
      bundle.documents.push_back(*bundle.terms_of_service);
      // The type is set before the loop below, because the document id, the checksum and the set
      // identity are all built from it.
      if (bundle.documents.back().document_type.empty()) bundle.documents.back().document_type = "terms_of_service";
    }
    if (bundle.privacy_policy) {
      bundle.documents.push_back(*bundle.privacy_policy);
      if (bundle.documents.back().document_type.empty()) bundle.documents.back().document_type = "privacy_policy";
    }
  }
  std::string identity;
  for (std::size_t i = 0; i < bundle.documents.size(); ++i) {
    LoginLegalDocumentData& document = bundle.documents[i];
    if (document.document_id.empty()) {
      // A document without a type is named by its position: the third one becomes
      // "legal_document_2".
      document.document_id =
          document.document_type.empty() ? "legal_document_" + std::to_string(i) : document.document_type;
    }
    if (document.checksum.empty()) document.checksum = DerivedLegalChecksum(document);
    // Two documents give a text such as "terms_of_service|c1;privacy_policy|c2;", so a changed
    // checksum, type or order leads to another set id.
    identity += document.document_type + "|" + document.checksum + ";";
  }
  // A bundle without documents keeps its empty set id, as there is nothing to identify.
  if (bundle.policy_set_id.empty() && !bundle.documents.empty()) {
    bundle.policy_set_id = "compat_" + engine::Md5Hex(identity);
  }
}

}  // namespace game
