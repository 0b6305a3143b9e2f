/*
 * Recycles effect objects through idle lists keyed by template path. Spawn reuses what TakeIdle
 * finds, or else instantiates under the pool's object and stamps the result's PooledEffect with
 * the path; Return reads that stamp to pick the list, so the stamp is what joins the two. Spawn
 * creates the pool when there is none, while Return then destroys the effect instead.
 */
#include "game/board/EffectsPool.h"

#include <string>

#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "game/board/Effects.h"
#include "game/board/PooledEffect.h"

namespace game {

EffectsPool& EffectsPool::Current() {
  if (instance == nullptr) engine::GameObject::Create("EffectsPool")->AddComponent<EffectsPool>();
  return *instance;
}

engine::GameObject* EffectsPool::TakeIdle(const std::string& templatePath) {
  auto found = idle_.find(templatePath);
  if (found == idle_.end()) return nullptr;
  auto& ready = found->second;
  // A ref may read null by the time it is taken; such entries are dropped here, so the caller gets
  // a live object or nullptr. IdleCount leaves them out of its total too.
  while (!ready.empty()) {
    engine::GameObject* effect = ready.back().get();
    ready.pop_back();
    if (effect != nullptr) return effect;
  }
  return nullptr;
}

engine::GameObject* EffectsPool::Spawn(std::string_view templatePath, engine::Vec3 worldPosition) {
  EffectsPool& pool = Current();
  const std::string key(templatePath);
  engine::GameObject* effect = pool.TakeIdle(key);
  if (effect == nullptr) {
    // Registration is put off until a path is found to have no template; Instantiate then decides
    // whether the path exists.
    if (!engine::Resources::HasTemplate(key)) RegisterEffectTemplates();
    effect = engine::Resources::Instantiate(key, worldPosition, pool.gameObject());
    if (effect == nullptr) return nullptr;
    ++pool.created_;
    auto* pooled = effect->GetComponent<PooledEffect>();
    if (pooled == nullptr) pooled = effect->AddComponent<PooledEffect>();
    pooled->templatePath = key;
    return effect;
  }
  effect->transform()->SetPosition(worldPosition);
  effect->SetActive(true);
  return effect;
}

void EffectsPool::Return(engine::GameObject* effect) {
  if (effect == nullptr || effect->IsDestroyed()) return;
  auto* pooled = effect->GetComponent<PooledEffect>();
  if (pooled == nullptr || instance == nullptr) {
    engine::Destroy(effect);
    return;
  }
  effect->SetActive(false);
  instance->idle_[pooled->templatePath].emplace_back(effect);
}

int EffectsPool::IdleCount(std::string_view templatePath) const {
  auto found = idle_.find(templatePath);
  if (found == idle_.end()) return 0;
  int count = 0;
  for (const auto& ref : found->second) count += ref ? 1 : 0;
  return count;
}

engine::GameObject* PlaceEffect(std::string_view templatePath, engine::Vec3 worldPosition) {
  return EffectsPool::Spawn(templatePath, worldPosition);
}

}  // namespace game
