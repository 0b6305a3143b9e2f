#pragma once

#include <string_view>
#include <vector>

#include "engine/scene/Ref.h"

namespace engine {
class Canvas;
class GameObject;
}  // namespace engine

namespace game {

// Opens dialog templates under the scene's UI root ("Canvas"), each on its own sorting
// layer: layers are handed out in steps of 10 and handed back when a dialog closes, so
// that the newest dialog is always on top. Main thread only.
class ProjectUiManager {
 public:
  ProjectUiManager() = delete;

  static constexpr std::string_view RootCanvasName = "Canvas";
  static constexpr int LayerStep = 10;
  // Asks SetCanvasLayer for the next free layer instead of a fixed one.
  static constexpr int NextLayer = -1;

  static inline int curCanvasLayer = 0;
  static inline std::vector<engine::Ref<engine::Canvas>> openedViewCanvas;

  // Advances the counter by one step and returns it.
  static int GetNextCanvasLayer();
  [[nodiscard]] static int GetCurCanvasLayer() { return curCanvasLayer; }
  // Counter back to 0, list emptied (sign-out).
  static void ClearInfo();

  // An instance of the template at `path` under the root canvas, on layer customLayer
  // (NextLayer for the next free one) and last among its siblings. Null, with an error
  // logged, when there is no root canvas or no such template.
  static engine::GameObject* LoadViewObj(std::string_view path, int customLayer);
  // Nothing without a view or a canvas on it.
  static void SetCanvasLayer(engine::GameObject* viewObj, int customLayer);
  // Gives the view's canvas the root canvas's scaling, so both lay out alike.
  static void SyncCanvasWithProjectRoot(engine::Canvas* viewCanvas);
  // Forgets the view's canvas, destroys the view and hands its layer back.
  static void CloseView(engine::GameObject* viewObj);
  // The canvas on the scene object "Canvas"; null when there is none.
  [[nodiscard]] static engine::Canvas* FindRootCanvas();
};

}  // namespace game
