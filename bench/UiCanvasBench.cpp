/*
 * Times the drawing of a UI tree, apart from building it or updating it. The scene is built once
 * and stepped for one engine frame before the timed loop, whose iterations clear the headless
 * device, draw the screen overlays and present. The order of the locals matters: they are
 * destroyed in reverse, so the graphics scope goes before the sprite cache and text renderer it
 * points to, and those go before their device.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/ScreenOverlay.h"
#include "engine/render/SpriteCache.h"
#include "engine/scene/GameObject.h"
#include "engine/text/TextRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGraphics.h"

namespace {

// One headless frame of a canvas of 50 UI elements: 25 panels with a label each, laid
// out by a vertical layout group, drawn through the overlay pass.
void BM_HeadlessCanvasOf50UiElements(benchmark::State& state) {
  engine::Engine engine;
  auto device = engine::RenderDevice::CreateHeadless();
  engine::SpriteCache sprites(*device);
  engine::TextRenderer text(*device);
  engine::UiGraphics::Scope graphics(&sprites, &text);
  auto* root = engine::GameObject::Create("Canvas");
  root->AddComponent<engine::Canvas>();
  root->AddComponent<engine::CanvasScaler>();
  auto* column = engine::RectTransform::Of(engine::GameObject::Create("Column", root));
  column->StretchToParent();
  auto* group = column->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
  group->spacing = 4;
  group->childControlWidth = true;
  group->childControlHeight = true;
  for (int i = 0; i < 25; ++i) {
    auto* panel = engine::GameObject::Create("Panel", column->gameObject());
    auto* image = panel->AddComponent<engine::Image>();
    image->color = {0.95f, 0.95f, 0.95f, 0.8f};
    auto* label = engine::RectTransform::Of(engine::GameObject::Create("Label", panel));
    label->StretchToParent();
    auto* t = label->gameObject()->AddComponent<engine::Text>();
    // Labels run from "Moves 0" to "Moves 24", so no two share a string.
    t->text = "Moves " + std::to_string(i);
    t->fontSize = 28;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->color = {0.15f, 0.15f, 0.25f, 1.0f};
  }
  // Start-up work done in this frame stays out of the timing. The loop never steps the engine, so
  // it repeats the same picture.
  engine.StepFrame();
  for (auto _ : state) {
    device->Clear({30, 30, 40, 255});
    engine::ScreenOverlay::DrawAll(*device);
    device->Present();
    benchmark::DoNotOptimize(device.get());
  }
}
BENCHMARK(BM_HeadlessCanvasOf50UiElements)->Unit(benchmark::kMillisecond);

}  // namespace
