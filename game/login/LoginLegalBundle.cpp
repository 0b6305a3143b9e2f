/*
 * Turns the server's JSON answer into the legal bundle structs and writes a document's blocks back
 * to JSON. Reading goes top down: each level wraps its JSON object in a Reader, which checks
 * kinds, and passes a growing path to the level below, so an error deep inside carries its full
 * location. The first bad member throws, and no partly filled bundle is returned. The writers
 * mirror the block, run and item readers and keep unset apart from empty, since the two must not
 * produce the same output.
 */
#include "game/login/LoginLegalBundle.h"

#include <limits>
#include <string_view>
#include <utility>

namespace game {
namespace {

using engine::Json;
using engine::JsonError;

// Member readers that name the member by its full path in the bundle ("documents[1].title"),
// so that a refusal says where the server's answer went wrong.
class Reader {
 public:
  // The body may call Where() because path_ is already initialised by then. A null passed as the
  // object is refused here, unlike a null member, which Find treats as absent.
  Reader(const Json& object, std::string path) : object_(object), path_(std::move(path)) {
    if (!object_.is_object()) throw JsonError("OBJECT_REQUIRED", Where() + " is not an object");
  }

  // An empty string in the JSON comes back as a set, empty value, while an absent or null member
  // comes back unset.
  [[nodiscard]] std::optional<std::string> String(std::string_view key) const {
    const Json* value = Find(key);
    if (value == nullptr) return std::nullopt;
    if (!value->is_string()) throw TypeError(key, "a string");
    return value->get<std::string>();
  }

  [[nodiscard]] bool Bool(std::string_view key) const {
    const Json* value = Find(key);
    if (value == nullptr) return false;
    if (!value->is_boolean()) throw TypeError(key, "true or false");
    return value->get<bool>();
  }

  // Absent gives 0, so a caller cannot tell it from a written 0. A number with a fraction part,
  // such as 2.0, is refused rather than rounded.
  [[nodiscard]] std::int32_t Int32(std::string_view key) const {
    const Json* value = Find(key);
    if (value == nullptr) return 0;
    if (!value->is_number_integer()) throw TypeError(key, "a whole number");
    // Unsigned values are checked before any signed conversion: one above the 64-bit signed
    // maximum could otherwise turn negative and pass for a small number. For example, 2147483647
    // is accepted and 2147483648 is refused.
    if (value->is_number_unsigned()) {
      const auto number = value->get<std::uint64_t>();
      if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) throw TypeError(key, "a 32-bit number");
      return static_cast<std::int32_t>(number);
    }
    const auto number = value->get<std::int64_t>();
    if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max()) {
      throw TypeError(key, "a 32-bit number");
    }
    return static_cast<std::int32_t>(number);
  }

  // Reads each element of an array member with `read(element, elementPath)`.
  template <typename T, typename ReadElement>
  [[nodiscard]] std::optional<std::vector<T>> Array(std::string_view key, ReadElement read) const {
    // An absent array stays unset and an empty one becomes a set, empty vector.
    const Json* value = Find(key);
    if (value == nullptr) return std::nullopt;
    if (!value->is_array()) throw TypeError(key, "an array");
    std::vector<T> elements;
    elements.reserve(value->size());
    for (std::size_t i = 0; i < value->size(); ++i) {
      // The index joins the path, so the second document's first block is read under
      // "documents[1].blocks[0]". The element readers used here build a Reader on each element, so
      // a null element throws instead of being skipped.
      elements.push_back(read((*value)[i], Member(key) + "[" + std::to_string(i) + "]"));
    }
    return elements;
  }

  // The result points into the JSON being read and is valid while that JSON lives unchanged; null
  // means absent.
  [[nodiscard]] const Json* Object(std::string_view key) const {
    const Json* value = Find(key);
    if (value != nullptr && !value->is_object()) throw TypeError(key, "an object");
    return value;
  }

  // At the root the path is empty, so the key stands alone without a leading dot.
  [[nodiscard]] std::string Member(std::string_view key) const {
    return path_.empty() ? std::string(key) : path_ + "." + std::string(key);
  }

 private:
  // Absent and null are merged here, which gives all the typed readers the same rule for missing
  // members.
  [[nodiscard]] const Json* Find(std::string_view key) const {
    const auto found = object_.find(key);
    if (found == object_.end() || found->is_null()) return nullptr;
    return &*found;
  }
  [[nodiscard]] std::string Where() const { return path_.empty() ? "the legal bundle" : path_; }
  // Returns the error instead of throwing it, so the throw stays visible at the place of the
  // check.
  [[nodiscard]] JsonError TypeError(std::string_view key, std::string_view expected) const {
    return JsonError("MEMBER_TYPE", Member(key) + " must be " + std::string(expected));
  }

  // Held by reference, so a Reader must not outlive the JSON it was built on.
  const Json& object_;
  std::string path_;
};

