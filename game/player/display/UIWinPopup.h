#pragma once

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace game {

// The win popup. On opening it shows the level, the score and the coin bonus of the
// board's result, returns one life, and reveals the board's stars one by one with their
// cues (1 s, then 0.5 s apart), then the continue button 2 s after the last star. Main
// thread only.
class UIWinPopup : public engine::Component {
 public:
  static constexpr const char* kStarExplode = "Effects/StarExplode";

  engine::Text* levelText = nullptr;
  engine::Text* scoreText = nullptr;
  engine::Text* bonusText = nullptr;
  engine::Image* doll = nullptr;
  engine::Image* star1 = nullptr;
  engine::Image* star2 = nullptr;
  engine::Image* star3 = nullptr;
  engine::Text* buttonText = nullptr;  // its parent is the continue button

  // The map opens the next level's dialog by itself.
  void MapAutoPopup();

 protected:
  void Start() override;

 private:
  engine::Routine ShowStars();
  void RevealStar(engine::Image* star, void (*cue)());
};

}  // namespace game
