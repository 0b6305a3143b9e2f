/*
 * Drives the component lifecycle for one live World: creation, activation, Start, the frame passes
 * and destruction. Activation flows from Attach or an active-state change through Activate, which
 * delivers Awake and OnEnable and queues Start; RunStartPhase later empties that queue, and
 * RunPass calls only started components. Destruction has two stages: a request marks the target at
 * once and lists it, then ProcessDestruction delivers the callbacks and frees the memory. Until
 * that second stage, raw pointers in the pass lists and queues stay valid, so it belongs between
 * passes, not inside a callback. Lists that callbacks can extend are swapped out or walked by
 * index.
 */
#include "engine/scene/World.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/core/MainThread.h"
#include "engine/core/TypeName.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

World* currentWorld = nullptr;

// Destruction callbacks may destroy further objects; each round handles what the
// previous one destroyed. A chain longer than this is a bug in game code, reported
// and finished on the next frame.
constexpr int kMaxDestructionRounds = 64;

}  // namespace

World::World() {
  // Throwing before the assignment leaves the existing world registered, and the destructor does
  // not run for an object whose constructor threw.
  if (currentWorld != nullptr) throw std::logic_error("only one World may exist at a time");
  currentWorld = this;
}

World::~World() {
  // Runs while currentWorld is still set, so that OnDisable and OnDestroy callbacks can still
  // reach this world through Current().
  DestroyAll();
  currentWorld = nullptr;
}

World* World::Current() noexcept { return currentWorld; }

GameObject* World::CreateObject(std::string name, GameObject* parent) {
  RequireMainThread("GameObject::Create");
  objects_.push_back(std::unique_ptr<GameObject>(new GameObject(*this, std::move(name))));
  GameObject* object = objects_.back().get();
  auto transform = std::make_unique<Transform>();
  // The Transform is wired up by hand instead of through Attach, so it never enters passMembers_.
  // With awoken_ already set and isTransform_ checked in Activate, it receives no lifecycle
  // callbacks.
  transform->isTransform_ = true;
  transform->awoken_ = true;
  transform->gameObject_ = object;
  object->transform_ = transform.get();
  object->components_.push_back(std::move(transform));
  if (parent != nullptr) {
    object->transform_->parent_ = parent->transform_;
    parent->transform_->children_.push_back(object->transform_);
    // Copied directly because a new object has no components to notify yet; a child of an inactive
    // parent therefore starts inactive, and components added to it wait for activation.
    object->activeInHierarchy_ = parent->activeInHierarchy_;
    // A child made under a destroyed parent belongs to the destroyed subtree.
    if (parent->IsDestroyed()) RequestDestroy(*object);
  }
  return object;
}

GameObject* World::Find(std::string_view name) const {
  // Linear search in creation order, so the oldest active object wins when several share a name.
  for (const auto& object : objects_) {
    if (object->activeInHierarchy() && object->name() == name) return object.get();
  }
  return nullptr;
}

// Every lifecycle callback goes through here, so an exception is logged and goes no further: the
// remaining components of a pass or a destruction round still get their turn. Returns true only
// when the callback finished normally.
bool World::Invoke(Component& component, void (Component::*callback)(), const char* callbackName) {
  try {
    (component.*callback)();
    return true;
  } catch (const std::exception& e) {
    log::Error(std::string(callbackName) + " of " + ReadableTypeName(typeid(component)) + " on '" +
               component.name() + "' threw: " + e.what());
  } catch (...) {
    log::Error(std::string(callbackName) + " of " + ReadableTypeName(typeid(component)) + " on '" +
               component.name() + "' threw a non-standard exception");
  }
  return false;
}

