/*
 * Checks the demo scene by three routes: the screenshot command run in-process with its PNG
 * sampled, a fixture that steps the engine and injects taps, and a window whose pixels are
 * compared with a headless render. Input goes through static injection calls and takes effect only
 * as frames are stepped, so each tap is followed by frames before anything is checked. Scene
 * registrations are shared static state, which the fixture and the window test clear when they
 * finish.
 */
#include "app/DemoScene.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "app/AppCommands.h"
#include "app/DemoController.h"
#include "app/Scenes.h"
#include "engine/audio/SilentAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputFeed.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/SceneRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/PixelCompare.h"

// The system D-Bus library keeps a buffer for the life of the process once SDL's video
// layer has talked to the session bus; it is not ours to free.
extern "C" const char* __lsan_default_suppressions() { return "leak:libdbus-1.so\n"; }

namespace {

using testsupport::Near;

// Reads a PNG back with cairo (ARGB32, premultiplied; the samples below are opaque).
engine::Rgba8 PngPixel(cairo_surface_t* png, int x, int y) {
  // The stride is in bytes and may be larger than four times the width, so the row is found with
  // byte arithmetic before the cast to 32-bit pixels.
  const unsigned char* row = cairo_image_surface_get_data(png) + y * cairo_image_surface_get_stride(png);
  const auto pixel = reinterpret_cast<const std::uint32_t*>(row)[x];
  // Cairo stores each pixel as a native-endian word with alpha in the top byte, so shifts work on
  // either byte order: 0xFFE63C32 gives {230, 60, 50, 255}.
  return {static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
          static_cast<std::uint8_t>(pixel), static_cast<std::uint8_t>(pixel >> 24)};
}

std::filesystem::path OutputPath(const char* name) { return std::filesystem::path(VANTARO_BINARY_DIR) / name; }

TEST(ScreenshotCommandTest, WritesTheDemoSceneAsAPng) {
  const auto png = OutputPath("demo_screenshot_test.png");
  // A picture left by an earlier run would otherwise satisfy the checks below even if the command
  // wrote nothing.
  std::filesystem::remove(png);
  std::ostringstream out, err;
  ASSERT_EQ(app::RunApp({"screenshot", "--scene", "Demo", "--frames", "2", "--size", "360x640", "--out", png.string(), "--json"}, out,
                        err),
            0)
      << err.str();
  EXPECT_NE(out.str().find("\"width\":360"), std::string::npos) << out.str();

  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  // Cairo returns a surface object even when loading fails and reports the failure through its
  // status, so this has to pass before the size or data is read.
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(image), 360);
  EXPECT_EQ(cairo_image_surface_get_height(image), 640);
  // Half size: the ball's centre (world 0, -3) at (180, 470), the background at the bottom.
  EXPECT_TRUE(Near(PngPixel(image, 190, 470), {230, 60, 50, 255}, 30));
  // This point is 150 pixels straight below the ball's centre, on flat background, so the
  // tolerance is 8 where the ball's sample is allowed 30.
  EXPECT_TRUE(Near(PngPixel(image, 180, 620), {28, 33, 56, 255}, 8));
  // PngPixel reads directly from the surface's memory, so the surface is released only after the
  // last sample.
  cairo_surface_destroy(image);
}

TEST(ScreenshotCommandTest, RefusesAMissingOutputAnUnknownSceneAndLevelOptions) {
  // Cleared first so that the final check shows that none of the refused runs wrote the file.
  std::filesystem::remove(OutputPath("never.png"));
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // The last two cases do name an output file, so the refusal can only come from the scene name or
  // the level option.
  const Case cases[] = {
      {{"screenshot"}, "--out FILE.png is required"},
      {{"screenshot", "--scene", "Nowhere", "--out", OutputPath("never.png").string()}, "unknown scene 'Nowhere'"},
      {{"screenshot", "--stage", "3", "--out", OutputPath("never.png").string()}, "--stage"},
  };
  for (const Case& c : cases) {
    std::ostringstream out, err;
    EXPECT_EQ(app::RunApp(c.args, out, err), 2);
    EXPECT_NE(err.str().find(c.message), std::string::npos) << err.str();
  }
  EXPECT_FALSE(std::filesystem::exists(OutputPath("never.png")));
}

// The demo scene running on the simulated clock with the real input path and a
// silent, recording audio device.
class RunningDemo : public ::testing::Test {
 protected:
  // The screen size is set before the scene loads, and one frame is stepped afterwards, so each
  // test starts on a scene that has already run.
  void SetUp() override {
    engine::Camera::SetScreenSize(720, 1280);
    engine.SetInput(&input);
    app::RegisterScenes({&audio});
    ASSERT_TRUE(engine::SceneManager::LoadScene(app::kDemoSceneName));
    engine.StepFrame();
  }
  // The scenes were registered with the address of this fixture's audio device, so the
  // registrations are dropped while that device still exists.
  void TearDown() override { engine::SceneManager::ClearRegistrations(); }

  // Members are destroyed in reverse order: the engine goes first, while the input feed it points
  // to is still alive. Keep the engine declared last.
  engine::SilentAudioDevice audio;
  engine::InputFeed input;
  engine::Engine engine;
};

