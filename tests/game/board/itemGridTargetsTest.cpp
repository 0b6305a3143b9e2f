/*
 * Checks how destroyed pieces, waffles, locks and collectibles reduce the level's targets, and how
 * they fly to the target icons. A touch or a direct collection call changes the counters at once,
 * while flights and sounds follow as the engine is stepped. Tests therefore read the counters
 * first and the visible results later. Most of them guard against counting the same thing twice.
 * The last one repeats the rules for creating rockets over several seeds.
 */
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "game/board/Cage.h"
#include "game/board/Waffle.h"
#include "game/player/display/UITarget.h"
#include "tests/game/board/TargetsTestSupport.h"

namespace game {
namespace {

using testing::TargetsTest;

TEST_F(TargetsTest, SameColourTargetsCountInOrderAndFlyToTheirIcons) {
  OpenLevel("order");
  engine::GameObject* panelObject = engine::GameObject::Find("TargetPanel");
  UITarget* panel = panelObject != nullptr ? panelObject->GetComponent<UITarget>() : nullptr;
  ASSERT_NE(panel, nullptr);
  ASSERT_EQ(std::make_pair(board()->target2Left, board()->target3Left), std::make_pair(1, 5));

  ASSERT_TRUE(Touch(0, 0));
  // Both blue boxes start their destruction together: the first closes target 2, the
  // second goes to target 3; the green target is untouched.
  ASSERT_TRUE(StepUntil([] { return board()->flyingItems == 2; }, 2.0));
  EXPECT_EQ(board()->target1Left, 5);
  EXPECT_EQ(board()->target2Left, 0);
  EXPECT_EQ(board()->target3Left, 4);
  engine::GameObject* flying = engine::GameObject::Find("Flying Cookie");
  ASSERT_NE(flying, nullptr);
  const auto* renderer = flying->GetComponent<engine::SpriteRenderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->sortingLayerName, "On Top UI");
  EXPECT_FALSE(renderer->sprite.empty());

