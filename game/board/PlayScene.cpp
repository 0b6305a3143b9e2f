#include "game/board/PlayScene.h"

#include <string>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/board/BoardTemplates.h"
#include "game/board/CameraScaler.h"
#include "game/board/GridCameraScaler.h"
#include "game/board/GridScaler.h"
#include "game/board/itemGrid.h"

namespace game {

void BuildBoardScene() {
  RegisterBoardTemplates();

  engine::GameObject* mainCamera = engine::GameObject::Create("Main Camera");
  mainCamera->SetTag("MainCamera");
  mainCamera->transform()->SetLocalPosition({0.0f, 0.0f, -10.0f});
  auto* camera = mainCamera->AddComponent<engine::Camera>();
  camera->backgroundColor = {0.17f, 0.13f, 0.32f, 1.0f};
  mainCamera->AddComponent<CameraScaler>();

  // The grid camera keeps its fitted size for the views that frame the grid alone.
  // The renderer has no per-camera culling, so it stays disabled rather than drawing
  // the same world a second time over the main camera's picture.
  engine::GameObject* gridCamera = engine::GameObject::Create("Grid Camera");
  gridCamera->transform()->SetLocalPosition({0.0f, 0.0f, -10.0f});
  auto* grid = gridCamera->AddComponent<engine::Camera>();
  grid->clearBackground = false;
  grid->depth = 1;
  grid->SetEnabled(false);
  gridCamera->AddComponent<GridCameraScaler>();

  engine::GameObject* board = engine::GameObject::Create("Board");
  board->AddComponent<itemGrid>();
  board->AddComponent<GridScaler>();
}

}  // namespace game
