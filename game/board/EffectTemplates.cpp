// The looks of the effect templates ("Effects/..." and "Stripes/..."): flash sprites and
// particle bursts, all shorter than the waits of the rules they go with, so that a move
// never waits for its show.

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/particles/ParticleEmitter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "game/board/Effects.h"
#include "game/board/PooledEffect.h"
#include "game/board/StripeAnimation.h"
#include "game/common/Configuration.h"

namespace game {
namespace {

// Box colours 1..6 (blue, green, orange, purple, red, yellow).
constexpr std::array<engine::Color, 6> kBoxTints{{
    {0.24f, 0.55f, 1.00f, 1.0f},
    {0.24f, 0.81f, 0.35f, 1.0f},
    {1.00f, 0.60f, 0.18f, 1.0f},
    {0.65f, 0.36f, 1.00f, 1.0f},
    {1.00f, 0.29f, 0.29f, 1.0f},
    {1.00f, 0.85f, 0.24f, 1.0f},
}};
constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};
constexpr engine::Color kGold{1.0f, 0.86f, 0.30f, 1.0f};
constexpr engine::Color kPink{1.0f, 0.55f, 0.80f, 1.0f};
constexpr engine::Color kSky{0.45f, 0.85f, 1.0f, 1.0f};
constexpr engine::Color kCocoa{0.55f, 0.36f, 0.24f, 1.0f};
constexpr engine::Color kCream{1.0f, 0.93f, 0.96f, 1.0f};

constexpr float kCell = 0.96f;           // a cell's side at the board's scale 1
// 9 * 0.96 = 8.64 world units at board scale 1.
constexpr float kBeamLength = 9.0f * kCell;
constexpr int kFlashOrder = 20;          // above the pieces (order 0, 1 while touched)
constexpr int kParticleOrder = 21;       // sparks over their own flash
constexpr float kStripeSeconds = 1.0f;   // a breaker's beam is removed after this long

constexpr std::string_view kChip = "sprites/effects/chip.svg";
constexpr std::string_view kSpark = "sprites/effects/spark.svg";
constexpr std::string_view kStar = "sprites/effects/star.svg";
constexpr std::string_view kPuff = "sprites/effects/puff.svg";
constexpr std::string_view kGlow = "sprites/effects/glow.svg";
constexpr std::string_view kRing = "sprites/effects/ring.svg";

// Moves each colour channel the given share of its way to 1 and keeps alpha: a red of 0.24 with
// 0.4 becomes 0.24 + 0.76 * 0.4 = 0.544. A share of 0 changes nothing, 1 gives white.
engine::Color Lighter(engine::Color c, float towardsWhite) {
  return {c.r + (1.0f - c.r) * towardsWhite, c.g + (1.0f - c.g) * towardsWhite, c.b + (1.0f - c.b) * towardsWhite,
          c.a};
}

// Keeps the colour and drops just alpha, so a particle fading towards it turns transparent without
// darkening on the way.
engine::Color Faded(engine::Color c) { return {c.r, c.g, c.b, 0.0f}; }

struct FlashLook {
  std::string_view sprite;
  engine::Color tint;
  float cells;  // side in cells at scale 1
};

struct EmitterLook {
  std::string_view sprite;
  engine::ParticleSettings settings;
};

// A pooled effect: flash sprites that grow and fade, and particle bursts.
struct PooledLook {
  // Several emitters are allowed because each has one sprite and one set of settings; a burst of
  // mixed shapes or colours needs one entry for each.
  std::vector<FlashLook> flashes;
  std::vector<EmitterLook> emitters;
  float flashSeconds = 0.3f;
  float startScale = 0.5f;
  float endScale = 1.3f;
};

// Pieces fly off in all directions and fall.
engine::ParticleSettings Chips(engine::Color tint, int count, float speed) {
  engine::ParticleSettings s;
  s.burstCount = count;
  s.lifetimeMin = 0.35f;
  s.lifetimeMax = 0.55f;
  // The given speed is the upper limit and the slowest chip gets half of it, so a burst spreads
  // out instead of flying as a ring: 4.5 gives 2.25 to 4.5.
  s.speedMin = speed * 0.5f;
  s.speedMax = speed;
  s.spawnHalfExtent = {0.15f, 0.15f};
  s.gravity = {0.0f, -12.0f};
  s.spinMin = -540.0f;
  s.spinMax = 540.0f;
  s.randomStartRotation = true;
  s.sizeMin = 0.14f;
  s.sizeMax = 0.24f;
  s.endScale = 0.35f;
  s.startColor = tint;
  s.endColor = Faded(tint);
  return s;
}

// Light points that drift out and twinkle away.
engine::ParticleSettings Sparkles(engine::Color tint, int count, float speed) {
  // Also the base for Stars, for the beams' sparks and for the booster highlight, so a change here
  // shows in all of them. The last two pass a count of 0 and set an emission rate instead of a
  // burst.
  engine::ParticleSettings s;
  s.burstCount = count;
  s.lifetimeMin = 0.3f;
  s.lifetimeMax = 0.45f;
  s.speedMin = speed * 0.4f;
  s.speedMax = speed;
  s.gravity = {0.0f, -1.5f};
  s.drag = 2.0f;
  s.sizeMin = 0.12f;
  s.sizeMax = 0.22f;
  s.endScale = 0.2f;
  s.startColor = tint;
  s.endColor = Faded(tint);
  return s;
}

// Turning stars thrown outwards.
engine::ParticleSettings Stars(engine::Color tint, int count, float speed) {
  // Keeps the gravity, drag, colours and speed range of Sparkles and replaces lifetime, spin and
  // size, so these lines have to come after the call.
  engine::ParticleSettings s = Sparkles(tint, count, speed);
  s.lifetimeMin = 0.4f;
  s.lifetimeMax = 0.6f;
  s.spinMin = -360.0f;
  s.spinMax = 360.0f;
  s.randomStartRotation = true;
  s.sizeMin = 0.18f;
  s.sizeMax = 0.3f;
  s.endScale = 0.3f;
  return s;
}

// Soft clouds that swell a little as they rise and vanish.
engine::ParticleSettings Puffs(engine::Color tint, int count) {
  engine::ParticleSettings s;
  s.burstCount = count;
  s.lifetimeMin = 0.35f;
  s.lifetimeMax = 0.5f;
  s.speedMin = 0.6f;
  s.speedMax = 1.6f;
  s.spawnHalfExtent = {0.2f, 0.2f};
  // Positive y is up, against the downward pull of the other bursts; the drag keeps the clouds
  // from travelling far.
  s.gravity = {0.0f, 1.0f};
  s.drag = 2.5f;
  s.randomStartRotation = true;
  s.sizeMin = 0.25f;
  s.sizeMax = 0.4f;
  s.endScale = 1.4f;
  s.startColor = tint;
  s.endColor = Faded(tint);
  return s;
}

// Each flash is a child object of its own, so it can be scaled without touching the root or the
// particles beside it.
void AddFlash(engine::GameObject& root, const FlashLook& look) {
  auto* sprite = engine::GameObject::Create("Flash", &root)->AddComponent<engine::SpriteRenderer>();
  sprite->sprite = std::string(look.sprite);
  sprite->color = look.tint;
  // Cells become world units here: a flash of 1.2 cells is 1.2 * 0.96 = 1.152 on each side before
  // any scaling.
  sprite->size = engine::Vec2(look.cells * kCell, look.cells * kCell);
  sprite->sortingOrder = kFlashOrder;
}

// Returns the emitter so that the caller can read its longest life or change how it starts.
engine::ParticleEmitter* AddEmitter(engine::GameObject& root, const EmitterLook& look) {
  auto* emitter = engine::GameObject::Create("Particles", &root)->AddComponent<engine::ParticleEmitter>();
  emitter->sprite = std::string(look.sprite);
  emitter->settings = look.settings;
  emitter->sortingOrder = kParticleOrder;
  return emitter;
}

// Registers a builder for a pooled effect. A template already present under the path is kept,
// which makes repeated registration harmless.
void RegisterPooled(std::string_view path, PooledLook look) {
  if (engine::Resources::HasTemplate(path)) return;
  const std::string key(path);
  // The path and the look are captured by value, since the builder outlives this call and both the
  // view and the parameter would be gone.
  engine::Resources::RegisterTemplate(key, [key, look](engine::GameObject& root) {
    // The effect lasts as long as its slowest part. A box explosion flashes for 0.25 s while its
    // chips live up to 0.55 s, so taking the flash time alone would cut the chips off.
    float longest = look.flashSeconds;
    for (const FlashLook& flash : look.flashes) AddFlash(root, flash);
    for (const EmitterLook& emitter : look.emitters) longest = std::max(longest, AddEmitter(root, emitter)->LongestLife());
    auto* effect = root.AddComponent<PooledEffect>();
    // Gives the effect the path of its own template, the same key it is registered under.
    effect->templatePath = key;
    effect->lifetime = longest;
    effect->flashSeconds = look.flashSeconds;
    effect->startScale = look.startScale;
    effect->endScale = look.endScale;
  });
}

// A beam the length of a 9-cell column, `cells` wide, along the object's y axis; the
// rotation its owner gives it turns it into a row or a diagonal.
void RegisterStripe(std::string_view path, engine::Color tint, float cells) {
  if (engine::Resources::HasTemplate(path)) return;
  engine::Resources::RegisterTemplate(std::string(path), [tint, cells](engine::GameObject& root) {
    // Two layers make the beam: a wide glow in the box colour and a narrower, paler core. Both
    // have the same order, and both run the full beam length.
    auto* glow = engine::GameObject::Create("Glow", &root)->AddComponent<engine::SpriteRenderer>();
    glow->sprite = "sprites/effects/stripe.svg";
    glow->color = tint;
    glow->size = engine::Vec2(cells * kCell, kBeamLength);
    glow->sortingOrder = kFlashOrder;
    auto* core = engine::GameObject::Create("Core", &root)->AddComponent<engine::SpriteRenderer>();
    core->sprite = "sprites/effects/beam.svg";
    core->color = Lighter(tint, 0.7f);
    // The core takes 60 % of the glow's width: a beam of 0.55 cells has a glow of 0.528 and a core
    // of about 0.317 world units.
    core->size = engine::Vec2(cells * kCell * 0.6f, kBeamLength);
    core->sortingOrder = kFlashOrder;
    engine::ParticleSettings sparks = Sparkles(Lighter(tint, 0.5f), 0, 3.0f);
    // Scales with the width so that a wide beam is not thinner in sparks: 0.55 cells give 19.8,
    // 1.6 cells give 57.6.
    sparks.emissionRate = 36.0f * cells;
    // Half extents: 0.5 * 8.64 = 4.32 each way along y covers the whole beam, while the x part
    // stays within the glow.
    sparks.spawnHalfExtent = {0.1f * cells, 0.5f * kBeamLength};
    sparks.direction = 0.0f;
    // A full circle, so the sparks leave the beam on all sides and the direction above does not
    // matter.
    sparks.spread = 360.0f;
    AddEmitter(root, {kSpark, sparks});
    // The beam has no PooledEffect; StripeAnimation gets its running time instead.
    root.AddComponent<StripeAnimation>()->seconds = kStripeSeconds;
  });
}

PooledLook BoxExplosion(engine::Color tint) {
  return {{{kGlow, Lighter(tint, 0.4f), 1.2f}},
          {{kChip, Chips(tint, 9, 4.5f)}, {kStar, Sparkles(Lighter(tint, 0.75f), 4, 2.0f)}},
          0.25f,
          0.5f,
          1.3f};
}

// Larger than a box explosion in each respect: the glow ends at 3.0 * 1.25 = 3.75 cells and the
// ring at 2.4 * 1.25 = 3 cells, with twice the chips at a higher speed.
PooledLook BombExplosion(engine::Color tint) {
  return {{{kGlow, Lighter(tint, 0.5f), 3.0f}, {kRing, Lighter(tint, 0.3f), 2.4f}},
          {{kChip, Chips(tint, 18, 7.5f)}, {kStar, Stars(kWhite, 8, 4.5f)}, {kSpark, Sparkles(kGold, 8, 5.0f)}},
          0.4f,
          0.3f,
          1.25f};
}

// No chips here, just a ring that grows from 0.5 to 1.7 cells with eight sparks.
PooledLook StripedBurst(engine::Color tint) {
  return {{{kRing, Lighter(tint, 0.35f), 1.0f}}, {{kSpark, Sparkles(Lighter(tint, 0.6f), 8, 3.5f)}}, 0.35f, 0.5f, 1.7f};
}

// Seven stars in three colours take three emitters, as a burst has a single start colour.
PooledLook GlowStars() {
  return {{{kGlow, {1.0f, 0.95f, 0.75f, 1.0f}, 1.1f}},
          {{kStar, Stars(kGold, 3, 3.0f)}, {kStar, Stars(kPink, 2, 3.0f)}, {kStar, Stars(kSky, 2, 3.0f)}},
          0.3f,
          0.5f,
          1.4f};
}

// The ring ends at 1.9 cells; the glow shares the same scale range and, being smaller, stays
// inside it at 0.8 * 1.9 = 1.52 cells.
PooledLook MovesRing() {
  return {{{kRing, kGold, 1.0f}, {kGlow, Lighter(kGold, 0.5f), 0.8f}}, {{kStar, Stars(kGold, 8, 3.5f)}}, 0.45f, 0.4f, 1.9f};
}

// Puffs take the place of chips, so nothing heavy falls from this burst.
PooledLook BreakableBurst() {
  return {{{kGlow, kCream, 1.0f}}, {{kPuff, Puffs(kCream, 7)}, {kSpark, Sparkles(kPink, 4, 2.0f)}}, 0.25f, 0.6f, 1.3f};
}

// Built like BoxExplosion, with a fixed brown tint because this effect has no box colour.
PooledLook MineBurst() {
  return {{{kGlow, Lighter(kCocoa, 0.6f), 1.1f}},
          {{kChip, Chips(kCocoa, 10, 4.5f)}, {kStar, Sparkles(kGold, 4, 2.5f)}},
          0.25f,
          0.5f,
          1.3f};
}

PooledLook StarBurst() {
  return {{{kGlow, Lighter(kGold, 0.4f), 1.3f}},
          {{kStar, Stars(kGold, 10, 4.0f)}, {kSpark, Sparkles(kWhite, 6, 3.0f)}},
          0.35f,
          0.3f,
          1.4f};
}

// The oven booster's highlight stays until the booster removes it, so it is not pooled:
// a frame with gold sparkles rising from it for as long as it is there.
void RegisterBoosterHighlight() {
  if (engine::Resources::HasTemplate(Configuration::BoosterActive())) return;
  engine::Resources::RegisterTemplate(std::string(Configuration::BoosterActive()), [](engine::GameObject& root) {
    auto* sprite = root.AddComponent<engine::SpriteRenderer>();
    sprite->sprite = "sprites/effects/highlight.svg";
    sprite->color = kGold;
    sprite->size = engine::Vec2(kCell, kCell);
    sprite->sortingOrder = kFlashOrder;
    // A count of 0 removes the burst, and the rate below keeps sparkles coming instead. The lines
    // after it replace the short life and the downward gravity of Sparkles, so that the stars
    // drift up.
    engine::ParticleSettings rising = Sparkles(Lighter(kGold, 0.4f), 0, 0.4f);
    rising.emissionRate = 7.0f;
    rising.lifetimeMin = 0.6f;
    rising.lifetimeMax = 0.9f;
    rising.spawnHalfExtent = {0.4f, 0.4f};
    rising.gravity = {0.0f, 0.8f};
    rising.drag = 0.5f;
    engine::ParticleEmitter* emitter = AddEmitter(root, {kStar, rising});
    // Neither PooledEffect nor StripeAnimation sits on this object, so the emitter itself is set
    // to play once enabled.
    emitter->playOnEnable = true;
  });
}

}  // namespace