Component* World::Attach(GameObject& object, std::unique_ptr<Component> component) {
  RequireMainThread("AddComponent");
  if (object.IsDestroyed()) {
    const Component& refused = *component;
    log::Error("AddComponent: refused " + ReadableTypeName(typeid(refused)) + " on destroyed object '" +
               object.name() + "'");
    // Ownership was passed in, so the refused component is freed when this function returns.
    return nullptr;
  }
  Component* raw = component.get();
  raw->gameObject_ = &object;
  object.components_.push_back(std::move(component));
  // Joins all three passes without knowing which callbacks it overrides; RunPass drops it from
  // those it does not use. This comes before Activate, so the component is fully registered when
  // Awake runs.
  for (std::vector<Component*>& members : passMembers_) members.push_back(raw);
  if (object.activeInHierarchy()) Activate(*raw);
  return raw;
}

// Brings a component as far as its state allows: Awake once in its life, OnEnable on each change
// to live, and one queued Start. Calling it again is harmless because awoken_, live_ and
// startQueued_ record what has been done. Callers check that the object is active in the
// hierarchy.
void World::Activate(Component& component) {
  if (awakeBatchDepth_ > 0) {
    awakeQueue_.push_back(&component);
    return;
  }
  if (component.IsDestroyed() || component.isTransform_) return;
  if (!component.awoken_) {
    // After a refused claim awoken_ stays false, so the component gets neither OnEnable nor,
    // later, OnDestroy; a later activation tries the claim again.
    if (!component.ClaimUniqueInstance()) return;
    // Set before the call so that an activation triggered from inside Awake does not run Awake a
    // second time.
    component.awoken_ = true;
    Invoke(component, &Component::Awake, "Awake");
    // Awake may have destroyed the component or switched its object off, in which case OnEnable
    // must not follow.
    if (component.IsDestroyed() || !component.gameObject_->activeInHierarchy()) return;
  }
  // Awake runs even for a disabled component, OnEnable does not. If Awake enables its own
  // component, the nested Activate delivers OnEnable and sets live_, and this outer call then
  // skips it.
  if (component.enabled_ && !component.live_) {
    component.live_ = true;
    Invoke(component, &Component::OnEnable, "OnEnable");
    // Disabling and enabling again before the start phase must not queue the component twice, and
    // one that has started never starts again.
    if (!component.started_ && !component.startQueued_) {
      component.startQueued_ = true;
      startQueue_.push_back(&component);
    }
  }
}

void World::Deactivate(Component& component) {
  if (!component.live_) return;
  component.live_ = false;
  Invoke(component, &Component::OnDisable, "OnDisable");
}

void World::EndAwakeBatch() {
  // Only the outermost batch delivers: with two nested batches the depth goes 2 to 1 and returns,
  // then 1 to 0 and continues. An unmatched call at depth 0 does nothing.
  if (awakeBatchDepth_ == 0 || --awakeBatchDepth_ > 0) return;
  std::vector<Component*> queued;
  // The depth is now 0, so components added by these callbacks activate at once; if a callback
  // opens another batch, that one fills a fresh queue instead of the vector being walked.
  queued.swap(awakeQueue_);
  for (Component* component : queued) {
    // Earlier callbacks in this loop may have destroyed or deactivated later entries. An inactive
    // one loses nothing, since RefreshActivation activates it when its object becomes active.
    if (component->IsDestroyed() || !component->gameObject_->activeInHierarchy()) continue;
    Activate(*component);
  }
}

