/*
 * Checks how a piece's kind is read and how it is changed. The first tests sweep raw enum numbers
 * through the static lookups and family tests, so they pin the numeric layout of the kinds as well
 * as the functions. The later ones mostly build a small BoardScene and call the transformations
 * directly on its pieces, comparing kind, colour number and sprite before and after; no turn is
 * played.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "game/board/Effects.h"
#include "game/board/Cage.h"
#include "game/pieces/Item.h"
#include "tests/game/board/BoardTestSupport.h"

namespace game {
namespace {

using testing::BoardScene;
using testing::LevelSketch;
using T = ITEM_TYPE;

ITEM_TYPE Kind(int value) { return static_cast<ITEM_TYPE>(value); }

struct LookupRow {
  ITEM_TYPE check;
  ITEM_TYPE cookie, column, row, bomb, cross;
};

TEST(ItemKindsTest, ColourKeepingLookupsMapEveryColouredFamilyAndNothingElse) {
  // The rows enter a family by its plain box, cross, row, column or bomb, so a lookup has to go by
  // colour alone: GreenBox_Cross gives GreenBox as the plain box and itself as the cross.
  const std::vector<LookupRow> rows = {
      {T::BlueBox, T::BlueBox, T::BlueBox_COLUMN, T::BlueBox_ROW, T::BlueBox_BOMB, T::BlueBox_Cross},
      {T::GreenBox_Cross, T::GreenBox, T::GreenBox_COLUMN, T::GreenBox_ROW, T::GreenBox_BOMB, T::GreenBox_Cross},
      {T::ORANGEBOX_ROW, T::ORANGEBOX, T::ORANGEBOX_COLUMN, T::ORANGEBOX_ROW, T::ORANGEBOX_BOMB, T::ORANGEBOX_Cross},
      {T::PURPLEBOX_COLUMN, T::PURPLEBOX, T::PURPLEBOX_COLUMN, T::PURPLEBOX_ROW, T::PURPLEBOX_BOMB, T::PURPLEBOX_Cross},
      {T::REDBOX_BOMB, T::REDBOX, T::REDBOX_COLUMN, T::REDBOX_ROW, T::REDBOX_BOMB, T::REDBOX_Cross},
      {T::YELLOWBOX_Cross, T::YELLOWBOX, T::YELLOWBOX_COLUMN, T::YELLOWBOX_ROW, T::YELLOWBOX_BOMB, T::YELLOWBOX_Cross},
  };
  for (const LookupRow& r : rows) {
    SCOPED_TRACE(ToName(r.check));
    EXPECT_EQ(Item::GetCookie(r.check), r.cookie);
    EXPECT_EQ(Item::GetColumnBreaker(r.check), r.column);
    EXPECT_EQ(Item::GetRowBreaker(r.check), r.row);
    EXPECT_EQ(Item::GetBombBreaker(r.check), r.bomb);
    EXPECT_EQ(Item::GetXBreaker(r.check), r.cross);
  }
  // 0..2, 27..47 and 54 and above have no coloured special.
  for (const int v : {0, 1, 2, 27, 28, 31, 34, 35, 40, 41, 42, 47, 54, 73, 74, 200}) {
    // The list takes in the borders: 27 follows the last bomb, 26, while 47 and 54 stand on either
    // side of the crosses, 48 to 53.
    SCOPED_TRACE(v);
    EXPECT_EQ(Item::GetCookie(Kind(v)), T::NONE);
    EXPECT_EQ(Item::GetColumnBreaker(Kind(v)), T::NONE);
    EXPECT_EQ(Item::GetRowBreaker(Kind(v)), T::NONE);
    EXPECT_EQ(Item::GetBombBreaker(Kind(v)), T::NONE);
    EXPECT_EQ(Item::GetXBreaker(Kind(v)), T::NONE);
    EXPECT_EQ(Item::GetColRowBreaker(Kind(v), {1.0f, 0.0f, 0.0f}), T::NONE);
  }
}

// Only the sizes of x and y count, not their signs: (-1, 0.5) gives the row breaker because 1 is
// larger than 0.5, while (1, 1) and the zero vector are ties and give the column.
TEST(ItemKindsTest, ColRowBreakerFollowsTheLargerDirectionWithTiesGivingTheColumn) {
  EXPECT_EQ(Item::GetColRowBreaker(T::REDBOX, {0.0f, 0.0f, 0.0f}), T::REDBOX_COLUMN);
  EXPECT_EQ(Item::GetColRowBreaker(T::REDBOX, {1.0f, 0.0f, 0.0f}), T::REDBOX_ROW);
  EXPECT_EQ(Item::GetColRowBreaker(T::REDBOX, {-1.0f, 0.5f, 0.0f}), T::REDBOX_ROW);
  EXPECT_EQ(Item::GetColRowBreaker(T::REDBOX, {1.0f, 1.0f, 0.0f}), T::REDBOX_COLUMN);
  EXPECT_EQ(Item::GetColRowBreaker(T::REDBOX, {0.2f, -3.0f, 0.0f}), T::REDBOX_COLUMN);
}

TEST(ItemKindsTest, KindTestsCoverExactlyTheirValues) {
  for (int v = 0; v <= 75; ++v) {
    SCOPED_TRACE(v);
    // Plain box, column, row and bomb repeat every four numbers from 3, while the crosses sit
    // apart. The upper bound is needed as well as the remainder: (28 - 4) % 4 is 0 too, but 28 is
    // no column breaker.
    const bool column = v >= 4 && v <= 24 && (v - 4) % 4 == 0;
    const bool row = v >= 5 && v <= 25 && (v - 5) % 4 == 0;
    const bool bomb = v >= 6 && v <= 26 && (v - 6) % 4 == 0;
    const bool cross = v >= 48 && v <= 53;
    EXPECT_EQ(Item::IsColumnBreaker(Kind(v)), column);
    EXPECT_EQ(Item::IsRowBreaker(Kind(v)), row);
    EXPECT_EQ(Item::IsBombBreaker(Kind(v)), bomb);
    EXPECT_EQ(Item::IsXBreaker(Kind(v)), cross);
    EXPECT_EQ(Item::IsBreaker(Kind(v)), column || row || bomb || cross);
  }
}

TEST(ItemKindsTest, PiecePredicatesFollowTheFamilies) {
  engine::Engine engine;
  Item& piece = *engine::GameObject::Create("Piece")->AddComponent<Item>();
  for (int v = 0; v <= 73; ++v) {
    SCOPED_TRACE(v);
    piece.type = Kind(v);
    const bool cookie = v >= 3 && v <= 23 && (v - 3) % 4 == 0;
    const bool mine = v >= 35 && v <= 40;
    const bool candy = v >= 42 && v <= 47;
    const bool collectible = v >= 54;
    EXPECT_EQ(piece.IsCookie(), cookie);
    EXPECT_EQ(piece.IsGingerbread(), v >= 29 && v <= 34);
    EXPECT_EQ(piece.IsMarshmallow(), v == 27);
    EXPECT_EQ(piece.IsChocolate(), mine);
    EXPECT_EQ(piece.IsRockCandy(), candy);
    EXPECT_EQ(piece.IsCollectible(), collectible);
    // Whatever isn't excluded here matches, so 0, 1, 28 and 41 count as matchable, and so does
    // gingerbread, 29 to 34.
    EXPECT_EQ(piece.Matchable(), v != 2 && v != 27 && !mine && !candy && !collectible);
    EXPECT_EQ(piece.Destroyable(), !collectible);
    EXPECT_EQ(piece.Movable(), !mine && !candy) << "a piece without a cell has no lock";
  }
}

// A green box and a red box side by side, the green one under a lock.
LevelSketch LockedPair() {
  LevelSketch sketch;
  sketch.tileRows = {"LL", "LL"};
  // Cells run row by row, in items and locks alike: the green toy is at (1, 0), the blue row
  // breaker at (1, 1), and the lock belongs to (0, 0).
  sketch.items = {"greenbox", "redbox", "green_CollectableToy", "blue_row"};
  sketch.locks = {"Lock", "", "", ""};
  return sketch;
}

TEST(ItemKindsTest, ALockStopsThePieceFromFallingButNotFromMatching) {
  BoardScene scene(LockedPair());
  Item* locked = scene.ItemAt(0, 0);
  ASSERT_NE(locked, nullptr);
  EXPECT_FALSE(locked->Movable());
  EXPECT_TRUE(locked->Matchable());
  EXPECT_TRUE(scene.ItemAt(0, 1)->Movable());
  // The cage object stays and only its type changes, which shows that Movable reads the type and
  // doesn't just ask whether a cage is there.
  locked->node->cage->type = LOCK_TYPE::NONE;
  EXPECT_TRUE(locked->Movable()) << "only a LOCK_1 lock holds the piece";
}

// Keeps explosions and cues in call order, each in its own list, so a test can check both what was
// requested and that a refused change requested nothing. The test installs it through a
// ScopedBoardPresenter.
class RecordingPresenter : public BoardPresenter {
 public:
  void ShowBoxExplosion(int color, engine::Vec3) override { explosions.push_back(color); }
  void PlaySoundCue(std::string_view cue) override { cues.emplace_back(cue); }
  std::vector<int> explosions;
  std::vector<std::string> cues;
};

// Returns a copy, so a name taken before a change can be compared with the one after it. The piece
// must have a SpriteRenderer.
std::string SpriteOf(const Item& piece) { return piece.GetComponent<engine::SpriteRenderer>()->sprite; }

TEST(ItemKindsTest, TransformationsChangeKindAndSpriteInPlaceOrLeaveThePieceAlone) {
  BoardScene scene(LockedPair());
  Item& green = *scene.ItemAt(0, 0);
  Item& red = *scene.ItemAt(0, 1);
  Item& rocket = *scene.ItemAt(1, 0);
  Item& rowBreaker = *scene.ItemAt(1, 1);

  red.ChangeToBombBreaker();
  EXPECT_EQ(red.type, T::REDBOX_BOMB);
  EXPECT_EQ(red.color, 5);
  EXPECT_EQ(SpriteOf(red), TemplateSprite("Prefabs/items/red_bomb"));

  // Neither is a plain box: one is a special piece already, the other a toy that has no coloured
  // bomb.
  for (Item* unchanged : {&rowBreaker, &rocket}) {
    const ITEM_TYPE before = unchanged->type;
    const std::string sprite = SpriteOf(*unchanged);
    unchanged->ChangeToBombBreaker();
    EXPECT_EQ(unchanged->type, before);
    EXPECT_EQ(SpriteOf(*unchanged), sprite);
  }

  // Colour numbers run from 1 to 6, so 0 and 7 are the nearest ones on each side that must change
  // nothing.
  for (const int colour : {0, 7}) {
    green.ChangeSpriteAndType(colour);
    EXPECT_EQ(green.type, T::GreenBox);
    EXPECT_EQ(SpriteOf(green), TemplateSprite("Prefabs/items/greenbox"));
  }
  green.color = 6;
  green.ChangeSpriteAndType(6);
  EXPECT_EQ(green.type, T::YELLOWBOX);
  EXPECT_EQ(SpriteOf(green), TemplateSprite("Prefabs/items/yellowbox"));
  EXPECT_EQ(green.node.get(), scene.NodeAt(0, 0)) << "same piece, same cell";

  // The pending kind is set to an unrelated one, a blue bomb, so finding it afterwards shows that
  // the change to a cone left it alone.
  rowBreaker.next = T::BlueBox_BOMB;
  rowBreaker.ChangeToRainbow();
  EXPECT_EQ(rowBreaker.type, T::ITEM_COLORCONE);
  EXPECT_EQ(rowBreaker.color, 0);
  EXPECT_EQ(rowBreaker.next, T::BlueBox_BOMB) << "a transformation keeps the pending kind";
  EXPECT_EQ(SpriteOf(rowBreaker), TemplateSprite("Prefabs/items/colorcone"));
}

TEST(ItemKindsTest, ChangeToBreakerTakesOnlyAPlainBoxToASpecialPieceOfItsColour) {
  BoardScene scene(LockedPair());
  Item& green = *scene.ItemAt(0, 0);
  Item& rocket = *scene.ItemAt(1, 0);
  Item& rowBreaker = *scene.ItemAt(1, 1);
  struct Refused {
    Item* piece;
    ITEM_TYPE breaker;
  };
  // Five different reasons to refuse: another colour, a plain box as the target, a cone, which has
  // no colour, a toy as the piece, and a piece that is special already even though the colour
  // fits.
  for (const Refused& r : {Refused{&green, T::REDBOX_BOMB}, Refused{&green, T::GreenBox},
                           Refused{&green, T::ITEM_COLORCONE}, Refused{&rocket, T::GreenBox_COLUMN},
                           Refused{&rowBreaker, Item::GetColumnBreaker(rowBreaker.type)}}) {
    SCOPED_TRACE(ToName(r.breaker));
    const ITEM_TYPE before = r.piece->type;
    const std::string sprite = SpriteOf(*r.piece);
    EXPECT_FALSE(r.piece->ChangeToBreaker(r.breaker));
    EXPECT_EQ(r.piece->type, before);
    EXPECT_EQ(SpriteOf(*r.piece), sprite);
  }
  EXPECT_TRUE(green.ChangeToBreaker(T::GreenBox_Cross));
  EXPECT_EQ(green.type, T::GreenBox_Cross);
  EXPECT_EQ(green.color, 2);
  EXPECT_EQ(SpriteOf(green), TemplateSprite("Prefabs/items/green_cross"));
}

TEST(ItemKindsTest, ChangeToGingerbreadIsRefusedUnderARocketAndOnARocket) {
  LevelSketch sketch;
  sketch.tileRows = {"LL", "LL"};
  sketch.items = {"blue_CollectableToy", "greenbox", "redbox", "orangebox"};
  BoardScene scene(sketch);
  RecordingPresenter presenter;
  const ScopedBoardPresenter listening(presenter);

  // The red box at (1, 0) has the toy right above it; the orange box at (1, 1) has a green box
  // above it and is accepted.
  Item& underRocket = *scene.ItemAt(1, 0);
  underRocket.ChangeToGingerbread(T::ROCKET_5);
  EXPECT_EQ(underRocket.type, T::REDBOX);
  scene.ItemAt(0, 0)->ChangeToGingerbread(T::ROCKET_2);
  EXPECT_EQ(scene.ItemAt(0, 0)->type, T::ROCKET_1);
  EXPECT_TRUE(presenter.cues.empty());
  EXPECT_TRUE(presenter.explosions.empty());

  Item& orange = *scene.ItemAt(1, 1);
  // An effect is set beforehand to see the change put it back to NORMAL.
  orange.effect = BREAKER_EFFECT::CROSS;
  orange.ChangeToGingerbread(T::ROCKET_4);
  EXPECT_EQ(orange.type, T::ROCKET_4);
  EXPECT_EQ(orange.color, 4);
  EXPECT_EQ(orange.effect, BREAKER_EFFECT::NORMAL);
  EXPECT_EQ(SpriteOf(orange), TemplateSprite("Prefabs/Collectable Items/rocket_4"));
  EXPECT_EQ(presenter.cues, std::vector<std::string>{"GingerbreadAudio"});
  // The box has colour 4 by now, so 3 shows that the explosion was requested with the colour from
  // before the change.
  EXPECT_EQ(presenter.explosions, std::vector<int>{3}) << "the orange box explodes in its own colour";
}

TEST(ItemKindsTest, SetRandomNextTypeGivesABreakerOfTheBoxColourOnlyToPlainBoxes) {
  LevelSketch sketch;
  sketch.tileRows = {"LLL"};
  sketch.items = {"purplebox", "purple_bomb", "collectible_3"};
  BoardScene scene(sketch);
  bool sawColumn = false;
  bool sawRow = false;
  // Forty draws make a miss negligible: if both kinds are equally likely, the chance of never
  // seeing one of them is 2 * 0.5^40, about 2 in a million million.
  for (int draw = 0; draw < 40; ++draw) {
    scene.ItemAt(0, 0)->SetRandomNextType();
    const ITEM_TYPE next = scene.ItemAt(0, 0)->next;
    ASSERT_TRUE(next == T::PURPLEBOX_COLUMN || next == T::PURPLEBOX_ROW) << ToName(next);
    sawColumn |= next == T::PURPLEBOX_COLUMN;
    sawRow |= next == T::PURPLEBOX_ROW;
  }
  EXPECT_TRUE(sawColumn && sawRow);
  EXPECT_EQ(scene.ItemAt(0, 0)->type, T::PURPLEBOX);
  for (const int j : {1, 2}) {
    scene.ItemAt(0, j)->SetRandomNextType();
    EXPECT_EQ(scene.ItemAt(0, j)->next, T::NONE);
  }
}

TEST(ItemKindsTest, MousePositionIsThePointerSeenThroughTheMainCamera) {
  BoardScene scene(LockedPair());
  Item& piece = *scene.ItemAt(0, 0);
  EXPECT_EQ(piece.GetMousePosition(), engine::Vec3::Zero()) << "no camera, no world point";
  engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  const engine::Camera& camera = *cameraObject->AddComponent<engine::Camera>();
  // Input state is static, so it is reset before the press and again at the end to keep the
  // pointer out of other tests.
  engine::Input::Reset();
  engine::Input::BeginFrame({engine::PointerEvent{engine::PointerPhase::Press, 100.0f, 200.0f, 0}}, 0);
  EXPECT_EQ(piece.GetMousePosition(), camera.ScreenToWorldPoint({100.0f, 200.0f}));
  // Without this, the comparison above could hold with both sides zero.
  EXPECT_NE(piece.GetMousePosition(), engine::Vec3::Zero());
  engine::Input::Reset();
}

}  // namespace
}  // namespace game
