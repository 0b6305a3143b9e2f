/*
 * Emits particles in a burst and at a steady rate, ages and moves them, and writes the result into
 * the quads that the sprite batch draws. Play makes room and fires the burst; Simulate then emits
 * what the rate owes, steps the survivors and removes the dead through Kill. Motion data and quads
 * sit in two vectors where one index means one particle, so Emit, Kill and Clear change both
 * together.
 */
#include "engine/particles/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/scene/Transform.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// Colours change in this many steps over a life: a renderer that caches tinted copies
// of a sprite (the CPU one) then meets a small fixed set of tints, not a new one per
// particle per frame.
constexpr float kColourSteps = 12.0f;

Vec2 Turned(Vec2 v, float degrees) {
  const float c = std::cos(degrees * kDegreesToRadians);
  const float s = std::sin(degrees * kDegreesToRadians);
  return {v.x * c - v.y * s, v.x * s + v.y * c};
}

Color Mix(const Color& a, const Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

}  // namespace

void ParticleEmitter::Play() {
  emitting_ = settings.emissionRate > 0.0f;
  pendingEmission_ = 0.0f;
  // Room for the living, the burst and what the rate can add within the longest life: 0 living, a
  // burst of 12, rate 10 and lifetimeMax 0.5 give 0 + 12 + 5 + 1 = 18.
  Reserve(LiveCount() + settings.burstCount +
          static_cast<int>(std::ceil(settings.emissionRate * settings.lifetimeMax)) + 1);
  Emit(settings.burstCount);
}

void ParticleEmitter::Clear() noexcept {
  particles_.clear();
  quads_.clear();
  emitting_ = false;
  pendingEmission_ = 0.0f;
}

void ParticleEmitter::Reserve(int count) {
  const auto wanted = static_cast<std::size_t>(std::max(count, 0));
  if (wanted <= quads_.capacity()) return;
  // Room to spare, so that bursts overlapping by a few particles more than last time do
  // not grow the storage again.
  const std::size_t room = std::max(wanted, quads_.capacity() + quads_.capacity() / 2);
  particles_.reserve(room);
  quads_.reserve(room);
}

void ParticleEmitter::Emit(int count) {
  if (count <= 0) return;
  RandomStream& random = Random::Presentation();
  const Transform* frame = transform();
  const Vec3 origin = frame->position();
  const float turn = frame->rotation();
  const float scale = std::fabs(frame->lossyScale().x);
  const ParticleSettings& s = settings;
  for (int n = 0; n < count; ++n) {
    const Vec2 offset{random.Range(-s.spawnHalfExtent.x, s.spawnHalfExtent.x),
                      random.Range(-s.spawnHalfExtent.y, s.spawnHalfExtent.y)};
    float heading = s.direction + random.Range(-0.5f, 0.5f) * s.spread;
    // A birth point exactly at the centre has no outward direction, so it keeps the heading from
    // the cone.
    if (s.outwardFromSpawn && (offset.x != 0.0f || offset.y != 0.0f)) {
      heading = std::atan2(offset.y, offset.x) / kDegreesToRadians;
    }
    const float speed = random.Range(s.speedMin, s.speedMax) * scale;
    const Vec2 at = Turned(offset * scale, turn);
    // The lifetime has a floor of a millisecond because Simulate divides the age by it.
    Particle particle{Turned({std::cos(heading * kDegreesToRadians) * speed, std::sin(heading * kDegreesToRadians) * speed}, turn),
                      random.Range(s.spinMin, s.spinMax), 0.0f, std::max(random.Range(s.lifetimeMin, s.lifetimeMax), 1e-3f),
                      random.Range(s.sizeMin, s.sizeMax) * scale};
    BatchQuad quad;
    quad.position = Vec3(origin.x + at.x, origin.y + at.y, origin.z);
    quad.rotation = s.randomStartRotation ? random.Range(0.0f, 360.0f) : turn;
    quad.size = Vec2(particle.startSize, particle.startSize);
    quad.color = s.startColor;
    particles_.push_back(particle);
    quads_.push_back(quad);
  }
}

void ParticleEmitter::Kill(std::size_t index) noexcept {
  // The last particle fills the hole, so removal takes constant time but changes the order.
  particles_[index] = particles_.back();
  particles_.pop_back();
  quads_[index] = quads_.back();
  quads_.pop_back();
}

void ParticleEmitter::Simulate(float seconds) {
  if (seconds <= 0.0f) return;
  if (emitting_) {
    pendingEmission_ += settings.emissionRate * seconds;
    // The fraction carries over: rate 10 with steps of 0.25 s gives 2.5, so 2 are due and 0.5
    // waits; the next step reaches 3. Births beyond the free capacity are dropped, not postponed,
    // which keeps the vectors from growing here.
    const int due = static_cast<int>(pendingEmission_);
    pendingEmission_ -= static_cast<float>(due);
    Emit(std::min(due, Capacity() - LiveCount()));
  }
  const ParticleSettings& s = settings;
  // Without the lower clamp, a long step with strong drag would reverse the velocity.
  const float keep = std::clamp(1.0f - s.drag * seconds, 0.0f, 1.0f);
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& particle = particles_[i];
    particle.age += seconds;
    if (particle.age >= particle.lifetime) {
      // Kill moves the last particle into slot i, so i stays put and that one is stepped next.
      Kill(i);
      continue;
    }
    particle.velocity = (particle.velocity + s.gravity * seconds) * keep;
    BatchQuad& quad = quads_[i];
    quad.position.x += particle.velocity.x * seconds;
    quad.position.y += particle.velocity.y * seconds;
    quad.rotation += particle.spin * seconds;
    const float life = particle.age / particle.lifetime;
    const float size = particle.startSize * (1.0f + (s.endScale - 1.0f) * life);
    quad.size = Vec2(size, size);
    // A life of 0.3 gives floor(3.6) / 12 = 0.25. The life is below 1 here, so the last step is
    // 11/12 of the way to endColor.
    quad.color = Mix(s.startColor, s.endColor, std::floor(life * kColourSteps) / kColourSteps);
    ++i;
  }
}

void ParticleEmitter::OnEnable() {
  SpriteBatch::OnEnable();
  if (playOnEnable) Play();
}

void ParticleEmitter::Update() { Simulate(Time::deltaTime()); }

void ParticleEmitter::OnDisable() {
  Clear();
  SpriteBatch::OnDisable();
}

}  // namespace engine
