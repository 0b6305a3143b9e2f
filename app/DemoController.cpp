#include "app/DemoController.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/WorldPointer.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"

namespace app {
namespace {

engine::AudioClip MakeTapSound() {
  engine::ToneShape shape;
  shape.startHz = 660.0f;
  shape.endHz = 990.0f;
  shape.seconds = 0.15f;
  shape.amplitude = 0.4f;
  shape.waveform = engine::Waveform::Triangle;
  return engine::AudioClip::Tone("demo_tap", shape);
}

}  // namespace

DemoController::DemoController(engine::GameObject* ball, engine::AudioDevice* audio)
    : ball_(ball), audio_(audio), tapSound_(MakeTapSound()) {}

void DemoController::Update() {
  if (engine::Input::GetBackKeyDown()) {
    if (engine::Engine* running = engine::Engine::Current()) running->RequestQuit();
    return;
  }
  engine::GameObject* ball = ball_.get();
  if (ball == nullptr || engine::WorldPointer::PressedObject() != ball) return;
  ++taps_;
  // A punch returns to the scale it started from, so a tap during a punch restarts it
  // from the resting scale rather than from a swollen one.
  engine::KillAllTweens(ball);
  ball->transform()->SetLocalScale(engine::Vec3::One());
  engine::Tweens::PunchScale(ball, {0.35f, 0.35f, 0.0f}, 0.45f);
  if (audio_ != nullptr) audio_->PlayOneShot(tapSound_, 0.8f);
}

}  // namespace app
