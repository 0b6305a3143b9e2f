/*
 * Builds the demo scene from code: camera, board, two stars, ball, and an object carrying the
 * title and the controller. BuildDemoScene does the work with two small helpers, Child for placing
 * an object and AddSprite for giving it a picture. The ball has to exist before the controller,
 * which receives it as a constructor argument. Positions are in world units, with the camera's
 * size fixing how many pixels one unit covers.
 */
#include "app/DemoScene.h"

#include <array>
#include <string>

#include "app/DemoController.h"
#include "app/DemoTitleOverlay.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

namespace app {
namespace {

constexpr int kBoardSide = 5;
constexpr float kCellSize = 1.0f;
constexpr float kBoardCentreY = 1.2f;

// Returns the renderer so that a caller can set more on it, as the pieces do with maskInteraction.
engine::SpriteRenderer* AddSprite(engine::GameObject* object, const char* path, engine::Vec2 size,
                                  engine::Color color = engine::Color::White(), int sortingOrder = 0) {
  auto* renderer = object->AddComponent<engine::SpriteRenderer>();
  renderer->sprite = path;
  renderer->size = size;
  renderer->color = color;
  renderer->sortingOrder = sortingOrder;
  return renderer;
}

// The position is relative to the parent; with a null parent the object is a root and the position
// is in the world.
engine::GameObject* Child(const std::string& name, engine::GameObject* parent, engine::Vec3 localPosition) {
  auto* object = engine::GameObject::Create(name, parent);
  object->transform()->SetLocalPosition(localPosition);
  return object;
}

void BuildBoard() {
  static constexpr std::array<engine::Color, 6> kPieceColors = {{
      {0.20f, 0.45f, 1.00f},  // blue
      {0.25f, 0.85f, 0.35f},  // green
      {1.00f, 0.60f, 0.15f},  // orange
      {0.70f, 0.35f, 0.95f},  // purple
      {1.00f, 0.25f, 0.25f},  // red
      {1.00f, 0.90f, 0.20f},  // yellow
  }};
  auto* board = Child("Board", nullptr, {0.0f, kBoardCentreY, 0.0f});
  // The centre of the first column when the board is centred on its parent: -0.5 * 4 * 1 = -2, so
  // the columns run from -2 to 2.
  const float origin = -0.5f * (kBoardSide - 1) * kCellSize;
  for (int row = 0; row < kBoardSide; ++row) {
    for (int column = 0; column < kBoardSide; ++column) {
      // y falls as the row grows, which puts row 0 on top at y = 2 and row 4 at y = -2.
      const engine::Vec3 at{origin + column * kCellSize, -origin - row * kCellSize, 0.0f};
      auto* cell = Child("Cell " + std::to_string(row) + "," + std::to_string(column), board, at);
      AddSprite(cell, "sprites/demo/cell.svg", {kCellSize, kCellSize});
      // Each cell is also a mask the size of its square; together they form the area in which the
      // pieces may show.
      cell->AddComponent<engine::SpriteMask>()->size = {kCellSize, kCellSize};
      if (row == 0 && column == kBoardSide / 2) continue;  // emptied for the falling piece

      auto* piece = Child("Piece", cell, {0.0f, 0.0f, -0.1f});
      // A step along a row changes the index by 3 and a step down by 2, modulo 6, so direct
      // neighbours never share a colour. Row 1, column 3 gives (2 + 9) % 6 = 5, yellow.
      const engine::Color color = kPieceColors[static_cast<std::size_t>((row * 2 + column * 3) % 6)];
      AddSprite(piece, "sprites/demo/piece.svg", {0.86f, 0.86f}, color, 1)->maskInteraction = true;
    }
  }
  // A piece falling in from above the board shows only where it has entered the cells.
  auto* falling = Child("Falling piece", board, {origin + 2 * kCellSize, -origin + 0.45f * kCellSize, -0.1f});
  // Its centre is at y = 2.45 and it is 0.86 high, so it reaches from 2.02 to 2.88. The cells end
  // at 2.5, which hides the upper part.
  AddSprite(falling, "sprites/demo/piece.svg", {0.86f, 0.86f}, kPieceColors[5], 1)->maskInteraction = true;
}

}  // namespace

void BuildDemoScene(const SceneServices& services) {
  auto* cameraObject = Child("Main Camera", nullptr, {0.0f, 0.0f, -10.0f});
  cameraObject->SetTag("MainCamera");
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  // This is half the visible height: 12.8 units over 1280 pixels gives the 100.
  camera->orthographicSize = 6.4f;  // 100 pixels per unit on the 1280-pixel-high canvas
  camera->backgroundColor = {0.11f, 0.13f, 0.22f, 1.0f};

  BuildBoard();

  auto* leftStar = Child("Star left", nullptr, {-2.4f, -2.6f, 0.0f});
  leftStar->transform()->SetLocalRotation(15.0f);
  AddSprite(leftStar, "sprites/demo/star.svg", {0.9f, 0.9f});
  auto* rightStar = Child("Star right", nullptr, {2.4f, -2.6f, 0.0f});
  rightStar->transform()->SetLocalRotation(-15.0f);
  // The negative x scale mirrors the star, so with the opposite rotation it is the reflection of
  // the left one.
  rightStar->transform()->SetLocalScale({-1.0f, 1.0f, 1.0f});
  AddSprite(rightStar, "sprites/demo/star.svg", {0.9f, 0.9f});

  auto* ball = Child("Ball", nullptr, {0.0f, -3.0f, 0.0f});
  AddSprite(ball, "sprites/demo/ball.svg", {1.6f, 1.6f}, engine::Color::White(), 2);
  // Half the sprite's 1.6 width, so the touch area ends where the picture does.
  ball->AddComponent<engine::CircleCollider2D>()->radius = 0.8f;

  // The band below the ball (screen y 1000 to 1280) is left free for the canvas with the
  // demo's button and the popup it opens.
  auto* demo = engine::GameObject::Create("Demo");
  demo->AddComponent<DemoTitleOverlay>();
  demo->AddComponent<DemoController>(ball, services.audio);
}

}  // namespace app
