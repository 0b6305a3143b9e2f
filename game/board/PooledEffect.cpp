#include "game/board/PooledEffect.h"

#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "game/board/EffectsPool.h"

namespace game {

void PooledEffect::OnEnable() { StartRoutine(Show(), "PooledEffect.Show"); }

engine::Routine PooledEffect::Show() {
  engine::GameObject* object = gameObject();
  object->transform()->SetLocalScale(engine::Vec3(startScale, startScale, 1.0f));
  engine::KillAllTweens(object);
  engine::Tweens::ScaleTo(object, engine::Vec3(endScale, endScale, 1.0f), lifetime).SetEase(engine::EaseOutQuad);
  std::vector<engine::SpriteRenderer*> sprites = object->GetComponentsInChildren<engine::SpriteRenderer>();
  for (engine::SpriteRenderer* sprite : sprites) {
    engine::Color start = sprite->color;
    start.a = 1.0f;
    sprite->color = start;
    engine::Ref<engine::SpriteRenderer> target(sprite);
    engine::ColorAccess access{[target] { return target ? target->color : engine::Color{}; },
                               [target](engine::Color c) {
                                 if (target) target->color = c;
                               }};
    engine::Tweens::FadeTo(sprite->gameObject(), access, 0.0f, lifetime).SetEase(engine::Linear);
  }
  co_await engine::WaitForSeconds(lifetime);
  EffectsPool::Return(object);
}

}  // namespace game
