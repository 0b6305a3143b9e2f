#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace OrvaneSDK {

// A small lenient JSON tree for reading host payloads. Parse never fails: a null, empty
// or malformed text reads as an empty object, and anything after the first value is
// ignored. Objects keep their members in text order; a repeated name finds its last
// value.
class JSONObject {
 public:
  enum class Kind { Null, Bool, Number, String, Object, Array };

  JSONObject() = default;  // Null
  [[nodiscard]] static JSONObject Parse(std::string_view text);
  [[nodiscard]] static JSONObject EmptyObject();

  [[nodiscard]] Kind kind() const noexcept { return kind_; }
  [[nodiscard]] bool IsNull() const noexcept { return kind_ == Kind::Null; }

  // The member of that name; nullptr when absent or when this is not an object.
  [[nodiscard]] const JSONObject* Get(std::string_view name) const;
  // Array items or object member values, in order; nullptr past the end.
  [[nodiscard]] const JSONObject* At(std::size_t index) const;
  [[nodiscard]] std::size_t Count() const noexcept;

  // A string's value, a number's shortest decimal form that reads back to the same value,
  // true or false; an object or array as compact JSON; "" for null.
  [[nodiscard]] std::string Text() const;
  [[nodiscard]] bool AsBool() const noexcept { return kind_ == Kind::Bool && flag_; }
  [[nodiscard]] double AsNumber() const noexcept { return kind_ == Kind::Number ? number_ : 0.0; }
  // The node written back as compact JSON.
  [[nodiscard]] std::string ToJson() const;

 private:
  friend class JsonTreeReader;

  void WriteTo(std::string& out) const;

  Kind kind_ = Kind::Null;
  bool flag_ = false;
  double number_ = 0.0;
  std::string text_;
  std::vector<std::pair<std::string, JSONObject>> members_;  // Object
  std::vector<JSONObject> items_;                             // Array
};

}  // namespace OrvaneSDK
