/*
 * Turns the level data held by StageLoader into a board of nodes with their layers, and offers the
 * lookups and match grouping that work on it. Start copies the move and target counts, builds the
 * board, applies the start boosters and then launches the level-start routine. GenerateBoard fills
 * `nodes` in board order first; the layer passes then walk that list and hang tiles, waffles,
 * pieces, locks and exit boxes under each node. Later passes read what earlier ones stored, so
 * their order matters. GetMatches collects groups from the nodes, and the two combine methods mark
 * one member of a group through its `next` field.
 */
#include <algorithm>
#include <string>

#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "game/board/Cage.h"
#include "game/board/Node.h"
#include "game/board/StageLoader.h"
#include "game/board/Tile.h"
#include "game/board/Waffle.h"
#include "game/board/itemGrid.h"
#include "game/common/Configuration.h"
#include "game/pieces/Item.h"

namespace game {

itemGrid* itemGrid::instance = nullptr;

namespace {

// A missing layer is read as an empty list; every cell of it is NONE.
template <typename Kind>
Kind LayerEntry(const std::vector<Kind>& layer, int order) {
  return order >= 0 && order < static_cast<int>(layer.size()) ? layer[static_cast<std::size_t>(order)] : Kind::NONE;
}

// Exit boxes sit just below their cell, where collectibles leave the board.
constexpr engine::Vec3 kCollectibleBoxOffset{0.0f, -0.76f, 0.0f};

// Gates both exit box passes: a level without a collectible target gets no boxes, even when its
// data holds markers.
bool HasCollectibleTarget(const LevelData& level) {
  return level.target1Type == TARGET_TYPE::COLLECTIBLE || level.target2Type == TARGET_TYPE::COLLECTIBLE ||
         level.target3Type == TARGET_TYPE::COLLECTIBLE || level.target4Type == TARGET_TYPE::COLLECTIBLE;
}

// The new object becomes a child of the node. GenerateBoard gives the nodes no position of their
// own, so the cell's offset has to be carried by localPosition here. Returns null when the
// template cannot be instantiated, which callers that look for a component must check.
engine::GameObject* InstantiateLayer(std::string_view path, Node& node, std::string name, engine::Vec3 localPosition) {
  engine::GameObject* object = engine::Resources::Instantiate(path, node.gameObject());
  if (object == nullptr) return nullptr;
  object->SetName(std::move(name));
  object->transform()->SetLocalPosition(localPosition);
  return object;
}

// The member of a group in the cell with the smallest board order.
Item* TopLeftMost(const std::vector<Item*>& group) {
  // The row outweighs the column: with 9 columns, row 1 column 7 (order 16) comes before row 2
  // column 0 (order 18). Members that are null or have left their cell are skipped, and null is
  // returned when none remain.
  Item* first = nullptr;
  for (Item* member : group) {
    if (member == nullptr || !member->node) continue;
    if (first == nullptr || member->node->OrderOnBoard() < first->node->OrderOnBoard()) first = member;
  }
  return first;
}

// A set `next` means a combine method has already chosen a member of this group, so the first mark
// stands and a later call leaves the group alone.
bool AnyMarked(const std::vector<Item*>& group) {
  return std::any_of(group.begin(), group.end(),
                     [](const Item* member) { return member != nullptr && member->next != ITEM_TYPE::NONE; });
}

enum class FirstNeighbour { None, Right, Bottom };

// Which of q's right and bottom cells is met first walking the group in its order.
FirstNeighbour FirstInGroupNeighbour(const std::vector<Item*>& group, const Item& q) {
  // Needs q to stand in a cell, which TopLeftMost guarantees for the piece it returns.
  const Node* right = q.node->RightNeighbor();
  const Node* bottom = q.node->BottomNeighbor();
  // When the group holds both neighbours, as in an L shape, the group's own order decides between
  // them, not their place on the board.
  for (const Item* member : group) {
    if (member == nullptr || !member->node) continue;
    if (right != nullptr && member->node.get() == right) return FirstNeighbour::Right;
    if (bottom != nullptr && member->node.get() == bottom) return FirstNeighbour::Bottom;
  }
  return FirstNeighbour::None;
}

}  // namespace

void itemGrid::Awake() {
  // The first board to wake keeps the role; OnDestroy clears the pointer only for that same board,
  // so a second one cannot unset it.
  if (instance == nullptr) instance = this;
}

// The presenter is registered by the address of a member, so OnDisable has to take it out again
// before this object goes away.
void itemGrid::OnEnable() { AddBoardPresenter(&effects_); }

void itemGrid::OnDisable() { RemoveBoardPresenter(&effects_); }

void itemGrid::Start() {
  const StageLoader* loader = StageLoader::instance;
  state = GAME_STATE::PREPARING_LEVEL;
  if (loader != nullptr) {
    // Must come before BeginBooster, which adds its extra moves to moveLeft; assigning afterwards
    // would lose them. Without a loader the counts keep their values and the board has no rows or
    // columns.
    moveLeft = loader->moves;
    target1Left = loader->target1Amount;
    target2Left = loader->target2Amount;
    target3Left = loader->target3Amount;
    target4Left = loader->target4Amount;
  }
  GenerateBoard();
  // The start boosters work on the built board; the level's first MovesChanged already
  // counts the extra moves.
  BeginBooster();
  EmitLevelEvent(MovesChanged{moveLeft, false, false});
  StartRoutine(StartTargetPopup(), "StartTargetPopup");
}

void itemGrid::OnDestroy() {
  if (instance == this) instance = nullptr;
}

int itemGrid::RowCount() const { return StageLoader::instance != nullptr ? StageLoader::instance->row : 0; }

int itemGrid::ColumnCount() const { return StageLoader::instance != nullptr ? StageLoader::instance->column : 0; }

Node* itemGrid::GetNode(int row, int column) const {
  // The column needs its own check because the order alone would wrap: with 9 columns, row 1
  // column -1 gives order 8, the last cell of row 0.
  if (row < 0 || column < 0 || row >= RowCount() || column >= ColumnCount()) return nullptr;
  const int order = NodeOrder(row, column);
  // The list can be shorter than the level's size while the board is still being built.
  return order < static_cast<int>(nodes.size()) ? nodes[static_cast<std::size_t>(order)] : nullptr;
}

int itemGrid::NodeOrder(int i, int j) const { return i * ColumnCount() + j; }

engine::Vec3 itemGrid::NodeLocalPosition(int i, int j) {
  // Computed on first use and kept, with zero standing for not computed yet. The grid is centred
  // on x and shifted down by 1; rows grow downwards. For 9 by 9 the first cell is at (-3.84,
  // 2.84), and row 2 column 3 is at (-0.96, 0.92).
  if (firstNodePosition == engine::Vec3::Zero()) {
    const float columns = static_cast<float>(ColumnCount());
    const float rows = static_cast<float>(RowCount());
    firstNodePosition = {-(columns - 1.0f) * NodeSize * 0.5f, (rows - 1.0f) * NodeSize * 0.5f - 1.0f, 0.0f};
  }
  return {firstNodePosition.x + static_cast<float>(j) * NodeSize, firstNodePosition.y - static_cast<float>(i) * NodeSize,
          0.0f};
}

std::vector<Item*> itemGrid::GetListItems() const {
  std::vector<Item*> items;
  items.reserve(nodes.size());
  // Empty cells and missing nodes give null entries, so an index in the result is still a board
  // order.
  for (const Node* node : nodes) items.push_back(node != nullptr ? node->item.get() : nullptr);
  return items;
}

Item* itemGrid::GetUpperItem(const Node* node) const {
  if (node == nullptr) return nullptr;
  const Node* upper = node->TopNeighbor();
  return upper != nullptr ? upper->item.get() : nullptr;
}

void itemGrid::GenerateBoard() {
  const int rows = RowCount();
  const int columns = ColumnCount();
  // Appends to `nodes` without clearing it, so the list has to be empty on entry for index and
  // board order to agree.
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      engine::GameObject* object = engine::Resources::Instantiate(Configuration::NodeTemplate(), gameObject());
      Node* node = object != nullptr ? object->GetComponent<Node>() : nullptr;
      if (node == nullptr) {
        // Keep board order intact even without the template, so lookups stay in step.
        nodes.push_back(nullptr);
        continue;
      }
      object->SetName("Node " + std::to_string(NodeOrder(i, j)));
      node->grid = this;
      node->i = i;
      node->j = j;
      nodes.push_back(node);
    }
  }
  // Tiles come first because the piece pass and the column box pass test them through TileNode,
  // and the border pass starts only after the tile pass has visited the whole board.
  GenerateTileLayer();
  GenerateTileBorder();
  GeneratebreakableLayer();
  GenerateItemLayer();
  GenerateCageLayer();
  GenerateCollectibleBoxByColumn();
  GenerateCollectibleBoxByNode();
}

