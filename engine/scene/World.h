#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {

class Component;
class GameObject;
class Transform;

// Owns every game object of the running Engine, in creation order, and delivers the
// component lifecycle. The Engine calls the passes; game code uses GameObject,
// Component and Destroy rather than this class. Main thread only.
class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world of the running Engine; nullptr when there is none.
  [[nodiscard]] static World* Current() noexcept;

  GameObject* CreateObject(std::string name, GameObject* parent);
  [[nodiscard]] GameObject* Find(std::string_view name) const;
  [[nodiscard]] std::size_t ObjectCount() const noexcept { return objects_.size(); }
  // Root objects kept across scene loads that are not destroyed, in creation order.
  [[nodiscard]] std::vector<GameObject*> KeptRootObjects() const;

  // Frame passes, in frame order.
  void RunStartPhase();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void RunDelayedDestroys();
  // Delivers OnDisable/OnDestroy to everything destroyed so far and frees it.
  void ProcessDestruction();
  // Destroys every object whose root is not kept across scene loads, and frees them.
  void DestroySceneObjects();
  // Destroys everything (kept objects too) and frees it.
  void DestroyAll();

  void BeginAwakeBatch() noexcept { ++awakeBatchDepth_; }
  void EndAwakeBatch();

  // Called by GameObject, Component, Transform and Destroy.
  Component* Attach(GameObject& object, std::unique_ptr<Component> component);
  void SetObjectActive(GameObject& object, bool active);
  void SetComponentEnabled(Component& component, bool enabled);
  void ReparentActivation(GameObject& object);
  void RequestDestroy(GameObject& object);
  void RequestDestroy(Component& component);
  void RequestDestroyAfter(GameObject& object, double gameTime);

 private:
  enum class Pass { Fixed, Update, Late };

  void RunPass(Pass pass);
  void Activate(Component& component);
  void Deactivate(Component& component);
  void RefreshActivation(GameObject& object, bool parentActive);
  void MarkDestroyed(GameObject& object);
  void MarkDestroyed(Component& component);
  void DeliverDestruction(Component& component);
  void FreeDestroyed();
  bool Invoke(Component& component, void (Component::*callback)(), const char* callbackName);

  std::vector<std::unique_ptr<GameObject>> objects_;
  // Per pass (Fixed, Update, Late): every non-Transform component in add order, less
  // those whose callback for that pass turned out to be the empty default, which a pass
  // drops as it meets them so that later frames never visit them again.
  std::vector<Component*> passMembers_[3];
  std::vector<Component*> startQueue_;
  std::vector<Component*> awakeQueue_;
  std::vector<GameObject*> destroyedObjects_;
  std::vector<Component*> destroyedComponents_;
  struct DelayedDestroy {
    Ref<GameObject> object;
    double at;
  };
  std::vector<DelayedDestroy> delayedDestroys_;
  int awakeBatchDepth_ = 0;
  bool tearingDown_ = false;
};

// Holds back Awake/OnEnable of everything created or added while it lives, then
// delivers them in creation order when the outermost batch closes. Used to build a
// template or a scene, so that Awake sees the whole finished hierarchy.
class AwakeBatch {
 public:
  AwakeBatch();
  ~AwakeBatch();
  AwakeBatch(const AwakeBatch&) = delete;
  AwakeBatch& operator=(const AwakeBatch&) = delete;

 private:
  World* world_;
};

}  // namespace engine
