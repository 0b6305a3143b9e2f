#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/scene/SceneObject.h"

namespace engine {

class Component;
class Transform;
class World;

// A node of the scene: a name, an active flag, a layer, a Transform and components.
// Objects are owned by the world; game code holds raw pointers within a frame and
// Ref<GameObject> across frames (a destroyed object's memory is freed at the end of the
// frame of its Destroy call). Main thread only.
class GameObject : public SceneObject {
 public:
  // Creates an object in the current world, active, under parent (a root when null).
  // Throws std::logic_error when there is no running Engine.
  static GameObject* Create(std::string name, GameObject* parent = nullptr);

  // The first object, in creation order, with this name that is active in the
  // hierarchy and not destroyed; nullptr when there is none.
  [[nodiscard]] static GameObject* Find(std::string_view name);

  ~GameObject() override;

  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  [[nodiscard]] const std::string& tag() const noexcept { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  [[nodiscard]] int layer() const noexcept { return layer_; }
  void SetLayer(int layer) noexcept { layer_ = layer; }

  [[nodiscard]] bool activeSelf() const noexcept { return activeSelf_; }
  [[nodiscard]] bool activeInHierarchy() const noexcept { return activeInHierarchy_ && !IsDestroyed(); }
  void SetActive(bool active);

  [[nodiscard]] Transform* transform() const noexcept { return transform_; }

  // Adds a component constructed from args. Its constructor must not touch the scene;
  // do that in Awake. Returns nullptr (and logs) on a destroyed object.
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args);

  // Lookups skip destroyed components. The "InChildren" forms search this object first,
  // then its descendants depth-first; includeInactive also searches inactive objects.
  template <typename T>
  [[nodiscard]] T* GetComponent() const;
  template <typename T>
  [[nodiscard]] std::vector<T*> GetComponents() const;
  template <typename T>
  [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T>
  [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <typename T>
  [[nodiscard]] T* GetComponentInParent() const;

  [[nodiscard]] bool dontDestroyOnLoad() const noexcept { return dontDestroyOnLoad_; }

 private:
  friend class World;
  friend class Transform;
  friend void DontDestroyOnLoad(GameObject* object);
  friend void Destroy(GameObject* object);
  friend void Destroy(GameObject* object, float delaySeconds);

  GameObject(World& world, std::string name);

  Component* AttachComponent(std::unique_ptr<Component> component);
  [[nodiscard]] int ChildObjectCount() const;
  [[nodiscard]] GameObject* ChildObject(int index) const;
  [[nodiscard]] GameObject* ParentObject() const;
  template <typename T>
  void CollectInChildren(std::vector<T*>& found, bool includeInactive, bool firstOnly) const;

  World& world_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool dontDestroyOnLoad_ = false;
  bool destructionDone_ = false;
  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;  // the Transform is first
  // GetComponent results (null ones too) by requested type; cleared whenever a component
  // is added or destroyed, so it never outlives what it points at.
  mutable std::vector<std::pair<const std::type_info*, void*>> componentLookups_;
};

// Deferred destruction: the object (with its children) or component reads as destroyed
// at once (Refs null, routines stopped, tweens dead, no further callbacks but
// OnDisable/OnDestroy), and is freed at the end of the current frame. A null or
// already destroyed argument does nothing. The Transform cannot be destroyed alone.
void Destroy(GameObject* object);
void Destroy(Component* component);
// Destroys after delaySeconds of game (scaled) time, unless destroyed earlier.
void Destroy(GameObject* object, float delaySeconds);

// Keeps the object's root (and so the object) alive across scene loads.
void DontDestroyOnLoad(GameObject* object);

}  // namespace engine

#include "engine/scene/Component.h"

namespace engine {

template <typename T, typename... Args>
T* GameObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  static_assert(!std::is_same_v<T, Transform>, "every GameObject already has its Transform");
  static_assert(!std::is_abstract_v<T>, "AddComponent needs a concrete type");
  auto component = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = component.get();
  return AttachComponent(std::move(component)) != nullptr ? raw : nullptr;
}

template <typename T>
T* GameObject::GetComponent() const {
  // Per-frame code asks the same objects for the same types again and again; a
  // dynamic_cast over every component costs far more than this pointer-keyed memo.
  const std::type_info* key = &typeid(T);
  for (const auto& [cachedType, cached] : componentLookups_) {
    if (cachedType == key) return static_cast<T*>(cached);
  }
  T* found = nullptr;
  for (const auto& component : components_) {
    if (component->IsDestroyed()) continue;
    if (auto* typed = dynamic_cast<T*>(component.get())) {
      found = typed;
      break;
    }
  }
  componentLookups_.emplace_back(key, static_cast<void*>(found));
  return found;
}

template <typename T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> found;
  for (const auto& component : components_) {
    if (component->IsDestroyed()) continue;
    if (auto* typed = dynamic_cast<T*>(component.get())) found.push_back(typed);
  }
  return found;
}

template <typename T>
void GameObject::CollectInChildren(std::vector<T*>& found, bool includeInactive, bool firstOnly) const {
  if (IsDestroyed() || (!includeInactive && !activeInHierarchy())) return;
  for (const auto& component : components_) {
    if (component->IsDestroyed()) continue;
    if (auto* typed = dynamic_cast<T*>(component.get())) {
      found.push_back(typed);
      if (firstOnly) return;
    }
  }
  const int count = ChildObjectCount();
  for (int i = 0; i < count; ++i) {
    ChildObject(i)->CollectInChildren(found, includeInactive, firstOnly);
    if (firstOnly && !found.empty()) return;
  }
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  std::vector<T*> found;
  CollectInChildren(found, includeInactive, true);
  return found.empty() ? nullptr : found.front();
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> found;
  CollectInChildren(found, includeInactive, false);
  return found;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
  for (const GameObject* o = this; o != nullptr; o = o->ParentObject()) {
    if (T* found = o->GetComponent<T>()) return found;
  }
  return nullptr;
}

}  // namespace engine

// Every user of a GameObject reaches its Transform.
#include "engine/scene/Transform.h"