LoginLegalInlineRunData ReadRun(const Json& object, const std::string& path) {
  const Reader in(object, path);
  LoginLegalInlineRunData run;
  run.text = in.String("text");
  run.bold = in.Bool("bold");
  run.italic = in.Bool("italic");
  run.underline = in.Bool("underline");
  run.link = in.String("link");
  return run;
}

std::optional<std::vector<LoginLegalInlineRunData>> ReadRuns(const Reader& in) {
  return in.Array<LoginLegalInlineRunData>("runs", ReadRun);
}

LoginLegalListItemData ReadItem(const Json& object, const std::string& path) {
  const Reader in(object, path);
  LoginLegalListItemData item;
  item.text = in.String("text");
  item.runs = ReadRuns(in);
  return item;
}

LoginLegalBlockData ReadBlock(const Json& object, const std::string& path) {
  const Reader in(object, path);
  LoginLegalBlockData block;
  block.type = in.String("type");
  block.level = in.Int32("level");
  block.ordered = in.Bool("ordered");
  block.text = in.String("text");
  block.runs = ReadRuns(in);
  block.items = in.Array<LoginLegalListItemData>("items", ReadItem);
  return block;
}

LoginLegalDocumentData ReadDocument(const Json& object, const std::string& path) {
  const Reader in(object, path);
  LoginLegalDocumentData document;
  document.document_type = in.String("document_type");
  document.document_id = in.String("document_id");
  document.title = in.String("title");
  document.version = in.String("version");
  document.effective_at = in.String("effective_at");
  document.checksum = in.String("checksum");
  document.raw_text = in.String("raw_text");
  document.blocks = in.Array<LoginLegalBlockData>("blocks", ReadBlock);
  return document;
}

// Both branches are made Json so that the conditional has one type.
Json StringOrNull(const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); }

Json WriteRuns(const std::optional<std::vector<LoginLegalInlineRunData>>& runs) {
  // Unset runs become JSON null, while a set but empty list falls through and becomes [].
  if (!runs) return nullptr;
  Json array = Json::array();
  for (const LoginLegalInlineRunData& run : *runs) {
    Json out = Json::object();
    out["text"] = StringOrNull(run.text);
    // The flags are written even when the server left them out, in which case they appear as
    // false.
    out["bold"] = run.bold;
    out["italic"] = run.italic;
    out["underline"] = run.underline;
    out["link"] = StringOrNull(run.link);
    array.push_back(std::move(out));
  }
  return array;
}

Json WriteItems(const std::optional<std::vector<LoginLegalListItemData>>& items) {
  if (!items) return nullptr;
  Json array = Json::array();
  for (const LoginLegalListItemData& item : *items) {
    Json out = Json::object();
    out["text"] = StringOrNull(item.text);
    out["runs"] = WriteRuns(item.runs);
    array.push_back(std::move(out));
  }
  return array;
}

}  // namespace

LoginLegalBundleResponseData ReadLoginLegalBundle(const Json& data) {
  const Reader in(data, "");
  LoginLegalBundleResponseData bundle;
  bundle.policy_set_id = in.String("policy_set_id");
  bundle.require_checkbox = in.Bool("require_checkbox");
  bundle.require_reconsent = in.Bool("require_reconsent");
  // The documents field has no unset state: an absent list and an empty one both leave an empty
  // vector.
  if (auto documents = in.Array<LoginLegalDocumentData>("documents", ReadDocument)) bundle.documents = std::move(*documents);
  // A single document reads through the same function as a list entry; its member name serves as
  // the starting path, giving errors such as "terms_of_service.title".
  if (const Json* terms = in.Object("terms_of_service")) bundle.terms_of_service = ReadDocument(*terms, "terms_of_service");
  if (const Json* privacy = in.Object("privacy_policy")) bundle.privacy_policy = ReadDocument(*privacy, "privacy_policy");
  return bundle;
}

// With no enclosing bundle, errors are located under the fixed root name "document".
LoginLegalDocumentData ReadLoginLegalDocument(const Json& object) { return ReadDocument(object, "document"); }

// Reading and writing again does not restore absent members: a block without "level" comes out
// with level 0, and one without "text" comes out with a null text.
Json WriteLoginLegalBlocks(const std::optional<std::vector<LoginLegalBlockData>>& blocks) {
  if (!blocks) return nullptr;
  Json array = Json::array();
  for (const LoginLegalBlockData& block : *blocks) {
    Json out = Json::object();
    out["type"] = StringOrNull(block.type);
    out["level"] = block.level;
    out["ordered"] = block.ordered;
    out["text"] = StringOrNull(block.text);
    out["runs"] = WriteRuns(block.runs);
    out["items"] = WriteItems(block.items);
    array.push_back(std::move(out));
  }
  return array;
}

}  // namespace game
