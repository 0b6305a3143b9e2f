// Target counting: destroyed pieces, waffle layers, locks and collectibles count against
// the level's targets and fly to their target icons; the score; rockets brought onto the
// board at their marker columns.

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "game/board/BoardTemplates.h"
#include "game/board/Cage.h"
#include "game/board/Node.h"
#include "game/board/StageLoader.h"
#include "game/board/Waffle.h"
#include "game/board/itemGrid.h"
#include "game/common/Configuration.h"
#include "game/common/PieceTemplates.h"
#include "game/pieces/Item.h"
#include "game/board/Effects.h"

namespace game {
namespace {

constexpr std::string_view kFlyingLayer = "On Top UI";
constexpr engine::Vec3 kLayerFlightScale{0.75f, 0.75f, 0.0f};
// Flight parameter at which the object reaches the icon, and the middle key's place.
constexpr float kFlightEnd = 0.4f;
constexpr float kFlightMiddle = 0.2f;

struct TargetSlot {
  int order;  // 1..4
  TARGET_TYPE type;
  int color;
  int amount;
  int* left;
};

std::array<TargetSlot, 4> Targets(itemGrid& board) {
  const StageLoader* level = StageLoader::instance;
  if (level == nullptr) {
    return {{{1, TARGET_TYPE::NONE, 0, 0, &board.target1Left},
             {2, TARGET_TYPE::NONE, 0, 0, &board.target2Left},
             {3, TARGET_TYPE::NONE, 0, 0, &board.target3Left},
             {4, TARGET_TYPE::NONE, 0, 0, &board.target4Left}}};
  }
  return {{{1, level->target1Type, level->target1Color, level->target1Amount, &board.target1Left},
           {2, level->target2Type, level->target2Color, level->target2Amount, &board.target2Left},
           {3, level->target3Type, level->target3Color, level->target3Amount, &board.target3Left},
           {4, level->target4Type, level->target4Color, level->target4Amount, &board.target4Left}}};
}

bool HasTarget(itemGrid& board, TARGET_TYPE type) {
  const auto slots = Targets(board);
  return std::any_of(slots.begin(), slots.end(), [type](const TargetSlot& slot) { return slot.type == type; });
}

// The first target of the type (and colour, when given) with an amount left.
std::optional<TargetSlot> OpenTarget(itemGrid& board, TARGET_TYPE type, std::optional<int> color = std::nullopt) {
  for (const TargetSlot& slot : Targets(board)) {
    if (slot.type != type || *slot.left <= 0) continue;
    if (color.has_value() && slot.color != *color) continue;
    return slot;
  }
  return std::nullopt;
}

// Takes one off the first open target of the type (and colour, when given); returns the
// target's order, or nothing when no target qualifies.
std::optional<int> CountTarget(itemGrid& board, TARGET_TYPE type, std::optional<int> color = std::nullopt) {
  const std::optional<TargetSlot> slot = OpenTarget(board, type, color);
  if (!slot.has_value()) return std::nullopt;
  --*slot->left;
  return slot->order;
}

// The template path of a piece kind whose picture flies to a target icon; a kind
// without one is logged and flies without a picture.
std::string_view FlyingTemplate(ITEM_TYPE kind) {
  if (const PieceTemplate* piece = FindPieceTemplate(kind)) return piece->path;
  engine::log::Error("no piece template for the flying kind " + std::string(ToName(kind)));
  return {};
}

struct PieceFamily {
  TARGET_TYPE target;
  const char* flyingName;
  std::string_view sprite;  // template path
};

// In the order the families are tested.
std::optional<PieceFamily> FamilyOf(const Item& piece) {
  if (piece.IsCookie()) {
    return PieceFamily{TARGET_TYPE::ITEM, "Flying Cookie", FlyingTemplate(BoxKindOfColour(piece.color))};
  }
  if (piece.IsGingerbread()) return PieceFamily{TARGET_TYPE::ROCKET, "Flying Gingerbread", Configuration::RocketGeneric()};
  if (piece.IsMarshmallow()) return PieceFamily{TARGET_TYPE::BREAKABLE, "Flying Marshmallow", Configuration::Breakable()};
  if (piece.IsChocolate()) return PieceFamily{TARGET_TYPE::TOYMINE, "Flying Chocolate", Configuration::ToyMine1()};
  if (Item::IsColumnBreaker(piece.type) || Item::IsRowBreaker(piece.type)) {
    return PieceFamily{TARGET_TYPE::COLUMN_ROW_BREAKER, "Flying Column Row Breaker", Configuration::ColumnRowBreaker()};
  }
  if (Item::IsBombBreaker(piece.type)) {
    return PieceFamily{TARGET_TYPE::BOMB_BREAKER, "Flying Bomb Breaker", Configuration::GenericBombBreaker()};
  }
  if (Item::IsXBreaker(piece.type)) return PieceFamily{TARGET_TYPE::X_BREAKER, "Flying X Breaker", Configuration::GenericXBreaker()};
  if (piece.type == ITEM_TYPE::ITEM_COLORCONE) {
    return PieceFamily{TARGET_TYPE::COLORCONE, "Flying Rainbow", Configuration::ItemColorCone()};
  }
  if (piece.IsRockCandy()) return PieceFamily{TARGET_TYPE::ROCK_CANDY, "Flying Rock Candy", Configuration::LegoBoxGeneric()};
  return std::nullopt;
}

engine::GameObject* MakeFlyingObject(const char* name, std::string_view spriteTemplate, engine::Vec3 worldPosition,
                                     std::optional<engine::Vec3> scale = std::nullopt) {
  engine::GameObject* flying = engine::GameObject::Create(name);
  flying->transform()->SetPosition(worldPosition);
  if (scale.has_value()) flying->transform()->SetLocalScale(*scale);
  auto* renderer = flying->AddComponent<engine::SpriteRenderer>();
  renderer->sprite = TemplateSprite(spriteTemplate);
  renderer->sortingLayerName = std::string(kFlyingLayer);
  return flying;
}

// A curve through three keys (s = 0, middle, end) with flat ends and a smooth middle,
// evaluated as cubic Hermite segments; clamped outside [0, end].
struct FlightCurve {
  float start, middle, end;

