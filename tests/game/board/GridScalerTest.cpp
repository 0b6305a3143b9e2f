/*
 * Checks how the play scene fits its two cameras and the board to the screen: once, about a tenth
 * of a second after start, and only when a level loader exists. The first test loads a wide level,
 * builds the scene and compares sizes before and after that moment. The second runs the scalers
 * with no loader and expects nothing to change.
 */
#include <gtest/gtest.h>

#include "engine/render/Camera.h"
#include "engine/scene/SceneManager.h"
#include "game/board/CameraScaler.h"
#include "game/board/GridCameraScaler.h"
#include "game/board/GridScaler.h"
#include "game/board/PlayScene.h"
#include "tests/game/board/BoardTestSupport.h"

namespace game {
namespace {

using testing::LevelSketch;
using testing::LevelText;

engine::Camera* CameraNamed(const char* name) {
  engine::GameObject* object = engine::GameObject::Find(name);
  return object != nullptr ? object->GetComponent<engine::Camera>() : nullptr;
}

TEST(GridScalerTest, ThePlaySceneFitsCamerasAndGridOnceATenthOfASecondAfterStart) {
  engine::Engine engine;
  engine::Camera::SetScreenSize(720, 1280);
  engine::SceneManager::ClearRegistrations();
  engine::SceneManager::Register(std::string(kPlaySceneName), &BuildBoardScene);
  // The loader gets its level before the scene is loaded, because the board takes its size from
  // it.
  StageLoader* loader = engine::GameObject::Create("StageLoader")->AddComponent<StageLoader>();
  LevelSketch sketch;
  sketch.tileRows = {"LLLLLLLLL", "LLLLLLLLL", "LLLLLLLLL"};  // 3 x 9: the width decides
  ASSERT_TRUE(loader->LoadLevelText(LevelText(sketch), "wide"));
  ASSERT_TRUE(engine::SceneManager::LoadScene(kPlaySceneName));
  engine.StepFrames(2);

  engine::Camera* main = CameraNamed("Main Camera");
  engine::Camera* grid = CameraNamed("Grid Camera");
  engine::GameObject* board = engine::GameObject::Find("Board");
  ASSERT_TRUE(main != nullptr && grid != nullptr && board != nullptr);
  ASSERT_NE(board->GetComponent<itemGrid>(), nullptr);
  EXPECT_EQ(board->GetComponent<itemGrid>()->nodes.size(), 27u);
  EXPECT_FLOAT_EQ(main->orthographicSize, 5.0f) << "nothing is fitted before 0.1 s";
  EXPECT_EQ(board->transform()->localScale(), engine::Vec3::One());

  engine.RunFor(0.15);
  const float aspect = 720.0f / 1280.0f;
  // Cells are 0.96 units wide. Half the height is 1.44 and half the width over the aspect of
  // 0.5625 is 7.68, so the width wins and the size is 1.1 * 7.68 = 8.448.
  const float expectedSize = 1.1f * std::max(3 * 0.96f * 0.5f, 9 * 0.96f * 0.5f / aspect);
  EXPECT_FLOAT_EQ(main->orthographicSize, expectedSize);
  EXPECT_FLOAT_EQ(grid->orthographicSize, expectedSize);
  const float s = main->orthographicSize;
  // The visible width is 2 * 8.448 * 0.5625 = 9.504 against a board of 8.64, a ratio of 1.1; the
  // height ratio is about 5.87. The smaller one gives 0.9 * 1.1 = 0.99.
  const float expectedScale = 0.9f * std::min(2 * s * aspect / (9 * 0.96f), 2 * s / (3 * 0.96f));
  EXPECT_FLOAT_EQ(board->transform()->localScale().x, expectedScale);
  EXPECT_FLOAT_EQ(board->transform()->localScale().y, expectedScale);
  EXPECT_FLOAT_EQ(board->transform()->localScale().z, 1.0f);

  // A size the fit would not produce, so a second fit would overwrite it and be seen.
  main->orthographicSize = 2.0f;
  engine.RunFor(1.0);
  EXPECT_FLOAT_EQ(main->orthographicSize, 2.0f) << "each fit acts once";
  engine::SceneManager::ClearRegistrations();
}

TEST(GridScalerTest, NothingIsFittedWithoutALevelLoader) {
  engine::Engine engine;
  engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  cameraObject->AddComponent<CameraScaler>();
  engine::GameObject* gridObject = engine::GameObject::Create("Grid");
  // An offset from the origin, so that a grid moved by the scaler would show.
  gridObject->transform()->SetLocalPosition({1.0f, 2.0f, 0.0f});
  gridObject->AddComponent<GridScaler>();
  engine.RunFor(0.5);
  EXPECT_FLOAT_EQ(camera->orthographicSize, 5.0f);
  EXPECT_EQ(gridObject->transform()->localScale(), engine::Vec3::One());
  EXPECT_EQ(gridObject->transform()->localPosition(), (engine::Vec3{1.0f, 2.0f, 0.0f}));
}

}  // namespace
}  // namespace game