  // A lone flight lasts 0.9 s; two together fly slower but land well within 1.5 s, on
  // their icons, and the panel takes the new amounts.
  const engine::Vec3 icon = board()->TargetIcon(2)->transform()->position();
  engine::Vec3 lastSeen = flying->transform()->position();
  // The counted reference turns false once the flying object is destroyed. The position is copied
  // on each step until then, so the last value kept is the landing point.
  engine::Ref<engine::GameObject> watched = flying;
  ASSERT_TRUE(StepUntil(
      [&] {
        if (watched) lastSeen = watched->transform()->position();
        return board()->flyingItems == 0;
      },
      1.5));
  EXPECT_EQ(engine::GameObject::Find("Flying Cookie"), nullptr);
  EXPECT_NEAR(lastSeen.x, icon.x, 0.3f);
  EXPECT_NEAR(lastSeen.y, icon.y, 0.3f);
  // Target 2 is met: its amount gives way to the tick.
  EXPECT_EQ(panel->ShownAmount(2), -1);
  EXPECT_TRUE(panel->target2Tick->gameObject()->activeSelf());
  EXPECT_EQ(panel->ShownAmount(3), 4);
  // One sound for each of the two flights.
  EXPECT_EQ(SFXManager::instance().CountPlayed("CollectTargetAudio"), 2);
}

TEST_F(TargetsTest, AThreeLayerWaffleCountsOncePerDestroyedPieceOnIt) {
  OpenLevel("waffle");
  // Each entry is what one touch should leave: 3 layers and 3 to collect become 2 and 2, then 1
  // and 1, then no waffle and a closed target.
  for (const auto& [left, layers] : std::vector<std::pair<int, WAFFLE_TYPE>>{
           {2, WAFFLE_TYPE::WAFFLE_2}, {1, WAFFLE_TYPE::WAFFLE_1}, {0, WAFFLE_TYPE::NONE}}) {
    SCOPED_TRACE(left);
    ASSERT_TRUE(Touch(0, 0));
    ASSERT_TRUE(StepUntil([&] { return board()->target1Left == left; }, 3.0));
    const Waffle* floor = board()->GetNode(1, 0)->waffle.get();
    // A cell whose waffle is gone has a null pointer, which is read here as type NONE.
    EXPECT_EQ(floor != nullptr ? floor->type : WAFFLE_TYPE::NONE, layers);
    // Settling readies the board for the next touch; after the last one there is none to come.
    if (left > 0) {
      ASSERT_TRUE(Settle());
    }
  }
}

TEST_F(TargetsTest, ALockedBoxBreaksItsLockCountsForTheLockTargetAndStays) {
  OpenLevel("lock");
  // The pointer is kept to show afterwards that the very same box is still there, not a new one of
  // the same colour.
  Item* locked = ItemAt(0, 0);
  ASSERT_NE(locked, nullptr);
  ASSERT_TRUE(board()->GetNode(0, 0)->cage);

  // The touch goes to the neighbour, so the lock is broken by the blast beside it.
  ASSERT_TRUE(Touch(0, 1));
  ASSERT_TRUE(Settle());
  EXPECT_EQ(board()->target1Left, 0);
  EXPECT_EQ(board()->target2Left, 10);
  EXPECT_EQ(ItemAt(0, 0), locked);
  EXPECT_EQ(locked->type, ITEM_TYPE::BlueBox);
  EXPECT_FALSE(locked->destroying);
  EXPECT_FALSE(board()->GetNode(0, 0)->cage);
  EXPECT_EQ(SFXManager::instance().CountPlayed("CageExplodeAudio"), 1);
}

TEST_F(TargetsTest, CollectiblesGoOnePerPassAndOnlyForAnOpenTarget) {
  OpenLevel("collectibles");
  Item* stays = ItemAt(1, 1);
  ASSERT_TRUE(board()->CollectCollectible());  // column 0, the first number-1 collectible
  EXPECT_EQ(board()->target1Left, 0);
  EXPECT_EQ(board()->target2Left, 1);
  ASSERT_TRUE(board()->CollectCollectible());  // column 1's target is done: column 2's
  EXPECT_EQ(board()->target2Left, 0);
  // The piece at (1,1) is still on the board, but its target is met, so this pass finds nothing to
  // collect.
  EXPECT_FALSE(board()->CollectCollectible());
  EXPECT_EQ(board()->flyingItems, 0) << "flights begin at the next physics step";
  StepSeconds(1.5);
  EXPECT_EQ(ItemAt(1, 1), stays);
  EXPECT_EQ(engine::GameObject::Find("Flying Collectible"), nullptr);
  EXPECT_EQ(SFXManager::instance().CountPlayed("CollectTargetAudio"), 2);
}

TEST_F(TargetsTest, ACollectibleOnItsWayOutIsNotCountedAgainInTheSameFrame) {
  OpenLevel("collectible_twice");
  // Two resolution routines reaching their collection step in one frame.
  EXPECT_TRUE(board()->CollectCollectible());
  // The first call has already claimed the piece, so the second returns false and the target drops
  // by just one.
  EXPECT_FALSE(board()->CollectCollectible());
  EXPECT_EQ(board()->target1Left, 1);
}

TEST_F(TargetsTest, ALockedCollectibleOnAnExitIsCountedOnceAfterItsLockBreaks) {
  OpenLevel("locked_collectible");
  Item* collectible = ItemAt(1, 0);
  ASSERT_TRUE(collectible != nullptr && collectible->IsCollectible());
  ASSERT_TRUE(board()->GetNode(1, 0)->cage);

  // The call returns true for breaking the lock alone. The collectible needs a later pass, which
  // is why its own target stays at 2.
  EXPECT_TRUE(board()->CollectCollectible());
  EXPECT_EQ(board()->target2Left, 0) << "the lock counts for its own target";
  EXPECT_EQ(board()->target1Left, 2) << "the collectible is still on the board";
  EXPECT_FALSE(board()->GetNode(1, 0)->cage);
  EXPECT_EQ(ItemAt(1, 0), collectible);

  // The later passes of the resolution routine.
  int collected = 0;
  for (int pass = 0; pass < 4; ++pass) {
    // Each pass waits out the destruction time plus a margin, so the broken lock no longer holds
    // the piece back.
    StepSeconds(Config().destroyTime + 0.5);
    collected += board()->CollectCollectible() ? 1 : 0;
  }
  // Just one of the four passes may report a collection: the piece leaves once, and later passes
  // find the exit empty.
  EXPECT_EQ(collected, 1);
  EXPECT_EQ(board()->target1Left, 1);
  EXPECT_EQ(ItemAt(1, 0), nullptr);
  StepSeconds(1.5);
  EXPECT_EQ(SFXManager::instance().CountPlayed("CollectTargetAudio"), 2) << "one flight for the lock, one for the piece";
}

TEST_F(TargetsTest, RocketsAppearOnlyAtTheMarkerColumnAndAtMostOncePerMove) {
  for (std::uint64_t seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    // The framework prepares the fixture for the first seed; later seeds need a fresh world, so it
    // is torn down and set up again by hand.
    if (seed > 1) TearDown(), SetUp();
    OpenLevel("rockets", seed);
    itemGrid& grid = *board();
    int created = 0;
    for (int move = 0; move < 6; ++move) {
      // What a touch clears, then the re-checks of one move.
      grid.generatingGingerbread = false;
      grid.skipGenerateGingerbread = false;
      int thisMove = 0;
      // Eight re-checks stand for one move's resolution; together they may create at most one
      // rocket.
      for (int recheck = 0; recheck < 8; ++recheck) thisMove += grid.GenerateGingerbread() ? 1 : 0;
      EXPECT_LE(thisMove, 1);
      created += thisMove;
    }
    // With at most two skips in a row, a rocket is due by the third of the six moves.
    EXPECT_GE(created, 1) << "a rocket comes after at most two skipped chances";
    for (int i = 0; i < grid.RowCount(); ++i) {
      for (int j = 0; j < grid.ColumnCount(); ++j) {
        const Item* piece = ItemAt(i, j);
        const bool rocket = piece != nullptr && piece->IsGingerbread();
        // Goes over the whole board: a rocket belongs in the bottom row at column 2 and nowhere
        // else.
        EXPECT_EQ(rocket, i == grid.RowCount() - 1 && j == 2 && created > 0) << i << "," << j;
      }
    }
  }
}

}  // namespace
}  // namespace game
