/*
 * Forwards scene changes on a game object to the world, which does the creating, activating,
 * attaching and destroying. Members use the world_ reference stored in the object, while the
 * static calls and component destruction look up World::Current(). Without a world, Create throws
 * but Find returns null.
 */
#include "engine/scene/GameObject.h"

#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

World& RequireWorld() {
  World* world = World::Current();
  if (world == nullptr) throw std::logic_error("GameObject::Create needs a running Engine");
  return *world;
}

}  // namespace

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  return RequireWorld().CreateObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view name) {
  World* world = World::Current();
  return world != nullptr ? world->Find(name) : nullptr;
}

void GameObject::SetActive(bool active) { world_.SetObjectActive(*this, active); }

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
  // Lookups cache misses too, so an old null would hide the new component. Cleared before Attach
  // because Awake can run there and do lookups.
  componentLookups_.clear();
  return world_.Attach(*this, std::move(component));
}

int GameObject::ChildObjectCount() const { return transform_->childCount(); }

GameObject* GameObject::ChildObject(int index) const { return transform_->GetChild(index)->gameObject(); }

GameObject* GameObject::ParentObject() const {
  return transform_->parent() != nullptr ? transform_->parent()->gameObject() : nullptr;
}

void Destroy(GameObject* object) {
  if (object != nullptr) object->world_.RequestDestroy(*object);
}

void Destroy(Component* component) {
  if (component != nullptr && component->gameObject() != nullptr) {
    World* world = World::Current();
    if (world != nullptr) world->RequestDestroy(*component);
  }
}

void Destroy(GameObject* object, float delaySeconds) {
  if (object == nullptr) return;
  if (delaySeconds <= 0.0f) {
    Destroy(object);
    return;
  }
  // Passes an absolute game time: a 1.5 s delay asked for at 12.0 falls due at 13.5.
  object->world_.RequestDestroyAfter(*object, Time::time() + delaySeconds);
}

void DontDestroyOnLoad(GameObject* object) {
  if (object == nullptr || object->IsDestroyed()) return;
  // The flag goes on the root, so a call on a grandchild marks the top of its tree.
  object->transform_->root()->gameObject()->dontDestroyOnLoad_ = true;
}

}  // namespace engine
