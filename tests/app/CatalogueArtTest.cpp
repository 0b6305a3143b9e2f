/*
 * Instantiates each template the catalogue lists and checks that its sprites have real art. The
 * proof is a counter in the sprite renderer that goes up when a placeholder is drawn: it must not
 * move when a sprite's texture is asked for directly, nor while the engine steps frames with the
 * object in the scene. The fixture supplies the headless device, camera and canvas this needs.
 */
#include "app/GameTemplates.h"

#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SceneRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiGraphics.h"

namespace app {
namespace {

// Headless drawing of whatever is instantiated: a world camera and a screen canvas.
class CatalogueStage : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Camera::SetScreenSize(360, 640);
    engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
    cameraObject->SetTag("MainCamera");
    cameraObject->transform()->SetPosition({0.0f, 0.0f, -10.0f});
    cameraObject->AddComponent<engine::Camera>()->orthographicSize = 5.0f;
    canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    // The reference size is exactly twice the 360x640 screen on both axes, so width and height ask
    // for the same scale and the layout is not stretched to another shape.
    canvas->AddComponent<engine::CanvasScaler>()->referenceResolution = {720.0f, 1280.0f};
    engine.SetRenderer(&renderer);
    RegisterGameTemplates();
  }
  // The engine was given the address of the fixture's renderer, so it is detached before the
  // members are destroyed.
  void TearDown() override { engine.SetRenderer(nullptr); }

  // The placeholder draws of asking for one sprite's texture.
  int PlaceholdersOf(const std::string& sprite) {
    // The counter is a running total for the renderer, so the draws caused by one lookup are the
    // difference between after and before.
    const int before = renderer.sprites().PlaceholderDrawCount();
    (void)renderer.sprites().TextureFor(sprite, 64.0f, 64.0f);
    return renderer.sprites().PlaceholderDrawCount() - before;
  }

  // The order of these members matters. The renderer is built on the device, and the UI scope on
  // the renderer's sprites and text; destruction runs in reverse, so each goes before what it
  // refers to.
  std::unique_ptr<engine::RenderDevice> device = engine::RenderDevice::CreateHeadless({360, 640});
  engine::SceneRenderer renderer{*device};
  engine::UiGraphics::Scope ui{&renderer.sprites(), &renderer.text()};
  engine::Engine engine;
  engine::GameObject* canvas = nullptr;
};

// Every template of the catalogue exists, and each sprite in it (active or not yet) is a
// file that renders; drawn for a few frames, it never shows the placeholder.
TEST_F(CatalogueStage, EveryTemplateOfTheCatalogueDrawsRealArt) {
  engine::log::Capture quiet;
  const auto templates = CatalogueTemplates();
  // Guards against a catalogue that comes back empty or cut short, over which the loop would pass
  // without checking much.
  ASSERT_GT(templates.size(), 150u);
  int sprites = 0;
  for (const CatalogueTemplate& entry : templates) {
    SCOPED_TRACE(entry.operation + " \"" + entry.path + "\"");
    // An assertion here ends the whole test, so templates later in the list are not checked once
    // one is missing; the sprite checks below carry on after a failure.
    ASSERT_TRUE(engine::Resources::HasTemplate(entry.path)) << "no template is registered";
    engine::GameObject* object = engine::Resources::Instantiate(entry.path);
    ASSERT_NE(object, nullptr);
    // Templates laid out with a RectTransform go under the canvas; the others stay at the root of
    // the scene, in front of the world camera.
    if (object->GetComponent<engine::RectTransform>() != nullptr) object->transform()->SetParent(canvas->transform(), false);
    for (const engine::SpriteRenderer* sprite : object->GetComponentsInChildren<engine::SpriteRenderer>(true)) {
      ++sprites;
      EXPECT_FALSE(sprite->sprite.empty()) << sprite->gameObject()->name() << " has a renderer without a sprite";
      EXPECT_EQ(PlaceholdersOf(sprite->sprite), 0) << sprite->sprite;
    }
    for (const engine::Image* image : object->GetComponentsInChildren<engine::Image>(true)) {
      if (image->sprite.empty()) continue;  // a plain colour fill
      ++sprites;
      EXPECT_EQ(PlaceholdersOf(image->sprite), 0) << image->sprite;
    }
    // Read again after the direct lookups, so that a placeholder counted there is not blamed on
    // the frames drawn next.
    const int before = renderer.sprites().PlaceholderDrawCount();
    engine.StepFrames(6);
    EXPECT_EQ(renderer.sprites().PlaceholderDrawCount(), before) << "drawn, it shows the placeholder";
    engine::Destroy(object);
    engine.StepFrame();
  }
  // A floor on the sprites inspected: templates that came out without any renderers or images
  // would otherwise pass unnoticed.
  EXPECT_GT(sprites, 150);
}

}  // namespace
}  // namespace app
