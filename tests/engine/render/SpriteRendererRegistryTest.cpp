/*
 * Checks that the list of active sprite renderers stays exact, and that their drawing order
 * survives, while pieces are disabled, destroyed and enabled again. The fixture builds sixteen
 * pieces and keeps a snapshot of their sorted order; after each change the test sorts the live
 * list and compares it with that snapshot minus the removed indices. The cases share one engine,
 * so every case after the first clears the scene and runs the fixture's setup again.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Transform.h"

namespace {

using engine::SpriteRenderer;

// Takes the vector by value, so the caller's list keeps its order. std::sort is not stable, so two
// sorts of the same renderers are sure to agree only while DrawsBefore leaves no pair tied.
std::vector<const SpriteRenderer*> InDrawingOrder(std::vector<const SpriteRenderer*> renderers) {
  std::sort(renderers.begin(), renderers.end(),
            [](const SpriteRenderer* a, const SpriteRenderer* b) { return SpriteRenderer::DrawsBefore(*a, *b); });
  return renderers;
}

std::vector<const SpriteRenderer*> ActiveInDrawingOrder() {
  const auto& active = SpriteRenderer::Active();
  return InDrawingOrder({active.begin(), active.end()});
}

// Sixteen pieces, most of them tied on layer, order and z so that only their creation
// decides between them: the case where a swap-and-pop registry could reorder survivors.
class SpriteRendererRegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 16; ++i) {
      auto* object = engine::GameObject::Create("piece " + std::to_string(i));
      // Pieces 0, 5, 10 and 15 get z -1, and 0, 7 and 14 get sorting order 1 below; the other ten
      // are tied on both.
      object->transform()->SetPosition({0.0f, 0.0f, i % 5 == 0 ? -1.0f : 0.0f});
      auto* renderer = object->AddComponent<SpriteRenderer>();
      renderer->sortingOrder = i % 7 == 0 ? 1 : 0;
      objects_.push_back(object);
      renderers_.push_back(renderer);
    }
    engine_.StepFrame();
    initialOrder_ = InDrawingOrder({renderers_.begin(), renderers_.end()});
  }

  // The initial drawing order without the removed pieces.
  [[nodiscard]] std::vector<const SpriteRenderer*> SurvivorsOf(const std::set<int>& removed) const {
    std::vector<const SpriteRenderer*> expected;
    for (const SpriteRenderer* renderer : initialOrder_) {
      // The position in renderers_ is the creation index. Pointers are only compared here, never
      // followed, because some belong to renderers already destroyed.
      const auto index = std::find(renderers_.begin(), renderers_.end(), renderer) - renderers_.begin();
      if (removed.count(static_cast<int>(index)) == 0) expected.push_back(renderer);
    }
    return expected;
  }

  engine::Engine engine_;
  std::vector<engine::Ref<engine::GameObject>> objects_;
  std::vector<SpriteRenderer*> renderers_;
  std::vector<const SpriteRenderer*> initialOrder_;
};

TEST_F(SpriteRendererRegistryTest, RemovalInAnyOrderKeepsTheRegistryExactAndTheSurvivorsInOrder) {
  ASSERT_EQ(SpriteRenderer::Active().size(), 16u);
  struct Case {
    const char* what;
    std::vector<int> destroyed;  // in this order, one frame each
    std::vector<int> disabled;   // renderers switched off (their objects stay)
  };
  const Case cases[] = {
      {"first to last", {0, 1, 2, 3}, {}},
      {"last to first", {15, 14, 13}, {}},
      {"scattered, ties among them", {6, 0, 11, 3, 9}, {}},
      {"disabled renderers and destroyed objects", {12, 2}, {5, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh set of sixteen.
    if (&c != &cases[0]) {
      for (const engine::Ref<engine::GameObject>& object : objects_) {
        if (object) engine::Destroy(object.get());
      }
      engine_.StepFrame();
      // SetUp appends to both vectors, so old entries would shift the indices that the cases use.
      objects_.clear();
      renderers_.clear();
      SetUp();
    }
    std::set<int> removed;
    // Disabling must show in the list at once, without a frame; a destroyed piece gets one frame
    // first.
    for (int index : c.disabled) {
      renderers_[index]->SetEnabled(false);
      removed.insert(index);
      EXPECT_EQ(ActiveInDrawingOrder(), SurvivorsOf(removed));
    }
    for (int index : c.destroyed) {
      engine::Destroy(objects_[index].get());
      engine_.StepFrame();
      removed.insert(index);
      const auto& active = SpriteRenderer::Active();
      EXPECT_EQ(std::set<const SpriteRenderer*>(active.begin(), active.end()).size(), active.size())
          << "no renderer is listed twice";
      EXPECT_EQ(ActiveInDrawingOrder(), SurvivorsOf(removed)) << "after destroying piece " << index;
    }
    // Switched back on, a renderer takes its old place in the drawing order.
    for (int index : c.disabled) {
      renderers_[index]->SetEnabled(true);
      removed.erase(index);
    }
    EXPECT_EQ(ActiveInDrawingOrder(), SurvivorsOf(removed));
  }
}

}  // namespace
