/*
 * Keeps one tutorial overlay in step with the board. Start notes the moves left and sets the arrow
 * looping; from then on every LateUpdate finds the opening in screen pixels, converts it to the
 * root's local units, and lays the mask panels, the fillers and the arrow around it. Presses on
 * the mask and buttons raise a touch flag in Configuration that the whole game shares, and
 * holding_ remembers whether this overlay raised it, so that hiding can lower it again. Update
 * hides the overlay when the level ends or the awaited move is made. Configure has to run before
 * the first frame.
 */
#include "game/tutorial/HelpPopup.h"

#include <algorithm>
#include <cmath>
#include <queue>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/board/Node.h"
#include "game/board/StageLoader.h"
#include "game/board/itemGrid.h"
#include "game/common/Configuration.h"
#include "game/pieces/Item.h"
#include "game/tutorial/Help.h"

namespace game {
namespace {

constexpr float kArrowSeconds = 1.5f;
// PlaceArrow derives its distance from this value, so it has to match the size BuildArrow gives
// the image.
constexpr float kArrowSize = 110.0f;          // canvas units
constexpr float kArrowGap = 8.0f;             // between the arrow's tip and the opening
constexpr float kCanvasUnitsPerWorldUnit = 100.0f;  // without a camera to measure one

// Without a loader this gives 0, which is neither an arrow level nor one where Next leads on.
int CurrentLevel() { return StageLoader::instance != nullptr ? StageLoader::instance->Stage : 0; }

void SetTouchSwallowed(bool swallowed) {
  if (Configuration::instance != nullptr) Configuration::instance->touchIsSwallowed = swallowed;
}

bool ArrowLoopsOnLevel(int level) {
  static constexpr int kLevels[] = {1, 2, 3, 4, 5, 6, 7, 10, 12, 15, 18, 20, 23, 25};
  return std::find(std::begin(kLevels), std::end(kLevels), level) != std::end(kLevels);
}

// The screen rectangle covering the board cells, or nothing when the board or a cell
// is missing.
std::optional<engine::PixelRect> CellsOnScreen(const std::vector<std::pair<int, int>>& cells) {
  itemGrid* grid = itemGrid::instance;
  const engine::Camera* camera = engine::Camera::main();
  if (grid == nullptr || camera == nullptr || cells.empty()) return std::nullopt;
  // A cell goes from the grid's local space to world space and then to screen pixels, so a moved
  // or scaled board is followed.
  const auto screenOf = [&](int row, int column) {
    return camera->WorldToScreenPoint(grid->transform()->TransformPoint(grid->NodeLocalPosition(row, column)));
  };
  const engine::Vec2 origin = screenOf(0, 0);
  const engine::Vec2 across = screenOf(0, 1);
  // Half a cell is half the step between two columns, and it serves for the height too, so cells
  // count as square on screen. With columns 0 and 1 at x 100 and 180, half is 40, and a cell
  // centred at (100, 300) covers 60 to 140 by 260 to 340.
  const float half = std::fabs(across.x - origin.x) * 0.5f;
  // The edges start inside out so that the first cell sets all four; the check for an empty list
  // above makes sure there is one.
  float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
  for (const auto& [row, column] : cells) {
    // One missing cell gives up the whole rectangle rather than a smaller one.
    if (grid->GetNode(row, column) == nullptr) return std::nullopt;
    const engine::Vec2 centre = screenOf(row, column);
    left = std::min(left, centre.x - half);
    right = std::max(right, centre.x + half);
    top = std::min(top, centre.y - half);
    bottom = std::max(bottom, centre.y + half);
  }
  return engine::PixelRect{left, top, right - left, bottom - top};
}

// The part before the first slash is looked up among the game objects, and the rest as a path
// below it; a path without a slash is just the object's name. A child that is inactive in the
// hierarchy counts as not found, so the mask does not open over something hidden.
std::optional<engine::PixelRect> ElementOnScreen(const std::string& path) {
  const std::size_t slash = path.find('/');
  engine::GameObject* object = engine::GameObject::Find(path.substr(0, slash));
  if (object != nullptr && slash != std::string::npos) {
    engine::Transform* child = object->transform()->Find(path.substr(slash + 1));
    object = child != nullptr && child->gameObject()->activeInHierarchy() ? child->gameObject() : nullptr;
  }
  if (object == nullptr) return std::nullopt;
  const auto* rect = object->GetComponent<engine::RectTransform>();
  if (rect == nullptr || rect->canvas() == nullptr) return std::nullopt;
  return rect->ScreenRect();
}

// The largest set of neighbouring matchable pieces of one colour (two at least).
std::vector<std::pair<int, int>> LargestGroup() {
  std::vector<std::pair<int, int>> best;
  const itemGrid* grid = itemGrid::instance;
  if (grid == nullptr) return best;
  // Zero means the position cannot belong to a group: no node, no piece, a piece being destroyed
  // or not matchable, or a colour that is not positive. The search below also asks for positions
  // one step off the board, so it needs GetNode to give null there.
  const auto colourAt = [grid](int row, int column) {
    const Node* cell = grid->GetNode(row, column);
    const Item* piece = cell != nullptr ? cell->item.get() : nullptr;
    return piece != nullptr && !piece->destroying && piece->Matchable() && piece->color > 0 ? piece->color : 0;
  };
  std::vector<std::pair<int, int>> seen;
  const auto wasSeen = [&seen](std::pair<int, int> cell) {
    return std::find(seen.begin(), seen.end(), cell) != seen.end();
  };
  for (const Node* node : grid->nodes) {
    if (node == nullptr || colourAt(node->i, node->j) == 0 || wasSeen({node->i, node->j})) continue;
    const int colour = colourAt(node->i, node->j);
    std::vector<std::pair<int, int>> group;
    std::queue<std::pair<int, int>> open;
    open.push({node->i, node->j});
    // Cells are marked when queued, not when taken out; otherwise a cell touching two members of
    // the group would be queued and counted twice.
    seen.push_back({node->i, node->j});
    while (!open.empty()) {
      const auto [row, column] = open.front();
      open.pop();
      group.push_back({row, column});
      // Neighbours are the four cells sharing a side; diagonals do not join a group.
      for (const auto& [dr, dc] : {std::pair{-1, 0}, std::pair{1, 0}, std::pair{0, -1}, std::pair{0, 1}}) {
        const std::pair<int, int> next{row + dr, column + dc};
        if (colourAt(next.first, next.second) != colour || wasSeen(next)) continue;
        seen.push_back(next);
        open.push(next);
      }
    }
    // The strict comparison keeps the first of equally large groups: sizes 3, 5, 5 in grid order
    // give the first 5. A lone piece is not a group.
    if (group.size() >= 2 && group.size() > best.size()) best = group;
  }
  return best;
}

// Canvas units of one world unit of the main camera, seen from `space`.
float CanvasUnitsPerWorldUnit(const engine::RectTransform& space) {
  const engine::Camera* camera = engine::Camera::main();
  const engine::Canvas* canvas = space.canvas();
  // A scale factor of zero or less would spoil the division below, so it falls back to the fixed
  // ratio as well.
  if (camera == nullptr || canvas == nullptr || canvas->scaleFactor() <= 0.0f) return kCanvasUnitsPerWorldUnit;
  const engine::Vec2 a = camera->WorldToScreenPoint({0.0f, 0.0f, 0.0f});
  const engine::Vec2 b = camera->WorldToScreenPoint({0.0f, 1.0f, 0.0f});
  // The distance on screen between two points one world unit apart, divided by the canvas scale:
  // 192 pixels at a scale of 1.5 give 128 canvas units.
  const float pixels = std::fabs(b.y - a.y);
  return pixels > 0.0f ? pixels / canvas->scaleFactor() : kCanvasUnitsPerWorldUnit;
}

// Mask panels meet on whole pixels, so that no row of pixels between two of them is left
// undimmed or dimmed twice.
std::optional<engine::PixelRect> WholePixels(std::optional<engine::PixelRect> rect) {
  if (!rect) return rect;
  // The edges are rounded, not the size, so that rectangles sharing an edge still share it
  // afterwards. With x 10.4 and width 20.3 the edges become 10 and 31; rounding the width by
  // itself would end the rectangle at 30.
  const float left = std::round(rect->x), top = std::round(rect->y);
  const float right = std::round(rect->x + rect->width), bottom = std::round(rect->y + rect->height);
  return engine::PixelRect{left, top, right - left, bottom - top};
}

// Takes edges measured from the parent's centre, with y upwards, and turns them into a size and a
// middle point: left -360, bottom 50, right 360, top 640 give 720 by 590 at (0, 345). Edges that
// cross, as when an opening reaches past the canvas, give size zero instead of a negative one.
void Place(engine::RectTransform* rect, float left, float bottom, float right, float top) {
  rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
  rect->pivot = {0.5f, 0.5f};
  rect->sizeDelta = {std::max(0.0f, right - left), std::max(0.0f, top - bottom)};
  rect->anchoredPosition = {(left + right) * 0.5f, (bottom + top) * 0.5f};
}

}  // namespace

// The panels come in the order above, below, left, right, which Layout relies on. For an overlay
// without a mask all four are null, and Layout tests just the first.
void HelpPopup::Configure(HelpOverlay overlay, std::array<engine::Image*, 4> maskPanels) {
  overlay_ = std::move(overlay);
  maskPanels_ = maskPanels;
}

void HelpPopup::Start() {
  // Without a board the count stays at -1, which keeps Update from hiding the overlay for a move.
  if (itemGrid::instance != nullptr) movesAtStart_ = itemGrid::instance->moveLeft;
  const int level = CurrentLevel();
  if (arrow == nullptr || !ArrowLoopsOnLevel(level)) return;
  StartArrowLoop(arrow->gameObject());
  // In this one step the child that follows the arrow in its holder loops as well, if there is
  // one.
  if (level == 25 && Help::instance != nullptr && Help::instance->step == 2) {
    engine::Transform* holder = arrow->transform()->parent();
    const int next = arrow->transform()->GetSiblingIndex() + 1;
    if (holder != nullptr && next < holder->childCount()) StartArrowLoop(holder->GetChild(next)->gameObject());
  }
}

// One world unit against the object's own y axis, then back to the start, for ever.
// UI elements are placed by their rect transform, so the offset moves the anchored
// position; the axis follows the object's rotation.
void HelpPopup::StartArrowLoop(engine::GameObject* object) const {
  auto* rect = object->GetComponent<engine::RectTransform>();
  if (rect == nullptr) return;
  const float radians = object->transform()->rotation() * 3.14159265f / 180.0f;
  // The y axis turned by the object's rotation. At 90 degrees it is (-1, 0), so moving against it
  // carries the arrow to the right.
  const engine::Vec2 ownY{-std::sin(radians), std::cos(radians)};
  const float distance = CanvasUnitsPerWorldUnit(*rect);
  // Each step is computed from this fixed start rather than added to the last position, so no
  // error builds up over the loops.
  const engine::Vec2 start = rect->anchoredPosition;
  // The callback goes through this reference and does nothing once it yields null.
  engine::Ref<engine::RectTransform> moved(rect);
  engine::Tweens::Value(object, 0.0f, 1.0f, kArrowSeconds,
                        [moved, start, ownY, distance](float t) {
                          if (engine::RectTransform* target = moved.get()) {
                            target->anchoredPosition = {start.x - ownY.x * distance * t,
                                                        start.y - ownY.y * distance * t};
                          }
                        })
      .SetLoops(engine::LoopType::Restart, -1)
      .SetName("HelpArrow");
}

void HelpPopup::Update() {
  if (LevelOver()) {
    HideSelf();
    return;
  }
  if (overlay_.until == HelpOverlay::Until::Move && itemGrid::instance != nullptr && movesAtStart_ >= 0 &&
      itemGrid::instance->moveLeft < movesAtStart_) {
    HideSelf();
  }
}

void HelpPopup::LateUpdate() { Layout(); }

// Without a board the level counts as still being played.
bool HelpPopup::LevelOver() const {
  return itemGrid::instance != nullptr && itemGrid::instance->Outcome().result != LevelResult::Playing;
}

// A press held when the overlay goes would leave the board shut, so it is let go.
void HelpPopup::HideSelf() {
  // The flag is shared, so it is lowered here just when this overlay holds it.
  if (holding_) SetTouchSwallowed(false);
  holding_ = false;
  gameObject()->SetActive(false);
}

// Covers deactivation that does not come through HideSelf. After HideSelf or Release holding_ is
// already false, so the flag is not touched a second time.
void HelpPopup::OnDisable() {
  if (holding_) SetTouchSwallowed(false);
  holding_ = false;
}

// A press just shuts the board off; what a button or the mask does happens on release.
void HelpPopup::NextButtonDown() { Swallow(); }
void HelpPopup::SkipButtonDown() { Swallow(); }
void HelpPopup::MaskDown() { Swallow(); }

void HelpPopup::Swallow() {
  holding_ = true;
  SetTouchSwallowed(true);
}

void HelpPopup::Release() {
  holding_ = false;
  SetTouchSwallowed(false);
}

// With another Until value a tap on the mask is swallowed and the overlay stays.
void HelpPopup::MaskUp() {
  Release();
  if (overlay_.until == HelpOverlay::Until::Tap) HideSelf();
}

void HelpPopup::NextButtonUp() {
  Release();
  Help* help = Help::instance;
  const int level = CurrentLevel();
  // Next leads on at level 13, and at level 1 during step 1; elsewhere it merely ends the press.
  if (help == nullptr || !(level == 13 || (level == 1 && help->step == 1))) return;
  engine::Transform* parent = transform()->parent();
  (void)help->ShowOverlay(level == 13 ? Configuration::Level13Step2() : Configuration::Level1Step2(), 2,
                          parent != nullptr ? parent->gameObject() : nullptr);
  // Release has already cleared holding_, so OnDisable leaves the touch flag alone here, even
  // though the second overlay has been asked for by then.
  gameObject()->SetActive(false);
}

void HelpPopup::SkipButtonUp() {
  Release();
  if (Help* help = Help::instance) {
    // The step is back at 0 before SelfDisactive runs.
    help->step = 0;
    help->SelfDisactive();
  }
}

std::optional<engine::PixelRect> HelpPopup::OpeningOnScreen() const {
  if (const auto* cells = std::get_if<HelpOverlay::Cells>(&overlay_.opening)) return CellsOnScreen(cells->cells);
  if (std::holds_alternative<HelpOverlay::Group>(overlay_.opening)) {
    // Until Layout has chosen a group there is no opening, and the mask covers everything.
    return groupCells_.empty() ? std::nullopt : CellsOnScreen(groupCells_);
  }
  if (const auto* element = std::get_if<HelpOverlay::Element>(&overlay_.opening)) return ElementOnScreen(element->path);
  return std::nullopt;
}

void HelpPopup::Layout() {
  auto* root = engine::RectTransform::Of(gameObject());
  if (root->canvas() == nullptr) return;
  // Tried again each frame until a group turns up, then kept, so the opening does not jump to
  // another group when the board changes.
  if (std::holds_alternative<HelpOverlay::Group>(overlay_.opening) && groupCells_.empty()) groupCells_ = LargestGroup();
  const engine::UiRect whole = root->rect();
  const float left = whole.x, bottom = whole.y, right = whole.x + whole.width, top = whole.y + whole.height;

  std::optional<engine::UiRect> hole;
  if (const auto screen = WholePixels(OpeningOnScreen())) {
    engine::Vec2 a, b;
    // Two opposite corners are converted, and the minimum and absolute difference make the result
    // independent of which way either axis runs. Corners at (-100, 50) and (60, -30) give x -100,
    // y -30, width 160, height 80.
    if (root->ScreenPointToLocal({screen->x, screen->y}, a) &&
        root->ScreenPointToLocal({screen->x + screen->width, screen->y + screen->height}, b)) {
      hole = engine::UiRect{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    }
  }
  if (maskPanels_[0] != nullptr) {
    if (hole) {
      // The upper and lower panels take the full width and the side ones just the opening's
      // height, so the four do not overlap. For a canvas of -360 to 360 by -640 to 640 and an
      // opening at x -100, y -30, 160 by 80, the upper runs from y 50 to 640, the lower from -640
      // to -30, the left from x -360 to -100 and the right from 60 to 360.
      Place(maskPanels_[0]->rectTransform(), left, hole->y + hole->height, right, top);     // above
      Place(maskPanels_[1]->rectTransform(), left, bottom, right, hole->y);                 // below
      Place(maskPanels_[2]->rectTransform(), left, hole->y, hole->x, hole->y + hole->height);  // left
      Place(maskPanels_[3]->rectTransform(), hole->x + hole->width, hole->y, right, hole->y + hole->height);
    } else {
      // Without an opening one panel dims the whole canvas and the other three shrink to nothing.
      Place(maskPanels_[0]->rectTransform(), left, bottom, right, top);
      for (int k = 1; k < 4; ++k) Place(maskPanels_[k]->rectTransform(), 0.0f, 0.0f, 0.0f, 0.0f);
    }
  }
  // The fillers copy their colour from the first panel, so they need a mask to exist.
  if (maskPanels_[0] != nullptr) PlaceFillers(root);
  if (arrow != nullptr) PlaceArrow(hole);
}

const std::vector<std::pair<int, int>>& HelpPopup::OpeningCells() const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::vector<std::pair<int, int>> none;
  if (const auto* cells = std::get_if<HelpOverlay::Cells>(&overlay_.opening)) return cells->cells;
  if (std::holds_alternative<HelpOverlay::Group>(overlay_.opening)) return groupCells_;
  return none;
}

std::vector<std::pair<int, int>> HelpPopup::CoveredCells() const {
  const std::vector<std::pair<int, int>>& open = OpeningCells();
  std::vector<std::pair<int, int>> covered;
  if (open.empty() || itemGrid::instance == nullptr) return covered;
  // Finds the smallest rectangle of rows and columns around the opening's cells and collects the
  // others within it. For cells (2,3), (2,4) and (3,3) the rectangle is rows 2 to 3 by columns 3
  // to 4, leaving (3,4) to cover.
  int top = open.front().first, bottom = top, left = open.front().second, right = left;
  for (const auto& [row, column] : open) {
    top = std::min(top, row);
    bottom = std::max(bottom, row);
    left = std::min(left, column);
    right = std::max(right, column);
  }
  for (int row = top; row <= bottom; ++row) {
    for (int column = left; column <= right; ++column) {
      const bool own = std::find(open.begin(), open.end(), std::pair{row, column}) != open.end();
      if (!own && itemGrid::instance->GetNode(row, column) != nullptr) covered.emplace_back(row, column);
    }
  }
  return covered;
}

void HelpPopup::PlaceFillers(engine::RectTransform* root) {
  // The opening's cells are fixed once it has them (a group is chosen once), so the
  // cells to cover are found once; only their place on screen is followed each frame.
  if (!coveredFound_ && !OpeningCells().empty()) {
    // The separate flag matters when the list comes out empty, as for a full rectangle of cells;
    // without it the search would run again every frame.
    coveredCells_ = CoveredCells();
    coveredFound_ = true;
  }
  const std::vector<std::pair<int, int>>& covered = coveredCells_;
  std::size_t used = 0;
  for (const auto& cell : covered) {
    // Rounded the same way as the opening, so that fillers and panels meet on the same pixel
    // edges.
    const auto screen = WholePixels(CellsOnScreen({cell}));
    engine::Vec2 a, b;
    if (!screen || !root->ScreenPointToLocal({screen->x, screen->y}, a) ||
        !root->ScreenPointToLocal({screen->x + screen->width, screen->y + screen->height}, b)) {
      continue;
    }
    // The index advances only for cells that could be placed, so a filler is not tied to one cell
    // from frame to frame.
    engine::Image* filler = Filler(used++);
    filler->gameObject()->SetActive(true);
    Place(filler->rectTransform(), std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y));
  }
  // Fillers left over from an earlier frame are hidden and kept for reuse.
  for (std::size_t k = used; k < fillers_.size(); ++k) fillers_[k]->gameObject()->SetActive(false);
}