TEST_F(RunningDemo, TouchingTheBallPunchesItAndPlaysASound) {
  auto* ball = engine::GameObject::Find("Ball");
  auto* controller = engine::GameObject::Find("Demo")->GetComponent<app::DemoController>();
  ASSERT_NE(ball, nullptr);
  // The tap points are derived from the camera. With the ball's centre at (360, 940) on this
  // 720x1280 screen, the first tap lands at (420, 940), 60 pixels away, and the later one at (460,
  // 840), about 141 pixels away and outside the circle.
  const engine::Vec2 onBall = engine::Camera::main()->WorldToScreenPoint(ball->transform()->position());

  engine::Input::InjectTap({onBall.x + 60.0f, onBall.y});  // inside the ball's circle
  // Six frames are enough for the tap to arrive yet few enough that the punch is still under way,
  // which the scale check relies on.
  engine.StepFrames(6);
  EXPECT_EQ(controller->taps(), 1);
  EXPECT_NE(ball->transform()->localScale().x, 1.0f) << "mid-punch";
  EXPECT_EQ(audio.OneShotNames(), std::vector<std::string>{"demo_tap"});

  // A full second lets the punch finish, so the scale must be exactly back at 1 before the second
  // tap.
  engine.RunFor(1.0);
  EXPECT_FLOAT_EQ(ball->transform()->localScale().x, 1.0f) << "back at rest";
  engine::Input::InjectTap({onBall.x + 100.0f, onBall.y - 100.0f});  // beside it
  engine.StepFrames(3);
  // The count stays at 1 because the second tap missed the ball.
  EXPECT_EQ(controller->taps(), 1);

  engine::Input::InjectBack();
  engine.StepFrame();
  EXPECT_TRUE(engine.quitRequested());
}

TEST(DemoSceneTest, WindowShowsTheSameDemoAsTheHeadlessScreenshot) {
  // Neither an X11 nor a Wayland display is announced, so the test is skipped instead of failing
  // on a machine without a screen.
  if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr) {
    GTEST_SKIP() << "no display (run under xvfb-run)";
  }
  // Kept up for the process: see the render device's window test.
  static const bool videoKeptUp = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  if (!videoKeptUp) GTEST_SKIP() << "no video display: " << SDL_GetError();
  std::unique_ptr<engine::RenderDevice> window;
  // Only a render device error turns into a skip; any other exception still fails the test.
  try {
    window = engine::RenderDevice::CreateWindowed({"Vantaro demo test", 720, 1280, false, false});
  } catch (const engine::RenderDeviceError& error) {
    GTEST_SKIP() << error.what();
  }
  auto headless = engine::RenderDevice::CreateHeadless();
  engine::PixelImage shown;
  engine::PixelImage reference;
  {
    // The inner scope ends the engine and both renderers before the comparison, while the two
    // devices and the images outlive it.
    engine::Engine engine;
    app::RegisterScenes({});
    ASSERT_TRUE(engine::SceneManager::LoadScene(app::kDemoSceneName));
    // No frame is stepped between the two draws, so window and headless show the same moment of
    // the scene and any difference comes from rendering.
    engine.StepFrames(2);
    engine::SceneRenderer windowRenderer(*window);
    windowRenderer.DrawFrame();
    // The pixels are read before Present, so the comparison uses the frame that was just drawn.
    shown = window->ReadPixels();
    window->Present();
    engine::SceneRenderer headlessRenderer(*headless);
    headlessRenderer.DrawFrame();
    reference = headless->ReadPixels();
    engine::SceneManager::ClearRegistrations();
  }
  const auto [compared, different] = testsupport::CompareOnGrid(*window, shown, reference);
  // A comparison over too few points would pass without proving much, so more than 1500 must have
  // been compared.
  ASSERT_GT(compared, 1500);
  // Fewer than one point in twenty may differ. The division is integral: with 1510 points the
  // limit is 75, so 74 differences pass and 75 fail.
  EXPECT_LT(different, compared / 20) << different << " of " << compared << " grid points differ";
}

}  // namespace

TEST_F(RunningDemo, TheButtonOpensThePopupAndItsCloseButtonClosesIt) {
  // The popup is in the scene from the start, inactive, and is switched on and off rather than
  // created, so this one pointer serves for all the checks below.
  auto* popup = engine::GameObject::Find("Canvas")->transform()->Find("DemoPopup")->gameObject();
  ASSERT_FALSE(popup->activeSelf());

  engine::Input::InjectTap({360.0f, 1160.0f});  // the open button, under the ball
  engine.RunFor(0.5);
  EXPECT_TRUE(popup->activeSelf());
  auto* controller = engine::GameObject::Find("Demo")->GetComponent<app::DemoController>();
  EXPECT_EQ(controller->taps(), 0) << "a press on the UI never reaches the world";

  engine::Input::InjectTap({360.0f, 730.0f});  // the popup's close button
  engine.RunFor(0.5);
  EXPECT_FALSE(popup->activeSelf());
}