// Registers the looks above under their catalogue paths. Each register function skips a path that
// already has a template, so a second call changes nothing.
void RegisterEffectTemplates() {
  const std::array<std::string_view, 6> boxExplosions{
      Configuration::BlueBoxExplosion(),      Configuration::GreenBoxExplosion(),
      Configuration::OrangeCookieExplosion(), Configuration::PurpleCookieExplosion(),
      Configuration::RedCookieExplosion(),    Configuration::YellowCookieExplosion()};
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
  // Entry c of each array belongs to box colour c + 1 and takes tint c, so the arrays must all
  // list the colours in the order of kBoxTints. Every colour gets five templates, 30 in total.
  for (std::size_t c = 0; c < 6; ++c) {
    RegisterPooled(boxExplosions[c], BoxExplosion(kBoxTints[c]));
    RegisterPooled(bombExplosions[c], BombExplosion(kBoxTints[c]));
    RegisterPooled(striped[c], StripedBurst(kBoxTints[c]));
    RegisterStripe(stripes[c], kBoxTints[c], 0.55f);
    // The same beam almost three times as wide, 1.6 cells against 0.55.
    RegisterStripe(bigStripes[c], kBoxTints[c], 1.6f);
  }
  RegisterPooled(Configuration::RainbowExplosion(), GlowStars());
  RegisterPooled(Configuration::RingExplosion(), MovesRing());
  RegisterPooled(Configuration::BreakableExplosion(), BreakableBurst());
  RegisterPooled(Configuration::MineExplosion(), MineBurst());
  RegisterPooled(Configuration::StarExplode(), StarBurst());
  RegisterBoosterHighlight();
}

}  // namespace game
