/*
 * Builds game objects from registered template functions and reads text files below a root folder.
 * Both halves share one process-wide state: the template map and the root. Templates have to be
 * registered before Instantiate can find them, while text paths are checked and resolved against
 * the current root on each load. Expected failures come back as a null pointer or an error text;
 * misuse of registration throws.
 */
#include "engine/resources/Resources.h"

#include <exception>
#include <map>
#include <stdexcept>
#include <system_error>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"
#include "engine/storage/RegularFile.h"
#include "engine/storage/StorageError.h"

namespace engine {
namespace {

struct ResourceState {
  // std::less<> lets lookups take a string_view without building a std::string.
  std::map<std::string, Resources::TemplateBuilder, std::less<>> templates;
  std::string root = VANTARO_SOURCE_RESOURCES;
};

ResourceState& State() {
  // Built on first use, so templates can be registered even during static initialisation.
  static ResourceState state;
  return state;
}

std::string_view LastSegment(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// Empty when the path is acceptable, else the reason it is not.
std::string PathProblem(std::string_view path) {
  if (path.empty()) return "the path is empty";
  if (path.front() == '/') return "absolute paths are not resources";
  if (path.find('\\') != std::string_view::npos) return "backslashes are not allowed";
  if (path.find('\0') != std::string_view::npos) return "NUL characters are not allowed";
  std::size_t start = 0;
  // The bound is <= so that a trailing slash is caught: for "Levels/" start becomes 7, the path's
  // size, and the last segment is empty.
  while (start <= path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string_view segment = path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (segment.empty()) return "empty path segments are not allowed";
    if (segment == "." || segment == "..") return "'.' and '..' segments are not allowed";
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return {};
}

}  // namespace

void Resources::RegisterTemplate(std::string path, TemplateBuilder builder) {
  if (path.empty()) throw std::invalid_argument("Resources::RegisterTemplate: empty path");
  if (!builder) throw std::invalid_argument("Resources::RegisterTemplate: template '" + path + "' has no builder");
  auto& templates = State().templates;
  // Checked explicitly because emplace would silently keep the old builder.
  if (templates.contains(path)) {
    throw std::logic_error("Resources::RegisterTemplate: template '" + path + "' is already registered");
  }
  templates.emplace(std::move(path), std::move(builder));
}

bool Resources::HasTemplate(std::string_view path) { return State().templates.contains(path); }

void Resources::ClearTemplates() { State().templates.clear(); }

GameObject* Resources::Instantiate(std::string_view path, GameObject* parent) {
  const auto& templates = State().templates;
  const auto found = templates.find(path);
  if (found == templates.end()) {
    log::Error("Resources: template not found: '" + std::string(path) + "'");
    return nullptr;
  }
  if (parent != nullptr && parent->IsDestroyed()) {
    log::Warning("Resources: not instantiating '" + std::string(path) + "' under destroyed object '" +
                 parent->name() + "'");
    return nullptr;
  }
  // Copy: a builder may register further templates.
  const TemplateBuilder builder = found->second;
  GameObject* root = nullptr;
  {
    // The inner scope ends the batch before the return, so the instance wakes complete and with
    // its final name, unless a caller holds a batch of its own.
    AwakeBatch batch;
    root = GameObject::Create(std::string(LastSegment(path)), parent);
    try {
      builder(*root);
    } catch (const std::exception& e) {
      // A throwing builder does not cancel the instance: what it had built so far is still renamed
      // and returned. Exceptions not derived from std::exception pass through to the caller.
      log::Error("Resources: the builder of template '" + std::string(path) + "' threw: " + e.what());
    }
    // Runs after the builder, so a name set there gets the suffix too; "Prefabs/items/bluebox"
    // otherwise gives "bluebox(Clone)".
    root->SetName(root->name() + "(Clone)");
  }
  return root;
}

GameObject* Resources::Instantiate(std::string_view path, Vec3 worldPosition, GameObject* parent) {
  const auto& templates = State().templates;
  // Leaves the logging of an unknown path to the other overload, without opening a batch.
  if (!templates.contains(path)) return Instantiate(path, parent);
  // Placed before it wakes, so Awake already sees the final position.
  AwakeBatch batch;
  GameObject* root = Instantiate(path, parent);
  // Still null here when the parent was already destroyed.
  if (root != nullptr) root->transform()->SetPosition(worldPosition);
  return root;
}

TextResource Resources::LoadText(std::string_view path) {
  if (const std::string problem = PathProblem(path); !problem.empty()) {
    return {std::nullopt, "Resources: refused text resource path '" + std::string(path) + "': " + problem};
  }
  const std::string_view last = LastSegment(path);
  std::filesystem::path file = std::filesystem::path(State().root) / std::string(path);
  // Only the last segment counts: "Levels/12" becomes "Levels/12.json", and so would "v1.0/12"
  // become "v1.0/12.json", while "Levels/12.txt" stays as it is.
  if (last.find('.') == std::string_view::npos) file += ".json";
  std::optional<std::string> content;
  try {
    content = RegularFile::Read(file);
  } catch (const StorageError& error) {
    return {std::nullopt, "Resources: could not read text resource '" + std::string(path) + "': " + error.what()};
  }
  // An empty optional means there was no file, as opposed to the StorageError above for one that
  // could not be read.
  if (!content) {
    return {std::nullopt, "Resources: text resource not found: '" + std::string(path) + "' (looked for " +
                              file.string() + ")"};
  }
  return {std::move(*content), {}};
}

// Takes effect from the next LoadText; the folder is not checked here.
void Resources::SetRoot(std::string folder) { State().root = std::move(folder); }

const std::string& Resources::Root() { return State().root; }

}  // namespace engine
