/*
 * Runs one showing of a pooled visual, from its activation to its return. OnEnable starts the Show
 * routine, which sets the scale, hands the sprites to Flash and starts the emitters, then waits
 * and gives the object back to EffectsPool. Since objects are reused, a showing first has to undo
 * what the previous one left behind.
 */
#include "game/board/PooledEffect.h"

#include <cmath>

#include "engine/particles/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Wait.h"
#include "engine/scene/Ref.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "game/board/EffectsPool.h"
#include "game/board/itemGrid.h"

namespace game {
namespace {

void Flash(engine::SpriteRenderer& sprite, float from, float to, float seconds) {
  engine::GameObject* object = sprite.gameObject();
  // A tween left from an earlier showing would compete with the new ones for scale and alpha.
  engine::KillAllTweens(object);
  object->transform()->SetLocalScale(engine::Vec3(from, from, 1.0f));
  engine::Tweens::ScaleTo(object, engine::Vec3(to, to, 1.0f), seconds).SetEase(engine::EaseOutQuad);
  engine::Color start = sprite.color;
  // The previous fade ended at alpha 0, so without this a reused sprite would stay invisible.
  start.a = 1.0f;
  sprite.color = start;
  // The tween callbacks hold a Ref and test it, so they do nothing once the sprite is gone.
  engine::Ref<engine::SpriteRenderer> target(&sprite);
  engine::ColorAccess access{[target] { return target ? target->color : engine::Color{}; },
                             [target](engine::Color c) {
                               if (target) target->color = c;
                             }};
  engine::Tweens::FadeTo(object, access, 0.0f, seconds).SetEase(engine::EaseInQuad);
}

}  // namespace

float BoardEffectScale() {
  if (itemGrid::instance == nullptr) return 1.0f;
  // The absolute value keeps a mirrored board from flipping effects, and a scale of 0 falls back
  // to 1.
  const float scale = std::fabs(itemGrid::instance->transform()->lossyScale().x);
  return scale > 0.0f ? scale : 1.0f;
}

void PooledEffect::OnEnable() { StartRoutine(Show(), "PooledEffect.Show"); }

engine::Routine PooledEffect::Show() {
  engine::GameObject* object = gameObject();
  const float board = BoardEffectScale();
  object->transform()->SetLocalScale(engine::Vec3(board, board, 1.0f));
  for (engine::SpriteRenderer* sprite : object->GetComponentsInChildren<engine::SpriteRenderer>()) {
    Flash(*sprite, startScale, endScale, flashSeconds);
  }
  for (engine::ParticleEmitter* emitter : object->GetComponentsInChildren<engine::ParticleEmitter>()) {
    emitter->Play();
  }
  co_await engine::WaitForSeconds(lifetime);
  EffectsPool::Return(object);
}

}  // namespace game
