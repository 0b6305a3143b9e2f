/*
 * Times the scene renderer on a full board with an interface over it, built from real game objects
 * and components. The setup creates the camera, the sprites and the canvas, steps the engine once
 * and renders a few frames to warm up. The timed loop then calls the renderer directly, so the
 * engine's own frame work stays out of the result.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGraphics.h"

namespace {

// A canvas of 50 interface elements over the board: 25 panels (Image) in a 5 x 5 grid
// along the top of the screen, each with a label (Text).
void BuildCanvasOf50Elements() {
  auto* root = engine::GameObject::Create("Canvas");
  root->AddComponent<engine::Canvas>();
  root->AddComponent<engine::CanvasScaler>();
  for (int i = 0; i < 25; ++i) {
    auto* panel = engine::RectTransform::Of(engine::GameObject::Create("Panel", root));
    // Both anchors and the pivot sit at the parent's top left corner, so offsets run right and,
    // being negative in y, down. Panel 7 is in column 2 of row 1, at (300, -70).
    panel->anchorMin = panel->anchorMax = {0.0f, 1.0f};
    panel->pivot = {0.0f, 1.0f};
    panel->sizeDelta = {130.0f, 44.0f};
    panel->anchoredPosition = {20.0f + static_cast<float>((i % 5) * 140), -20.0f - static_cast<float>((i / 5) * 50)};
    panel->gameObject()->AddComponent<engine::Image>()->color = {0.98f, 0.98f, 0.98f, 0.8f};
    auto* label = engine::RectTransform::Of(engine::GameObject::Create("Label", panel->gameObject()));
    // The label takes its rectangle from the panel, so the centred text follows the panel's size.
    label->StretchToParent();
    auto* text = label->gameObject()->AddComponent<engine::Text>();
    text->text = "Moves " + std::to_string(i);
    text->fontSize = 28;
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->color = {0.16f, 0.16f, 0.24f, 1.0f};
  }
}

// Creates an object with one sprite on it and returns the renderer, so that callers can set the
// sorting order or mask, or reach the object through it.
engine::SpriteRenderer* Sprite(const std::string& name, engine::Vec3 at, const char* path, engine::Vec2 size,
                               engine::Color color = engine::Color::White()) {
  auto* object = engine::GameObject::Create(name);
  object->transform()->SetPosition(at);
  auto* renderer = object->AddComponent<engine::SpriteRenderer>();
  renderer->sprite = path;
  renderer->size = size;
  renderer->color = color;
  return renderer;
}

// A full 9 x 9 board on the headless 720 x 1280 canvas: 81 cells that mask 81 tinted
// pieces, 9 half-transparent blockers, 29 decorations (two turned), and the overlay.
void BM_SceneFrameOf9x9BoardWith200SpritesAnd50UiElements(benchmark::State& state) {
  engine::Engine engine;
  auto device = engine::RenderDevice::CreateHeadless();
  engine::SceneRenderer renderer(*device);
  auto* cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->transform()->SetPosition({0.0f, 0.0f, -10.0f});
  cameraObject->AddComponent<engine::Camera>()->orthographicSize = 6.4f;

  const std::array<engine::Color, 6> colors = {{{0.2f, 0.45f, 1.0f}, {0.25f, 0.85f, 0.35f}, {1.0f, 0.6f, 0.15f},
                                                {0.7f, 0.35f, 0.95f}, {1.0f, 0.25f, 0.25f}, {1.0f, 0.9f, 0.2f}}};
  int sprites = 0;
  constexpr float kCell = 0.76f;
  for (int i = 0; i < 81; ++i) {
    // Subtracting 4 centres the nine columns and rows on the origin: cell 0 is at (-3.04, 3.04),
    // cell 40 at (0, 0) and cell 80 at (3.04, -3.04).
    const engine::Vec3 at{(i % 9 - 4) * kCell, (4 - i / 9) * kCell, 0.0f};
    auto* cell = Sprite("cell", at, "sprites/demo/cell.svg", {kCell, kCell});
    cell->gameObject()->AddComponent<engine::SpriteMask>()->size = {kCell, kCell};
    // Since 7 leaves 1 when divided by 6, the colours simply cycle through the six in order.
    auto* piece = Sprite("piece", {at.x, at.y, -0.1f}, "sprites/demo/piece.svg", {0.68f, 0.68f},
                         colors[static_cast<std::size_t>(i * 7 % 6)]);
    piece->sortingOrder = 1;
    piece->maskInteraction = true;
    sprites += 2;
  }
  for (int i = 0; i < 9; ++i) {
    // They lie across the second row from the bottom, sorted above the pieces so that their
    // transparency has something to blend with.
    Sprite("blocker", {(i - 4) * kCell, -3.0f * kCell, -0.2f}, "sprites/demo/square.svg", {0.7f, 0.7f},
           {1.0f, 1.0f, 1.0f, 0.6f})
        ->sortingOrder = 2;
    ++sprites;
  }
  // The cells, pieces and blockers make 171, so this adds 29 stars. Changing the counts above
  // changes the number of stars, not the total of 200.
  for (int i = 0; sprites < 200; ++i, ++sprites) {
    auto* star = Sprite("star", {-3.2f + (i % 10) * 0.7f, -4.2f - (i / 10) * 0.7f, 0.0f}, "sprites/demo/star.svg",
                        {0.5f, 0.5f});
    if (i < 2) star->transform()->SetLocalRotation(20.0f);
  }
  // Gives the interface code the renderer's own sprite cache and text renderer. It has to stay
  // alive while the canvas is stepped and rendered.
  engine::UiGraphics::Scope ui(&renderer.sprites(), &renderer.text());
  BuildCanvasOf50Elements();
  engine.StepFrame();
  // First-use work such as loading sprites is done here, outside the timing.
  for (int warm = 0; warm < 5; ++warm) renderer.Render();

  for (auto _ : state) {
    renderer.Render();
    benchmark::DoNotOptimize(device.get());
  }
  state.counters["draws"] = renderer.lastDrawCount();
}
BENCHMARK(BM_SceneFrameOf9x9BoardWith200SpritesAnd50UiElements)->Unit(benchmark::kMillisecond);

}  // namespace