void itemGrid::GenerateTileLayer() {
  const StageLoader* loader = StageLoader::instance;
  if (loader == nullptr) return;
  for (Node* node : nodes) {
    if (node == nullptr) continue;
    const TILE_TYPE kind = LayerEntry(loader->tileLayerData, node->OrderOnBoard());
    // A NONE cell also gets an object, from its own template, so holes can carry a Tile with type
    // NONE.
    std::string_view path = Configuration::NoneTileTemplate();
    if (kind == TILE_TYPE::LIGHT_TILE) path = Configuration::LightTileTemplate();
    if (kind == TILE_TYPE::DARD_TILE) path = Configuration::DarkTileTemplate();
    engine::GameObject* object = InstantiateLayer(path, *node, "Tile", NodeLocalPosition(node->i, node->j));
    Tile* tile = object != nullptr ? object->GetComponent<Tile>() : nullptr;
    if (tile == nullptr) continue;
    tile->type = kind;
    tile->node = node;
    node->tile = tile;
  }
}

void itemGrid::GenerateTileBorder() {
  for (Node* node : nodes) {
    if (node != nullptr && node->tile) node->tile->SetBorder();
  }
}

void itemGrid::GeneratebreakableLayer() {
  const StageLoader* loader = StageLoader::instance;
  if (loader == nullptr) return;
  for (Node* node : nodes) {
    if (node == nullptr) continue;
    const WAFFLE_TYPE kind = LayerEntry(loader->breakableLayerData, node->OrderOnBoard());
    std::string_view path;
    if (kind == WAFFLE_TYPE::WAFFLE_1) path = Configuration::Waffle1();
    if (kind == WAFFLE_TYPE::WAFFLE_2) path = Configuration::Waffle2();
    if (kind == WAFFLE_TYPE::WAFFLE_3) path = Configuration::Waffle3();
    // NONE leaves the path empty, and such a cell gets no waffle object at all.
    if (path.empty()) continue;
    engine::GameObject* object = InstantiateLayer(path, *node, "Waffle", NodeLocalPosition(node->i, node->j));
    Waffle* waffle = object != nullptr ? object->GetComponent<Waffle>() : nullptr;
    if (waffle == nullptr) continue;
    waffle->type = kind;
    waffle->node = node;
    node->waffle = waffle;
  }
}

