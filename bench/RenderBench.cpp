/*
 * Times one hand-drawn frame through the device, sprite cache and text renderer directly, with no
 * engine or scene objects, so the result is the cost of the drawing layer alone.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "engine/render/RenderDevice.h"
#include "engine/render/SpriteCache.h"
#include "engine/text/TextRenderer.h"

namespace {

// A full 9 × 9 board's worth of drawing on the headless 720 × 1280 canvas: 200 sprites
// (cells and pieces, some rotated and tinted) and 50 UI elements (panels and labels).
void BM_HeadlessFrameOf200SpritesAnd50UiElements(benchmark::State& state) {
  auto device = engine::RenderDevice::CreateHeadless();
  // Lives outside the timed loop, so sprites loaded in one frame can be reused by the next.
  engine::SpriteCache sprites(*device);
  engine::TextRenderer text(*device);
  const std::string paths[] = {"sprites/demo/square.svg", "sprites/demo/ball.svg", "sprites/demo/half.svg"};
  engine::TextStyle label;
  label.size = 28;
  label.horizontal = engine::HorizontalAlign::Center;
  label.vertical = engine::VerticalAlign::Middle;
  for (auto _ : state) {
    device->Clear({30, 30, 40, 255});
    for (int i = 0; i < 200; ++i) {
      engine::TexturedQuad quad;
      quad.x = 72.0f + static_cast<float>((i % 9) * 72);
      // The row wraps after nine, so sprite 81 lands on sprite 0 again: 200 sprites cover the
      // board twice and 38 cells a third time.
      quad.y = 300.0f + static_cast<float>(((i / 9) % 9) * 72);
      quad.width = 68.0f;
      quad.height = 68.0f;
      quad.rotationDegrees = (i % 7 == 0) ? 15.0f : 0.0f;
      quad.tint = (i % 5 == 0) ? engine::Rgba8{255, 255, 255, 160} : engine::colors::kWhite;
      sprites.Draw(paths[i % 3], quad);
    }
    // Each pass draws a panel and then its label on top, which makes 50 elements from 25 passes.
    for (int i = 0; i < 25; ++i) {
      const engine::PixelRect box{20.0f + static_cast<float>((i % 5) * 140), 20.0f + static_cast<float>((i / 5) * 50),
                                  130.0f, 44.0f};
      device->FillRect(box, {250, 250, 250, 200});
      text.DrawText("Moves " + std::to_string(i), label, box, false, {40, 40, 60, 255});
    }
    device->Present();
    benchmark::DoNotOptimize(device.get());
  }
}
BENCHMARK(BM_HeadlessFrameOf200SpritesAnd50UiElements)->Unit(benchmark::kMillisecond);

}  // namespace