engine::Image* HelpPopup::Filler(std::size_t index) {
  // Grows the pool on demand. Each new filler is slotted in behind the four panels and the fillers
  // before it: the third gets sibling index 4 + 2 = 6. This relies on the panels being the root's
  // first children.
  while (fillers_.size() <= index) {
    const engine::Image* panel = maskPanels_[0];
    engine::GameObject* object = engine::GameObject::Create("MaskCell", gameObject());
    // Drawn with the mask, under the arrow and the bubble.
    object->transform()->SetSiblingIndex(static_cast<int>(maskPanels_.size() + fillers_.size()));
    auto* image = object->AddComponent<engine::Image>();
    image->color = panel->color;
    image->preserveAspect = false;
    image->raycastTarget = true;
    // A press on a filler acts like one on the mask itself, including closing an overlay that
    // waits for a tap.
    auto* press = object->AddComponent<HelpPressArea>();
    press->onDown = [this] { MaskDown(); };
    press->onUp = [this] { MaskUp(); };
    fillers_.push_back(image);
  }
  return fillers_[index];
}

// The arrow's holder sits beside the opening, the arrow's tip towards it; the arrow
// itself keeps the loop's offset inside the holder.
void HelpPopup::PlaceArrow(const std::optional<engine::UiRect>& hole) {
  engine::Transform* holder = arrow->transform()->parent();
  if (holder == nullptr) return;
  holder->gameObject()->SetActive(hole.has_value());
  if (!hole) return;
  const engine::Vec2 centre = hole->center();
  // From the opening's edge to the arrow's centre: 110 / 2 + 8 = 63 canvas units.
  const float reach = kArrowSize * 0.5f + kArrowGap;
  engine::Vec2 at = centre;
  // The arrow stands on the side opposite to where it points. Pointing down at an opening whose
  // top edge is at y 50 puts its centre at y 113; the other axis stays on the opening's centre.
  switch (overlay_.pointing) {
    case HelpOverlay::Pointing::Down: at.y = hole->y + hole->height + reach; break;
    case HelpOverlay::Pointing::Up: at.y = hole->y - reach; break;
    case HelpOverlay::Pointing::Left: at.x = hole->x + hole->width + reach; break;
    case HelpOverlay::Pointing::Right: at.x = hole->x - reach; break;
  }
  auto* rect = engine::RectTransform::Of(holder->gameObject());
  rect->anchoredPosition = at;
}

}  // namespace game