void World::RefreshActivation(GameObject& root, bool parentActive) {
  // First settle the flags of the whole subtree, so that callbacks see a consistent
  // hierarchy, then deliver them in hierarchy order.
  std::vector<GameObject*> changed;
  std::vector<std::pair<GameObject*, bool>> pending{{&root, parentActive}};
  while (!pending.empty()) {
    auto [object, above] = pending.back();
    pending.pop_back();
    const bool now = above && object->activeSelf_;
    // An unchanged flag means everything below is already right, so the branch is cut here.
    // Deactivating A above an already inactive B leaves B false, and B's children are not visited.
    if (now == object->activeInHierarchy_) continue;
    object->activeInHierarchy_ = now;
    changed.push_back(object);
    // Pushed in reverse because the stack pops from the back; the first child is then handled
    // first, giving parent-before-child order.
    for (auto it = object->transform_->children_.rbegin(); it != object->transform_->children_.rend(); ++it) {
      pending.emplace_back((*it)->gameObject(), now);
    }
  }
  for (GameObject* object : changed) {
    if (object->IsDestroyed()) continue;
    const bool now = object->activeInHierarchy_;
    // Indexed because a callback may add components and reallocate the vector. Added ones may be
    // visited too, which the flags in Activate make harmless.
    for (std::size_t i = 0; i < object->components_.size(); ++i) {
      Component& component = *object->components_[i];
      if (component.isTransform_ || component.IsDestroyed()) continue;
      if (now) {
        // Checked for each component, since an earlier callback may have switched the object off
        // again.
        if (object->activeInHierarchy_) Activate(component);
      } else {
        // Routines stop when the object becomes inactive; SetComponentEnabled has no such step, so
        // disabling just the component leaves them running.
        component.StopAllRoutines();
        Deactivate(component);
      }
    }
  }
}

void World::SetObjectActive(GameObject& object, bool active) {
  if (object.IsDestroyed() || object.activeSelf_ == active) return;
  object.activeSelf_ = active;
  const Transform* parent = object.transform_->parent_;
  // A root counts as having an active parent, so its own activeSelf_ decides.
  RefreshActivation(object, parent == nullptr || parent->gameObject()->activeInHierarchy_);
}

void World::ReparentActivation(GameObject& object) {
  // Reads the current link, so parent_ must already hold the new parent when this is called.
  const Transform* parent = object.transform_->parent_;
  RefreshActivation(object, parent == nullptr || parent->gameObject()->activeInHierarchy_);
}

void World::SetComponentEnabled(Component& component, bool enabled) {
  if (component.isTransform_ || component.enabled_ == enabled) return;
  component.enabled_ = enabled;
  if (component.IsDestroyed() || !component.gameObject_->activeInHierarchy()) return;
  if (enabled) {
    Activate(component);
  } else {
    Deactivate(component);
  }
}

void World::MarkDestroyed(Component& component) {
  if (component.gameObject_ != nullptr) component.gameObject_->componentLookups_.clear();
  component.ReleaseUniqueInstance();
  component.StopAllRoutines();
  component.ReleaseIdentity();
}

// Marks the whole subtree immediately, skipping parts marked earlier; OnDisable and OnDestroy wait
// for ProcessDestruction.
void World::MarkDestroyed(GameObject& object) {
  object.ReleaseIdentity();
  for (auto& component : object.components_) {
    if (!component->IsDestroyed()) MarkDestroyed(*component);
  }
  for (Transform* child : object.transform_->children_) {
    if (!child->gameObject()->IsDestroyed()) MarkDestroyed(*child->gameObject());
  }
}

void World::RequestDestroy(GameObject& object) {
  RequireMainThread("Destroy");
  if (object.IsDestroyed()) return;
  MarkDestroyed(object);
  // Only the top of the subtree is listed, because ProcessDestruction walks down to the
  // descendants itself.
  destroyedObjects_.push_back(&object);
}

void World::RequestDestroy(Component& component) {
  if (component.isTransform_) {
    log::Error("Destroy: refused to destroy the Transform of '" + component.name() +
               "'; destroy the GameObject instead");
    return;
  }
  if (component.IsDestroyed()) return;
  MarkDestroyed(component);
  destroyedComponents_.push_back(&component);
}

void World::RequestDestroyAfter(GameObject& object, double gameTime) {
  if (object.IsDestroyed()) return;
  delayedDestroys_.push_back({Ref<GameObject>(&object), gameTime});
}

void World::RunDelayedDestroys() {
  if (delayedDestroys_.empty()) return;
  // The small tolerance absorbs rounding in summed frame times: an entry due at 2.0 fires when the
  // clock reads 1.9999999995.
  const double now = Time::time() + 1e-9;
  std::vector<DelayedDestroy> due;
  std::erase_if(delayedDestroys_, [&](const DelayedDestroy& entry) {
    if (!entry.object) return true;
    if (now < entry.at) return false;
    due.push_back(entry);
    return true;
  });
  // Destroying starts only after the erase has finished, so nothing it sets off can change
  // delayedDestroys_ midway. Each reference is resolved again because an earlier entry may have
  // taken this object with it.
  for (const auto& entry : due) {
    if (GameObject* object = entry.object.get()) RequestDestroy(*object);
  }
}

