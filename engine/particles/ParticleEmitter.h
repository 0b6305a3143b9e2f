#pragma once

#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/SpriteBatch.h"

namespace engine {

// How the particles of one emitter are born and how they change over their lives.
// Lengths and speeds are world units at the emitter's scale 1 (the world scale at
// emission multiplies them); angles are degrees, counter-clockwise with y up.
struct ParticleSettings {
  int burstCount = 12;         // particles born at once by Play
  float emissionRate = 0.0f;   // particles per second while playing, after the burst
  float lifetimeMin = 0.4f;    // seconds of game time
  float lifetimeMax = 0.6f;
  float speedMin = 1.0f;
  float speedMax = 3.0f;
  float direction = 90.0f;     // centre of the emission cone, in the emitter's frame
  float spread = 360.0f;       // full width of the cone
  Vec2 spawnHalfExtent;        // birth points fill this box around the emitter, in its frame
  bool outwardFromSpawn = false;  // move away from the emitter's centre instead of the cone
  Vec2 gravity{0.0f, -6.0f};   // world units per second squared, in world axes
  float drag = 0.0f;           // share of the velocity lost per second, 0..1 per second
  float spinMin = 0.0f;        // degrees per second
  float spinMax = 0.0f;
  bool randomStartRotation = false;
  float sizeMin = 0.2f;
  float sizeMax = 0.3f;
  float endScale = 0.2f;       // size at death as a share of the size at birth
  Color startColor{1.0f, 1.0f, 1.0f, 1.0f};
  Color endColor{1.0f, 1.0f, 1.0f, 0.0f};
};

// Plays bursts of particles and draws them as one sprite batch. Simulated in Update on
// game (scaled) time, in world space: a particle keeps moving where it was born when
// the emitter moves. Every draw is from Random::Presentation(), so a seeded run looks
// the same each time and never moves a rule's draw.
//
// Storage is kept between bursts: once an emitter has held its largest crowd, playing
// again allocates nothing. Deactivating the object clears its particles.
class ParticleEmitter final : public SpriteBatch {
 public:
  ParticleSettings settings;
  // Play each time the emitter becomes enabled on an active object.
  bool playOnEnable = false;

  // The burst now, then emissionRate particles per second until Stop.
  void Play();
  // Ends the emission; the living particles finish their lives.
  void Stop() noexcept { emitting_ = false; }
  void Clear() noexcept;

  [[nodiscard]] bool IsEmitting() const noexcept { return emitting_; }
  // Emitting or with particles still alive.
  [[nodiscard]] bool IsAlive() const noexcept { return emitting_ || !quads_.empty(); }
  [[nodiscard]] int LiveCount() const noexcept { return static_cast<int>(quads_.size()); }
  // Particles the storage holds without growing.
  [[nodiscard]] int Capacity() const noexcept { return static_cast<int>(quads_.capacity()); }
  // The longest a particle of these settings lives, in seconds.
  [[nodiscard]] float LongestLife() const noexcept { return settings.lifetimeMax; }

  [[nodiscard]] std::span<const BatchQuad> Quads() const override { return quads_; }

  // Steps the living particles by `seconds`; Update calls it with the frame's game time.
  void Simulate(float seconds);

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  struct Particle {
    Vec2 velocity;
    float spin;
    float age;
    float lifetime;
    float startSize;
  };

  void Emit(int count);
  void Reserve(int count);
  void Kill(std::size_t index) noexcept;

  std::vector<Particle> particles_;  // parallel to quads_
  std::vector<BatchQuad> quads_;
  float pendingEmission_ = 0.0f;
  bool emitting_ = false;
};

}  // namespace engine
