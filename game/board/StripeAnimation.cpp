/*
 * Plays a beam once and then destroys its object. OnEnable starts Show, which sets off scale and
 * fade tweens on the sprites through Shoot, and meanwhile times the sparks with its own waits.
 * Both are measured in shares of `seconds`, so changing that value stretches the whole show
 * evenly.
 */
#include "game/board/StripeAnimation.h"

#include "engine/particles/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Wait.h"
#include "engine/scene/Ref.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "game/board/PooledEffect.h"

namespace game {
namespace {

// Together with kFadeShare this must stay at or below 1, or the beam would start to fade before
// reaching its full length.
constexpr float kShootShare = 0.12f;  // of the show, the beam reaching its full length
constexpr float kSparkShare = 0.5f;   // sparks fly off for this share of the show
constexpr float kFadeShare = 0.45f;   // the last share fades the beam out

void Shoot(engine::SpriteRenderer& sprite, float seconds) {
  engine::GameObject* object = sprite.gameObject();
  engine::KillAllTweens(object);
  // Only y grows, from a twentieth to full size, so the beam lengthens without getting wider.
  object->transform()->SetLocalScale(engine::Vec3(1.0f, 0.05f, 1.0f));
  engine::Tweens::ScaleTo(object, engine::Vec3(1.0f, 1.0f, 1.0f), seconds * kShootShare).SetEase(engine::EaseOutQuad);
  engine::Ref<engine::SpriteRenderer> target(&sprite);
  engine::ColorAccess access{[target] { return target ? target->color : engine::Color{}; },
                             [target](engine::Color c) {
                               if (target) target->color = c;
                             }};
  // Delay and duration add up to `seconds`: for 1 second the beam is at full length at 0.12,
  // starts to fade at 0.55 and is gone at 1.0, when Show destroys the object.
  engine::Tweens::FadeTo(object, access, 0.0f, seconds * kFadeShare)
      .SetDelay(seconds * (1.0f - kFadeShare))
      .SetEase(engine::EaseInQuad);
}

}  // namespace

void StripeAnimation::OnEnable() { StartRoutine(Show(), "StripeAnimation.Show"); }

engine::Routine StripeAnimation::Show() {
  engine::GameObject* object = gameObject();
  const float board = BoardEffectScale();
  object->transform()->SetLocalScale(engine::Vec3(board, board, 1.0f));
  for (engine::SpriteRenderer* sprite : object->GetComponentsInChildren<engine::SpriteRenderer>()) {
    Shoot(*sprite, seconds);
  }
  std::vector<engine::ParticleEmitter*> sparks = object->GetComponentsInChildren<engine::ParticleEmitter>();
  for (engine::ParticleEmitter* emitter : sparks) emitter->Play();
  co_await engine::WaitForSeconds(seconds * kSparkShare);
  for (engine::ParticleEmitter* emitter : sparks) emitter->Stop();
  // The rest of the show, so that both waits together last `seconds`.
  co_await engine::WaitForSeconds(seconds * (1.0f - kSparkShare));
  engine::Destroy(object);
}

}  // namespace game