void World::DeliverDestruction(Component& component) {
  if (component.destructionDone_) return;
  // Set before the callbacks so that a component listed both on its own and through its object is
  // delivered once.
  component.destructionDone_ = true;
  if (component.isTransform_) return;
  if (component.live_) {
    component.live_ = false;
    Invoke(component, &Component::OnDisable, "OnDisable");
  }
  // A component that never had Awake gets no OnDestroy, which keeps the two paired.
  if (component.awoken_) Invoke(component, &Component::OnDestroy, "OnDestroy");
}

void World::ProcessDestruction() {
  if (destroyedObjects_.empty() && destroyedComponents_.empty()) return;
  std::vector<GameObject*> componentOwners;
  int round = 0;
  while ((!destroyedObjects_.empty() || !destroyedComponents_.empty()) && round++ < kMaxDestructionRounds) {
    std::vector<Component*> components;
    // Swapping gives the round a fixed list; whatever the callbacks destroy collects in the
    // emptied member and is taken by a later round.
    components.swap(destroyedComponents_);
    for (Component* component : components) {
      componentOwners.push_back(component->gameObject_);
      DeliverDestruction(*component);
    }
    std::vector<GameObject*> objects;
    objects.swap(destroyedObjects_);
    for (GameObject* root : objects) {
      std::vector<GameObject*> pending{root};
      while (!pending.empty()) {
        GameObject* object = pending.back();
        pending.pop_back();
        // A child destroyed before its parent is reached twice, once from its own entry and once
        // through the parent.
        if (object->destructionDone_) continue;
        object->destructionDone_ = true;
        for (std::size_t i = 0; i < object->components_.size(); ++i) DeliverDestruction(*object->components_[i]);
        const auto& children = object->transform_->children_;
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back((*it)->gameObject());
      }
    }
  }
  if (!destroyedObjects_.empty() || !destroyedComponents_.empty()) {
    log::Error("Destroy: OnDestroy callbacks kept destroying objects for " +
               std::to_string(kMaxDestructionRounds) + " rounds; the rest is finished next frame");
  }

  // Entries left over by the round limit still have destructionDone_ false, so these erasures keep
  // them. The raw pointer lists must be cleaned before the components they point to are freed.
  auto done = [](const Component* c) { return c->destructionDone_; };
  for (std::vector<Component*>& members : passMembers_) std::erase_if(members, done);
  std::erase_if(startQueue_, done);
  std::erase_if(awakeQueue_, done);
  for (GameObject* owner : componentOwners) {
    // A destroyed owner takes its components with it when objects_ is pruned below.
    if (owner->destructionDone_) continue;
    std::erase_if(owner->components_, [](const std::unique_ptr<Component>& c) { return c->destructionDone_; });
  }
  // Each surviving parent loses its destroyed children in one pass over its list, so
  // clearing many pieces of one board costs the board's size once, not once per piece.
  std::vector<Transform*> survivingParents;
  for (const auto& object : objects_) {
    if (!object->destructionDone_) continue;
    Transform* parent = object->transform_->parent_;
    if (parent != nullptr && !parent->gameObject()->destructionDone_ && !parent->childrenPruneQueued_) {
      parent->childrenPruneQueued_ = true;
      survivingParents.push_back(parent);
    }
  }
  for (Transform* parent : survivingParents) {
    parent->childrenPruneQueued_ = false;
    std::erase_if(parent->children_, [](const Transform* child) { return child->gameObject()->destructionDone_; });
  }
  // Comes last because the steps above still read owners, parents and children through raw
  // pointers.
  std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destructionDone_; });
}

