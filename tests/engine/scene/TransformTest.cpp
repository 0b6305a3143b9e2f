/*
 * Pins down the transform hierarchy: how local position, rotation and scale combine into world
 * values, what reparenting keeps or refuses, and how children are found and ordered. The tests
 * build small object trees in the fixture's engine and read results straight from the transforms,
 * without stepping a frame, so changes to a parent have to show at once.
 */
#include "engine/scene/Transform.h"

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/GameObject.h"

namespace {

// Compares with a tolerance, since a rotation by 90 degrees leaves small float errors in the
// components.
void ExpectNear(engine::Vec3 actual, engine::Vec3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

class TransformTest : public ::testing::Test {
 protected:
  engine::Engine engine_;
};

TEST_F(TransformTest, WorldValuesComposeThroughParents) {
  engine::GameObject* board = engine::GameObject::Create("Board");
  board->transform()->SetLocalPosition({10.0f, 0.0f, 0.0f});
  board->transform()->SetLocalRotation(90.0f);
  board->transform()->SetLocalScale({2.0f, 2.0f, 1.0f});
  engine::GameObject* piece = engine::GameObject::Create("Piece", board);
  piece->transform()->SetLocalPosition({1.0f, 0.0f, -1.0f});

  // Scale comes first, then rotation, then translation: (1, 0, -1) scaled by (2, 2, 1) is (2, 0,
  // -1), turned by 90 degrees it is (0, 2, -1), and moved by 10 along x it is (10, 2, -1).
  ExpectNear(piece->transform()->position(), {10.0f, 2.0f, -1.0f});
  EXPECT_FLOAT_EQ(piece->transform()->rotation(), 90.0f);
  ExpectNear(piece->transform()->lossyScale(), {2.0f, 2.0f, 1.0f});

  piece->transform()->SetPosition({10.0f, 4.0f, 0.0f});
  // The same steps undone: (10, 4, 0) minus the board's position is (0, 4, 0), turned back it is
  // (4, 0, 0), and divided by the scale of 2 it is (2, 0, 0).
  ExpectNear(piece->transform()->localPosition(), {2.0f, 0.0f, 0.0f});
  ExpectNear(piece->transform()->InverseTransformPoint(piece->transform()->TransformPoint({3.0f, -1.0f, 0.5f})),
             {3.0f, -1.0f, 0.5f});
}

TEST_F(TransformTest, SetParentKeepsWorldValuesOnlyWhenAsked) {
  engine::GameObject* holder = engine::GameObject::Create("Holder");
  holder->transform()->SetLocalPosition({5.0f, 5.0f, 0.0f});
  holder->transform()->SetLocalScale({0.5f, 0.5f, 1.0f});
  engine::GameObject* item = engine::GameObject::Create("Item");
  item->transform()->SetLocalPosition({6.0f, 5.0f, 0.0f});

  ASSERT_TRUE(item->transform()->SetParent(holder->transform(), true));
  ExpectNear(item->transform()->position(), {6.0f, 5.0f, 0.0f});
  // With the world position kept, the local x becomes (6 - 5) / 0.5 = 2, and the local scale has
  // to double to hold the world scale at 1.
  ExpectNear(item->transform()->localPosition(), {2.0f, 0.0f, 0.0f});
  ExpectNear(item->transform()->lossyScale(), {1.0f, 1.0f, 1.0f});

  ASSERT_TRUE(item->transform()->SetParent(nullptr, false));
  ExpectNear(item->transform()->position(), {2.0f, 0.0f, 0.0f});  // the local values were kept
  EXPECT_EQ(holder->transform()->childCount(), 0);
}

TEST_F(TransformTest, SetParentRefusesCyclesAndDestroyedParents) {
  engine::GameObject* a = engine::GameObject::Create("A");
  engine::GameObject* b = engine::GameObject::Create("B", a);
  engine::GameObject* gone = engine::GameObject::Create("Gone");
  // No frame is stepped after this call, so the refusal below has to work from the moment Destroy
  // returns.
  engine::Destroy(gone);
  engine::log::Capture capture;
  EXPECT_FALSE(a->transform()->SetParent(b->transform()));
  EXPECT_FALSE(a->transform()->SetParent(a->transform()));
  EXPECT_FALSE(b->transform()->SetParent(gone->transform()));
  // One message for each refusal: a descendant as parent, the object itself as parent, and a
  // destroyed parent.
  EXPECT_EQ(capture.Count("SetParent: refused"), 3);
  EXPECT_EQ(b->transform()->parent(), a->transform());
}

TEST_F(TransformTest, ReparentingUnderInactiveParentDeactivates) {
  engine::GameObject* hidden = engine::GameObject::Create("Hidden");
  hidden->SetActive(false);
  engine::GameObject* item = engine::GameObject::Create("Item");
  item->transform()->SetParent(hidden->transform());
  // The item's own flag is never touched; the state follows from its parents, which is why
  // detaching brings it back.
  EXPECT_FALSE(item->activeInHierarchy());
  item->transform()->SetParent(nullptr);
  EXPECT_TRUE(item->activeInHierarchy());
}

TEST_F(TransformTest, FindBySlashPathAndSiblingOrder) {
  engine::GameObject* canvas = engine::GameObject::Create("Canvas");
  engine::GameObject* panel = engine::GameObject::Create("Panel", canvas);
  engine::GameObject* button = engine::GameObject::Create("Button", panel);
  engine::GameObject* label = engine::GameObject::Create("Label", button);
  label->SetActive(false);
  engine::GameObject* other = engine::GameObject::Create("Other", canvas);

  EXPECT_EQ(canvas->transform()->Find("Panel/Button/Label"), label->transform()) << "inactive objects are found";
  EXPECT_EQ(canvas->transform()->Find("Panel"), panel->transform());
  // A path is matched from the direct children downwards, so the grandchild "Button" is not found
  // by its bare name, and an empty segment matches nothing.
  for (const char* missing : {"Panel/Missing", "Button", "", "Panel//Button", "Panel/"}) {
    EXPECT_EQ(canvas->transform()->Find(missing), nullptr) << missing;
  }

  // Children start in creation order, Panel at 0 and Other at 1; moving Other to the front pushes
  // Panel to 1. With two children, index 2 is just past the end and gives null, as does -1.
  EXPECT_EQ(other->transform()->GetSiblingIndex(), 1);
  other->transform()->SetAsFirstSibling();
  EXPECT_EQ(canvas->transform()->GetChild(0), other->transform());
  EXPECT_EQ(panel->transform()->GetSiblingIndex(), 1);
  EXPECT_EQ(canvas->transform()->GetChild(2), nullptr);
  EXPECT_EQ(canvas->transform()->GetChild(-1), nullptr);
}

}  // namespace