  [[nodiscard]] float Evaluate(float s) const {
    const float middleSlope = (end - start) / kFlightEnd;
    if (s <= 0.0f) return start;
    if (s >= kFlightEnd) return end;
    const bool first = s < kFlightMiddle;
    const float from = first ? start : middle;
    const float to = first ? middle : end;
    const float fromSlope = first ? 0.0f : middleSlope;
    const float toSlope = first ? middleSlope : 0.0f;
    const float width = kFlightMiddle;
    const float t = (s - (first ? 0.0f : kFlightMiddle)) / width;
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (2 * t3 - 3 * t2 + 1) * from + (t3 - 2 * t2 + t) * width * fromSlope + (-2 * t3 + 3 * t2) * to +
           (t3 - t2) * width * toSlope;
  }
};

}  // namespace

void itemGrid::CollectItem(Item* item) {
  if (item == nullptr) return;
  const std::optional<PieceFamily> family = FamilyOf(*item);
  if (!family.has_value()) return;
  const std::optional<int> order = family->target == TARGET_TYPE::ITEM
                                       ? CountTarget(*this, family->target, item->color)
                                       : CountTarget(*this, family->target);
  if (!order.has_value()) return;
  engine::GameObject* flying = MakeFlyingObject(family->flyingName, family->sprite, item->transform()->position());
  StartRoutine(CollectItemAnim(flying, *order), "CollectItemAnim");
}

void itemGrid::CollectWaffle(Waffle* waffle) {
  if (waffle == nullptr) return;
  const std::optional<int> order = CountTarget(*this, TARGET_TYPE::WAFFLE);
  if (!order.has_value()) return;
  engine::GameObject* flying =
      MakeFlyingObject("Flying Waffle", Configuration::Waffle1(), waffle->transform()->position(), kLayerFlightScale);
  StartRoutine(CollectItemAnim(flying, *order), "CollectItemAnim");
}

void itemGrid::CollectCage(Cage* cage) {
  if (cage == nullptr) return;
  const std::optional<int> order = CountTarget(*this, TARGET_TYPE::LOCK);
  if (!order.has_value()) return;
  engine::GameObject* flying =
      MakeFlyingObject("Flying Cage", Configuration::Lock1(), cage->transform()->position(), kLayerFlightScale);
  StartRoutine(CollectItemAnim(flying, *order), "CollectItemAnim");
}

bool itemGrid::CollectCollectible() {
  const StageLoader* level = StageLoader::instance;
  if (level == nullptr || !HasTarget(*this, TARGET_TYPE::COLLECTIBLE)) return false;
  const auto listed = [](const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
  };
  for (Item* piece : GetListItems()) {
    // A collectible already on its way out (two resolution routines reaching this step
    // in the same frame) must not be counted twice.
    if (piece == nullptr || !piece->IsCollectible() || piece->destroying || !piece->node) continue;
    const Node* cell = piece->node.get();
    const bool atColumnExit = cell->i == RowCount() - 1 && listed(level->collectibleCollectColumnMarkers, cell->j);
    const bool atNodeExit = listed(level->collectibleCollectNodeMarkers, cell->OrderOnBoard());
    if (!atColumnExit && !atNodeExit) continue;
    if (!OpenTarget(*this, TARGET_TYPE::COLLECTIBLE, piece->color).has_value()) continue;
    if (cell->cage) {
      // A forced destruction of a locked piece only breaks the lock (counted for its own
      // target) and the piece stays; the collectible counts when a later pass takes it.
      piece->Destroy(true);
      return true;
    }
    const std::optional<int> order = CountTarget(*this, TARGET_TYPE::COLLECTIBLE, piece->color);
    engine::GameObject* flying =
        MakeFlyingObject("Flying Collectible", FlyingTemplate(CollectibleKindOfNumber(piece->color)),
                         piece->transform()->position());
    StartRoutine(CollectItemAnim(flying, *order), "CollectItemAnim");
    piece->Destroy(true);
    return true;
  }
  return false;
}

engine::GameObject* itemGrid::TargetIcon(int order) {
  std::array<engine::Ref<engine::GameObject>*, 4> icons{&target1, &target2, &target3, &target4};
  if (order < 1 || order > 4) return nullptr;
  engine::Ref<engine::GameObject>& icon = *icons[static_cast<std::size_t>(order - 1)];
  if (!icon) {
    if (engine::GameObject* found = engine::GameObject::Find("Target" + std::to_string(order))) icon = found;
  }
  return icon.get();
}

engine::Routine itemGrid::CollectItemAnim(engine::GameObject* flyingObject, int order) {
  engine::Ref<engine::GameObject> flying = flyingObject;
  co_await engine::NextFixedStep();
  const engine::GameObject* icon = TargetIcon(order);
  ++flyingItems;
  if (!flying) {
    --flyingItems;
    co_return;
  }
  const engine::Vec3 from = flying->transform()->position();
  const engine::Vec3 to = icon != nullptr ? icon->transform()->position() : from;
  const FlightCurve curveX{from.x, from.x + engine::Random::Range(-2.0f, 2.0f), to.x};
  const FlightCurve curveY{from.y, from.y + engine::Random::Range(-1.0f, 0.0f), to.y};
  // More simultaneous flights fly slower; a lone one lasts 0.4 * 2.25 = 0.9 s.
  const float speed = static_cast<float>(flyingItems) * 0.25f + 2.0f;
  const double start = engine::Time::time();
  while (true) {
    const float s = static_cast<float>(engine::Time::time() - start) / speed;
    if (flying) flying->transform()->SetPosition({curveX.Evaluate(s), curveY.Evaluate(s), 0.0f});
    if (s >= kFlightEnd) break;
    co_await engine::NextFixedStep();
  }
  PlaySoundCue("CollectTargetAudio");
  if (order >= 1 && order <= 4) EmitLevelEvent(TargetCounted{order});
  engine::Destroy(flying.get());
  --flyingItems;
}

void itemGrid::AddScore(int points) {
  score = AddSaturating(score, points, kScoreCeiling);
  // A score target is met by the score itself: its amount left is what the score
  // still lacks, so the panel and the end-of-move decision see it like any other.
  for (const TargetSlot& slot : Targets(*this)) {
    if (slot.type != TARGET_TYPE::SCORE) continue;
    *slot.left = std::max(0, slot.amount - score);
  }
  EmitLevelEvent(ScoreChanged{score});
}

bool itemGrid::GenerateGingerbread() {
  const StageLoader* level = StageLoader::instance;
  if (level == nullptr || skipGenerateGingerbread) return false;
  int rocketsLeft = 0;
  bool hasRocketTarget = false;
  for (const TargetSlot& slot : Targets(*this)) {
    if (slot.type != TARGET_TYPE::ROCKET) continue;
    hasRocketTarget = true;
    rocketsLeft += *slot.left;
  }
  if (!hasRocketTarget || rocketsLeft <= 0) return false;
  const std::vector<Item*> pieces = GetListItems();
  const auto rockets = std::count_if(pieces.begin(), pieces.end(),
                                     [](const Item* piece) { return piece != nullptr && piece->IsGingerbread(); });
  if (rockets >= level->maxRockettoys || generatingGingerbread) return false;
  if (engine::Random::Range(0, 2) == 0 && skipGingerbreadCount < 2) {
    ++skipGingerbreadCount;
    return false;
  }
  skipGingerbreadCount = 0;
  generatingGingerbread = true;
  if (level->rocketToysMarkers.empty()) return false;
  const int column = level->rocketToysMarkers[static_cast<std::size_t>(
      engine::Random::Range(0, static_cast<int>(level->rocketToysMarkers.size())))];
  Node* bottom = GetNode(RowCount() - 1, column);
  Item* piece = bottom != nullptr ? bottom->item.get() : nullptr;
  if (piece == nullptr) return false;
  piece->ChangeToGingerbread(level->RandomRockets());
  return true;
}

}  // namespace game
