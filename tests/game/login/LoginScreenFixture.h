/*
 * Gives each login test a small running engine and takes it apart afterwards. The members create
 * the device and the drawing services, SetUp points storage at the test's own folder, empties the
 * process-wide stores and builds the canvas, and TearDown closes the views before it clears the
 * same stores again. A test reads its documents from JSON through Bundle, drives the screens, and
 * looks at the result as pixels through Render or Shot.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/PixelImage.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/ScreenOverlay.h"
#include "engine/render/SpriteCache.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/storage/DataFolder.h"
#include "engine/storage/Preferences.h"
#include "engine/text/TextRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiGraphics.h"
#include "game/common/FloatingTextManager.h"
#include "game/direct/ProjectUiManager.h"
#include "game/login/LoadingView.h"
#include "game/login/LoginGateway.h"
#include "game/login/LoginTemplates.h"
#include "game/server/LoginLegalBundle.h"
#include "tests/engine/storage/TemporaryFolder.h"

namespace testing_support {

// The login screens on a running engine: a headless 720 x 1280 screen with sprites and
// text, the scene's root canvas "Canvas", the login templates registered, and a data
// folder of this test for the consent store.
class LoginScreenTest : public ::testing::Test {
 protected:
  LoginScreenTest() { engine::Camera::SetScreenSize(720, 1280); }

  void SetUp() override {
    // The folder is chosen before the shared preferences are closed, so a store opened later finds
    // this test's folder already in place.
    engine::DataFolder::SetCommandLineFolder(folder.Path());
    engine::Preferences::CloseShared();
    game::FloatingTextManager::ClearRecent();
    game::ProjectUiManager::ClearInfo();
    game::RegisterLoginTemplates();
    auto* root = engine::GameObject::Create("Canvas");
    root->AddComponent<engine::Canvas>();
    root->AddComponent<engine::CanvasScaler>();
  }
  void TearDown() override {
    game::LoadingView::CloseView();
    if (game::LoginGateway* gateway = game::LoginGateway::Instance()) {
      game::ProjectUiManager::CloseView(gateway->gameObject());
    }
    // One frame runs between closing the views and clearing the stores, while the folder is still
    // set.
    engine_.StepFrame();
    game::ProjectUiManager::ClearInfo();
    engine::Preferences::CloseShared();
    engine::DataFolder::ClearCommandLineFolder();
  }

  static game::LoginLegalBundleResponseData Bundle(const char* json) {
    game::LoginLegalBundleResponseData bundle;
    game::ReadData(engine::ReadObject(json), bundle);
    game::NormalizeLoginLegalBundle(bundle);
    return bundle;
  }

  engine::PixelImage Render() {
    // Opaque black replaces the previous picture, so pixels counted in one image can't be left
    // over from an earlier one.
    device_->Clear({0, 0, 0, 255});
    engine::ScreenOverlay::DrawAll(*device_);
    return device_->ReadPixels();
  }

  // Renders the screen and, when VANTARO_LOGIN_SHOTS names a folder, keeps it there as
  // `name`.png for a person to look at.
  engine::PixelImage Shot(const std::string& name) {
    engine::PixelImage image = Render();
    // An unset or empty variable skips the file; the image is returned either way.
    if (const char* dir = std::getenv("VANTARO_LOGIN_SHOTS"); dir != nullptr && *dir != '\0') {
      engine::WritePng(image, std::filesystem::path(dir) / (name + ".png"));
    }
    return image;
  }

  TemporaryFolder folder;
  engine::Engine engine_;
  // The order of these members matters: sprites_ and text_ take the device and graphics_ takes
  // both their addresses, so each is built after what it uses and destroyed before it.
  std::unique_ptr<engine::RenderDevice> device_ = engine::RenderDevice::CreateHeadless();
  engine::SpriteCache sprites_{*device_};
  engine::TextRenderer text_{*device_};
  engine::UiGraphics::Scope graphics_{&sprites_, &text_};
};

}  // namespace testing_support
