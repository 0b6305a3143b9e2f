#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

class GameObject;

// The text of a resource, or why it could not be read.
struct TextResource {
  std::optional<std::string> text;
  std::string error;  // empty when text is set

  explicit operator bool() const noexcept { return text.has_value(); }
};

// Resources by path, as "Prefabs/items/bluebox" or "Levels/12". Main thread only.
class Resources {
 public:
  // Fills in a template instance: root is already created (named after the path's last
  // segment, active, under the requested parent); the builder adds components and
  // children, and may rename or deactivate it.
  using TemplateBuilder = std::function<void(GameObject& root)>;

  // Throws std::invalid_argument for an empty path or builder and std::logic_error
  // when the path is already registered.
  static void RegisterTemplate(std::string path, TemplateBuilder builder);
  [[nodiscard]] static bool HasTemplate(std::string_view path);
  // Forgets every template. For tests.
  static void ClearTemplates();

  // Builds an instance named like the template's object plus "(Clone)". Awake and
  // OnEnable of the instance run once it is complete (it is built inside an
  // AwakeBatch). A path without a template logs one "not found" error naming the path
  // and returns nullptr; so does (with a warning) a parent that is already destroyed.
  static GameObject* Instantiate(std::string_view path, GameObject* parent = nullptr);
  // The same, placed at a world position.
  static GameObject* Instantiate(std::string_view path, Vec3 worldPosition, GameObject* parent = nullptr);

  // Reads <root>/<path>.json, or <root>/<path> when the last segment already has an
  // extension. Refuses absolute paths and "." or ".." segments, so a path built from
  // outside data cannot leave the resources folder.
  [[nodiscard]] static TextResource LoadText(std::string_view path);

  // The folder text resources are read from; VANTARO_SOURCE_RESOURCES by default.
  static void SetRoot(std::string folder);
  [[nodiscard]] static const std::string& Root();
};

}  // namespace engine