void itemGrid::GenerateItemLayer() {
  const StageLoader* loader = StageLoader::instance;
  if (loader == nullptr) return;
  for (Node* node : nodes) {
    // A cell stores a piece only on a light or dark tile.
    if (node == nullptr || !Tile::TileNode(node)) continue;
    // Called for NONE entries too; the decision about those is left to the node.
    node->GenerateItem(LayerEntry(loader->itemLayerData, node->OrderOnBoard()));
    InstantiateLayer(Configuration::Mask(), *node, "Mask", NodeLocalPosition(node->i, node->j));
  }
}

void itemGrid::GenerateCageLayer() {
  const StageLoader* loader = StageLoader::instance;
  if (loader == nullptr) return;
  for (Node* node : nodes) {
    if (node == nullptr || LayerEntry(loader->lockLayerData, node->OrderOnBoard()) != LOCK_TYPE::LOCK_1) continue;
    engine::GameObject* object =
        InstantiateLayer(Configuration::Lock1(), *node, "Lock", NodeLocalPosition(node->i, node->j));
    Cage* cage = object != nullptr ? object->GetComponent<Cage>() : nullptr;
    if (cage == nullptr) continue;
    cage->type = LOCK_TYPE::LOCK_1;
    cage->node = node;
    node->cage = cage;
  }
}

