#include <array>
#include <string>
#include <string_view>

#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "game/board/Effects.h"
#include "game/board/PooledEffect.h"
#include "game/common/Configuration.h"

namespace game {
namespace {

// Box colours 1..6 (blue, green, orange, purple, red, yellow) as sprite tints.
constexpr std::array<engine::Color, 6> kBoxTints{{
    {0.24f, 0.55f, 1.00f, 1.0f},
    {0.24f, 0.81f, 0.35f, 1.0f},
    {1.00f, 0.60f, 0.18f, 1.0f},
    {0.65f, 0.36f, 1.00f, 1.0f},
    {1.00f, 0.29f, 0.29f, 1.0f},
    {1.00f, 0.85f, 0.24f, 1.0f},
}};

constexpr int kEffectDrawOrder = 20;  // above the pieces (order 0, 1 while touched)

struct EffectLook {
  std::string_view sprite;
  engine::Color tint;
  engine::Vec2 size;
  float lifetime;
  float startScale;
  float endScale;
};

void RegisterPooled(std::string_view path, EffectLook look) {
  if (engine::Resources::HasTemplate(path)) return;
  const std::string key(path);
  engine::Resources::RegisterTemplate(key, [key, look](engine::GameObject& root) {
    auto* sprite = root.AddComponent<engine::SpriteRenderer>();
    sprite->sprite = std::string(look.sprite);
    sprite->color = look.tint;
    sprite->size = look.size;
    sprite->sortingOrder = kEffectDrawOrder;
    auto* effect = root.AddComponent<PooledEffect>();
    effect->templatePath = key;
    effect->lifetime = look.lifetime;
    effect->startScale = look.startScale;
    effect->endScale = look.endScale;
  });
}

// A beam the length of a 9-cell column; its owner removes it after its show.
void RegisterStripe(std::string_view path, engine::Color tint, float width) {
  if (engine::Resources::HasTemplate(path)) return;
  engine::Resources::RegisterTemplate(std::string(path), [tint, width](engine::GameObject& root) {
    auto* sprite = root.AddComponent<engine::SpriteRenderer>();
    sprite->sprite = "sprites/effects/stripe.svg";
    sprite->color = tint;
    sprite->size = engine::Vec2(width, 9.0f * 0.96f);
    sprite->sortingOrder = kEffectDrawOrder;
  });
}

}  // namespace

void RegisterEffectTemplates() {
  constexpr engine::Vec2 kCell{0.96f, 0.96f};
  const engine::Color white{1.0f, 1.0f, 1.0f, 1.0f};
  const std::array<std::string_view, 6> boxExplosions{
      Configuration::BlueBoxExplosion(),     Configuration::GreenBoxExplosion(),
      Configuration::OrangeCookieExplosion(), Configuration::PurpleCookieExplosion(),
      Configuration::RedCookieExplosion(),   Configuration::YellowCookieExplosion()};
  const std::array<std::string_view, 6> bombExplosions{
      Configuration::BreakerExplosion1(), Configuration::BreakerExplosion2(), Configuration::BreakerExplosion3(),
      Configuration::BreakerExplosion4(), Configuration::BreakerExplosion5(), Configuration::BreakerExplosion6()};
  const std::array<std::string_view, 6> striped{
      Configuration::ColRowBreaker1(), Configuration::ColRowBreaker2(), Configuration::ColRowBreaker3(),
      Configuration::ColRowBreaker4(), Configuration::ColRowBreaker5(), Configuration::ColRowBreaker6()};
  const std::array<std::string_view, 6> stripes{
      Configuration::ColumnBreakerAnimation1(), Configuration::ColumnBreakerAnimation2(),
      Configuration::ColumnBreakerAnimation3(), Configuration::ColumnBreakerAnimation4(),
      Configuration::ColumnBreakerAnimation5(), Configuration::ColumnBreakerAnimation6()};
  const std::array<std::string_view, 6> bigStripes{
      Configuration::BigColumnBreakerAnimation1(), Configuration::BigColumnBreakerAnimation2(),
      Configuration::BigColumnBreakerAnimation3(), Configuration::BigColumnBreakerAnimation4(),
      Configuration::BigColumnBreakerAnimation5(), Configuration::BigColumnBreakerAnimation6()};
  for (std::size_t c = 0; c < 6; ++c) {
    RegisterPooled(boxExplosions[c], {"sprites/effects/burst.svg", kBoxTints[c], kCell, 0.4f, 0.6f, 1.4f});
    RegisterPooled(bombExplosions[c], {"sprites/effects/burst.svg", kBoxTints[c], kCell * 3.0f, 0.5f, 0.4f, 1.2f});
    RegisterPooled(striped[c], {"sprites/effects/ring.svg", kBoxTints[c], kCell, 0.4f, 0.5f, 1.6f});
    RegisterStripe(stripes[c], kBoxTints[c], 0.5f);
    RegisterStripe(bigStripes[c], kBoxTints[c], 1.5f);
  }
  RegisterPooled(Configuration::RainbowExplosion(), {"sprites/effects/glowstars.svg", white, kCell, 0.5f, 0.5f, 1.5f});
  RegisterPooled(Configuration::RingExplosion(), {"sprites/effects/ring.svg", white, kCell, 0.5f, 0.5f, 1.8f});
  RegisterPooled(Configuration::BreakableExplosion(), {"sprites/effects/shards.svg", white, kCell, 0.4f, 0.8f, 1.4f});
  RegisterPooled(Configuration::MineExplosion(),
                 {"sprites/effects/burst.svg", {0.55f, 0.40f, 0.30f, 1.0f}, kCell, 0.4f, 0.6f, 1.5f});
  RegisterPooled(Configuration::StarExplode(), {"sprites/effects/glowstars.svg", white, kCell, 0.6f, 0.3f, 1.2f});
  // The oven booster's highlight stays until the booster removes it, so it is a plain
  // sprite, not a pooled effect.
  if (!engine::Resources::HasTemplate(Configuration::BoosterActive())) {
    engine::Resources::RegisterTemplate(std::string(Configuration::BoosterActive()), [kCell](engine::GameObject& root) {
      auto* sprite = root.AddComponent<engine::SpriteRenderer>();
      sprite->sprite = "sprites/effects/highlight.svg";
      sprite->size = kCell;
      sprite->sortingOrder = kEffectDrawOrder;
    });
  }
}

}  // namespace game
