/*
 * Builds views from resource templates under the scene's root canvas and gives their canvases a
 * sorting order and the root's scaling. LoadViewObj instantiates the view, then SetCanvasLayer
 * syncs the scaling, lists the canvas and sets the order; CloseView takes the canvas off the list
 * and lowers the counter. The counter and the list are static, so they carry over from one scene
 * to the next until ClearInfo resets them.
 */
#include "game/direct/ProjectUiManager.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"

namespace game {

int ProjectUiManager::GetNextCanvasLayer() {
  // The counter moves before it is returned: starting from 0, the first two calls give 10 and 20.
  curCanvasLayer += LayerStep;
  return curCanvasLayer;
}

void ProjectUiManager::ClearInfo() {
  curCanvasLayer = 0;
  openedViewCanvas.clear();
}

engine::Canvas* ProjectUiManager::FindRootCanvas() {
  engine::GameObject* root = engine::GameObject::Find(RootCanvasName);
  return root != nullptr ? root->GetComponent<engine::Canvas>() : nullptr;
}

engine::GameObject* ProjectUiManager::LoadViewObj(std::string_view path, int customLayer) {
  engine::Canvas* root = FindRootCanvas();
  if (root == nullptr) {
    engine::log::Error("ProjectUiManager: no root Canvas found. path=" + std::string(path));
    return nullptr;
  }
  if (!engine::Resources::HasTemplate(path)) {
    engine::log::Error("ProjectUiManager: template not found in Resources. path=" + std::string(path));
    return nullptr;
  }
  engine::GameObject* view = engine::Resources::Instantiate(path, root->gameObject());
  if (view == nullptr) return nullptr;
  SetCanvasLayer(view, customLayer);
  view->transform()->SetAsLastSibling();
  return view;
}

void ProjectUiManager::SetCanvasLayer(engine::GameObject* viewObj, int customLayer) {
  if (viewObj == nullptr) return;
  auto* canvas = viewObj->GetComponent<engine::Canvas>();
  if (canvas == nullptr) return;
  SyncCanvasWithProjectRoot(canvas);
  // A view may be given a layer more than once. Its canvas is listed a single time, but a repeated
  // NextLayer request still takes a new step.
  const bool listed = std::any_of(openedViewCanvas.begin(), openedViewCanvas.end(),
                                  [canvas](const engine::Ref<engine::Canvas>& c) { return c.get() == canvas; });
  if (!listed) openedViewCanvas.emplace_back(canvas);
  // A canvas below another one always sorts on its own in this engine; only the order is set.
  canvas->SetSortingOrder(customLayer == NextLayer ? GetNextCanvasLayer() : customLayer);
}

void ProjectUiManager::SyncCanvasWithProjectRoot(engine::Canvas* viewCanvas) {
  engine::Canvas* root = FindRootCanvas();
  if (viewCanvas == nullptr || root == nullptr || root == viewCanvas) return;
  // Every canvas here is a screen-space overlay without a camera, so the render mode and
  // camera already agree; the scaling is what can differ.
  const auto* rootScaler = root->GetComponent<engine::CanvasScaler>();
  if (rootScaler == nullptr) return;
  auto* scaler = viewCanvas->GetComponent<engine::CanvasScaler>();
  // A view without a scaler gets one here, since there would otherwise be nothing to copy the
  // root's values into.
  if (scaler == nullptr) scaler = viewCanvas->gameObject()->AddComponent<engine::CanvasScaler>();
  if (scaler == nullptr) return;
  scaler->uiScaleMode = rootScaler->uiScaleMode;
  scaler->referenceResolution = rootScaler->referenceResolution;
  scaler->matchWidthOrHeight = rootScaler->matchWidthOrHeight;
  scaler->scaleFactor = rootScaler->scaleFactor;
}

void ProjectUiManager::CloseView(engine::GameObject* viewObj) {
  if (viewObj == nullptr) return;
  auto* canvas = viewObj->GetComponent<engine::Canvas>();
  // Entries whose canvas is already gone are swept out along with this one. For a view without a
  // canvas the pointer is null, so just those dead entries go.
  std::erase_if(openedViewCanvas,
                [canvas](const engine::Ref<engine::Canvas>& c) { return c.get() == nullptr || c.get() == canvas; });
  engine::Destroy(viewObj);
  // The floor keeps the counter from going negative, for example when ClearInfo ran while the view
  // was still open: 0 - 10 becomes 0.
  curCanvasLayer = std::max(0, curCanvasLayer - LayerStep);
}

}  // namespace game