void itemGrid::GenerateCollectibleBoxByColumn() {
  const StageLoader* loader = StageLoader::instance;
  if (loader == nullptr || !HasCollectibleTarget(*loader)) return;
  for (const int column : loader->collectibleCollectColumnMarkers) {
    // These markers are column numbers, and the box goes to the bottom row. A column outside the
    // board gives a null node, and a hole in the bottom row gets no box.
    Node* node = GetNode(RowCount() - 1, column);
    if (node == nullptr || !Tile::TileNode(node)) continue;
    InstantiateLayer(Configuration::CollectibleBox(), *node, "Box",
                     NodeLocalPosition(node->i, node->j) + kCollectibleBoxOffset);
  }
}

void itemGrid::GenerateCollectibleBoxByNode() {
  const StageLoader* loader = StageLoader::instance;
  if (loader == nullptr || !HasCollectibleTarget(*loader)) return;
  for (Node* node : nodes) {
    if (node == nullptr) continue;
    const auto& markers = loader->collectibleCollectNodeMarkers;
    // These markers are board orders, not columns: with 9 columns, 21 means row 2 column 3. The
    // walk goes over nodes, so a repeated marker still gives one box.
    if (std::find(markers.begin(), markers.end(), node->OrderOnBoard()) == markers.end()) continue;
    InstantiateLayer(Configuration::CollectibleBox(), *node, "Box",
                     NodeLocalPosition(node->i, node->j) + kCollectibleBoxOffset);
  }
}

std::vector<std::vector<Item*>> itemGrid::GetMatches(FIND_DIRECTION direction, int matches) {
  std::vector<std::vector<Item*>> groups;
  for (Node* node : nodes) {
    if (node == nullptr) continue;
    auto group = node->FindMatches(direction, matches);
    // A node may report no group or one that is too short; both are dropped. The group is moved
    // out, so it must not be read after this line.
    if (group && static_cast<int>(group->size()) >= matches) groups.push_back(std::move(*group));
  }
  return groups;
}

void itemGrid::SetColRowBreakerCombine(const std::vector<Item*>& group) {
  if (AnyMarked(group)) return;
  Item* q = TopLeftMost(group);
  if (q == nullptr) return;
  switch (FirstInGroupNeighbour(group, *q)) {
    case FirstNeighbour::Right:
      // A group running to the right yields a column breaker, one running down a row breaker, so
      // the blast crosses the line that made it. For row 2, columns 3 to 6, the piece at column 3
      // is marked with the breaker of its own type.
      q->next = Item::GetColumnBreaker(q->type);
      break;
    case FirstNeighbour::Bottom:
      q->next = Item::GetRowBreaker(q->type);
      break;
    case FirstNeighbour::None:
      break;
  }
}

void itemGrid::SetRainbowCombine(const std::vector<Item*>& group) {
  if (AnyMarked(group)) return;
  Item* q = TopLeftMost(group);
  if (q == nullptr) return;
  switch (FirstInGroupNeighbour(group, *q)) {
    case FirstNeighbour::Right:
      // For a group running right, the third member in group order is marked instead of the first;
      // in a row of five listed left to right that is the middle piece. The size check protects
      // the index, since the group's length is not tested elsewhere here. A group running down
      // marks its top piece.
      if (group.size() > 2 && group[2] != nullptr) group[2]->next = ITEM_TYPE::ITEM_COLORCONE;
      break;
    case FirstNeighbour::Bottom:
      q->next = ITEM_TYPE::ITEM_COLORCONE;
      break;
    case FirstNeighbour::None:
      break;
  }
}

}  // namespace game
