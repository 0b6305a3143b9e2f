/*
 * Tests building objects from registered templates and reading text resources by path. Templates
 * and the resource root are static state that outlasts a single test, so the fixture clears the
 * templates and sets the root before each test and puts the source root back afterwards. A clone
 * is checked for its name, parent, position and wake-up order, and text loading for the paths it
 * accepts and those it refuses.
 */
#include "engine/resources/Resources.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"
#include "tests/engine/support/Recorder.h"

namespace {

using enginetest::Recorder;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Finds a sibling component in Awake: only possible once the template is complete.
class NeedsSibling : public engine::Component {
 public:
  bool sawSibling = false;

 protected:
  void Awake() override { sawSibling = GetComponent<Recorder>() != nullptr; }
};

class ResourcesTest : public ::testing::Test {
 protected:
  // Registering a name twice throws, so templates left from another test could make a registration
  // here fail.
  void SetUp() override {
    engine::Resources::ClearTemplates();
    engine::Resources::SetRoot(std::string(VANTARO_TEST_FIXTURES) + "/resources");
  }
  void TearDown() override {
    engine::Resources::ClearTemplates();
    engine::Resources::SetRoot(VANTARO_SOURCE_RESOURCES);
  }

  // Declared before the engine and so destroyed after it, since recorders may still write to it
  // while the engine shuts down.
  std::vector<std::string> journal_;
  engine::Engine engine_;
};

TEST_F(ResourcesTest, InstantiateNamesTheCloneAndWakesTheFinishedHierarchy) {
  engine::Resources::RegisterTemplate("Prefabs/items/bluebox", [this](engine::GameObject& root) {
    // Added before the Recorder it looks for: if Awake ran as soon as a component was added, the
    // lookup would find nothing.
    root.AddComponent<NeedsSibling>();
    root.AddComponent<Recorder>(journal_, "box");
    engine::GameObject::Create("Shadow", &root);
  });
  engine::Resources::RegisterTemplate("UI/Target", [](engine::GameObject& root) { root.SetName("Target"); });
  engine::GameObject* board = engine::GameObject::Create("Board");

  // The clone is named after the last path segment, here bluebox, plus a suffix.
  engine::GameObject* box = engine::Resources::Instantiate("Prefabs/items/bluebox", {2.0f, 3.0f, 0.0f}, board);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->name(), "bluebox(Clone)");
  EXPECT_EQ(box->transform()->parent(), board->transform());
  EXPECT_EQ(box->transform()->position(), engine::Vec3(2.0f, 3.0f, 0.0f));
  EXPECT_TRUE(box->GetComponent<NeedsSibling>()->sawSibling);
  EXPECT_NE(box->transform()->Find("Shadow"), nullptr);
  EXPECT_THAT(journal_, ElementsAre("box.Awake", "box.OnEnable"));

  EXPECT_NE(engine::Resources::Instantiate("UI/Target"), nullptr);
  EXPECT_NE(engine::GameObject::Find("Target(Clone)"), nullptr);
}

TEST_F(ResourcesTest, MissingTemplateLogsOneNotFoundLine) {
  engine::log::Capture capture;
  EXPECT_EQ(engine::Resources::Instantiate("Prefabs/items/nothing"), nullptr);
  EXPECT_EQ(engine::Resources::Instantiate("Prefabs/items/nothing", engine::Vec3{}), nullptr);
  // Two failed calls give two lines, one each, and neither leaves an object in the world.
  EXPECT_EQ(capture.Count("template not found: 'Prefabs/items/nothing'"), 2);
  EXPECT_EQ(engine_.world().ObjectCount(), 0u);

  engine::Resources::RegisterTemplate("A", [](engine::GameObject& root) { root.AddComponent<NeedsSibling>(); });
  engine::GameObject* dying = engine::GameObject::Create("Dying");
  // No frame runs after this, so the refusal cannot depend on the object having been freed.
  engine::Destroy(dying);
  EXPECT_EQ(engine::Resources::Instantiate("A", dying), nullptr);
  EXPECT_TRUE(capture.Contains("not instantiating 'A' under destroyed object 'Dying'"));
  EXPECT_THROW(engine::Resources::RegisterTemplate("A", [](engine::GameObject&) {}), std::logic_error);
  EXPECT_THROW(engine::Resources::RegisterTemplate("", [](engine::GameObject&) {}), std::invalid_argument);
}

TEST_F(ResourcesTest, LoadTextReadsJsonByPath) {
  // A path without an extension gets .json, while the second path below names its own.
  const engine::TextResource level = engine::Resources::LoadText("Levels/12");
  ASSERT_TRUE(level) << level.error;
  EXPECT_EQ(*level.text, "{\"layers\":[]}\n");
  const engine::TextResource config = engine::Resources::LoadText("config/orsdk_direct_config.json");
  ASSERT_TRUE(config) << config.error;
  EXPECT_EQ(*config.text, "{\"direct\":true}\n");
}

TEST_F(ResourcesTest, LoadTextRefusesMissingAndEscapingPaths) {
  const engine::TextResource missing = engine::Resources::LoadText("Levels/999");
  EXPECT_FALSE(missing);
  EXPECT_THAT(missing.error, HasSubstr("not found: 'Levels/999'"));
  EXPECT_THAT(missing.error, HasSubstr("Levels/999.json"));
  // Levels//12 and ./Levels/12 would lead to the existing level 12 on a usual file system, yet
  // they are refused too: the form of the path decides.
  for (const char* path : {"../secret", "Levels/../../secret", "/etc/passwd", "", "Levels//12", "./Levels/12",
                           "Levels\\12"}) {
    const engine::TextResource refused = engine::Resources::LoadText(path);
    EXPECT_FALSE(refused) << path;
    EXPECT_THAT(refused.error, HasSubstr("refused")) << path;
  }
}

}  // namespace