std::vector<GameObject*> World::KeptRootObjects() const {
  std::vector<GameObject*> kept;
  for (const auto& object : objects_) {
    if (object->transform_->parent_ == nullptr && object->dontDestroyOnLoad_ && !object->IsDestroyed()) {
      kept.push_back(object.get());
    }
  }
  return kept;
}

void World::DestroySceneObjects() {
  const std::size_t count = objects_.size();
  for (std::size_t i = 0; i < count; ++i) {
    GameObject& object = *objects_[i];
    // Only the root's flag counts: dontDestroyOnLoad_ on a child does not save it from a destroyed
    // root.
    if (object.transform_->parent_ == nullptr && !object.dontDestroyOnLoad_) RequestDestroy(object);
  }
  ProcessDestruction();
}

void World::DestroyAll() {
  // OnDestroy callbacks may create new objects, so the sweep repeats, at most four times; anything
  // still left is freed by the clear below without callbacks.
  for (int attempt = 0; attempt < 4 && !objects_.empty(); ++attempt) {
    const std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count; ++i) {
      if (objects_[i]->transform_->parent_ == nullptr) RequestDestroy(*objects_[i]);
    }
    ProcessDestruction();
  }
  for (std::vector<Component*>& members : passMembers_) members.clear();
  startQueue_.clear();
  awakeQueue_.clear();
  delayedDestroys_.clear();
  objects_.clear();
}

void World::RunStartPhase() {
  if (startQueue_.empty()) return;
  std::vector<Component*> starting;
  starting.swap(startQueue_);
  for (Component* component : starting) {
    // Cleared before the check, so a component skipped here for being disabled is queued again by
    // its next OnEnable.
    component->startQueued_ = false;
    if (component->started_ || !component->isActiveAndEnabled()) continue;
    component->started_ = true;
    Invoke(*component, &Component::Start, "Start");
  }
}

void World::RunPass(Pass pass) {
  // Indexes, not iterators: a callback may add components, which land after `count`
  // and first run in the next pass. Members kept are compacted towards the front.
  std::vector<Component*>& members = passMembers_[static_cast<int>(pass)];
  const unsigned char unused = pass == Pass::Fixed    ? Component::kUnusedFixedUpdate
                               : pass == Pass::Update ? Component::kUnusedUpdate
                                                      : Component::kUnusedLateUpdate;
  const std::size_t count = members.size();
  std::size_t kept = 0;
  for (std::size_t i = 0; i < count; ++i) {
    Component* component = members[i];
    if ((component->unusedPasses_ & unused) != 0) continue;
    members[kept++] = component;
    // A component that is not started or is disabled keeps its place in the list and is merely not
    // called.
    if (!component->started_ || !component->isActiveAndEnabled()) continue;
    switch (pass) {
      case Pass::Fixed: Invoke(*component, &Component::FixedUpdate, "FixedUpdate"); break;
      case Pass::Update: Invoke(*component, &Component::Update, "Update"); break;
      case Pass::Late: Invoke(*component, &Component::LateUpdate, "LateUpdate"); break;
    }
  }
  // Removes just the gap left by compaction. With count 5, kept 3 and two components added
  // meanwhile, indexes 3 and 4 go and the new ones move down from 5 and 6.
  members.erase(members.begin() + static_cast<std::ptrdiff_t>(kept), members.begin() + static_cast<std::ptrdiff_t>(count));
}

void World::RunFixedUpdate() { RunPass(Pass::Fixed); }
void World::RunUpdate() { RunPass(Pass::Update); }
void World::RunLateUpdate() { RunPass(Pass::Late); }

AwakeBatch::AwakeBatch() : world_(World::Current()) {
  if (world_ != nullptr) world_->BeginAwakeBatch();
}

AwakeBatch::~AwakeBatch() {
  // Uses the world captured at construction, so begin and end stay paired on the same world;
  // closing the outermost batch runs Awake and OnEnable from within this destructor.
  if (world_ != nullptr) world_->EndAwakeBatch();
}

}  // namespace engine
