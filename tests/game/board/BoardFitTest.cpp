/*
 * Opens generated rectangular levels without a window and checks that the fitted board is centred
 * in the space the screen's panels leave free and fills nine tenths of it. Each test sets the
 * logical screen, opens a level through FitLevel, reads the panels' rectangles by object name and
 * works out the free area itself. CheckCells then measures the cells and returns their common
 * bounds for the centring and size checks. The screen must be set before the level opens, and
 * frames must run before anything is measured.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <variant>

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "game/board/BoardFit.h"
#include "game/common/Configuration.h"
#include "game/level/HeadlessLevel.h"
#include "game/player/save/CoreData.h"
#include "tests/game/board/BoardTestSupport.h"

namespace game {
namespace {

using testing::LevelSketch;
using testing::LevelText;

// Logical screen size in pixels. Exactly 720 x 1280 counts as portrait, since IsWide uses a strict
// comparison: 1080 x 2340 gives 1382400 against 1684800 and is portrait too, while 1920 x 1080 is
// wide.
struct Screen {
  int width;
  int height;
};

// The screens' own layout: on a portrait screen the target panel and the booster bar
// lie under the board; on a wider one than 720 x 1280 the panel stands left of it and
// the bar right of it.
bool IsWide(const Screen& screen) { return screen.width * 1280 > screen.height * 720; }

// A missing object gives an empty rectangle instead of a crash, which a check for a height above
// zero then reports.
engine::PixelRect RectOf(const char* name) {
  const engine::GameObject* object = engine::GameObject::Find(name);
  if (object == nullptr) return {};
  return object->GetComponent<engine::RectTransform>()->ScreenRect();
}

// Sets the logical screen for one test and gives the default back afterwards.
class ScreenSize {
 public:
  explicit ScreenSize(const Screen& screen) { engine::Camera::SetScreenSize(screen.width, screen.height); }
  ~ScreenSize() { engine::Camera::SetScreenSize(720, 1280); }
  // A copy would reset the screen a second time, at the end of its own life, while the original
  // still relies on the size it set.
  ScreenSize(const ScreenSize&) = delete;
  ScreenSize& operator=(const ScreenSize&) = delete;
};

// Writes a level file filled with one kind of tile and opens it. A level that fails to open is
// reported and leaves level_ null, so callers must check opened() before using level().
class FitLevel {
 public:
  FitLevel(int rows, int columns, int stage, const std::filesystem::path& folder) {
    LevelSketch sketch;
    sketch.tileRows.assign(static_cast<std::size_t>(rows), std::string(static_cast<std::size_t>(columns), 'L'));
    const std::filesystem::path file = folder / ("board_" + std::to_string(rows) + "x" + std::to_string(columns) + ".json");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before Open reads it.
    std::ofstream(file) << LevelText(sketch);
    LevelRequest request;
    request.levelFile = file;
    request.stage = stage;
    request.seed = 5;
    request.adjust = [](Configuration& config) { config.showHint = false; };
    // Passed before, so that no tutorial masks the board.
    request.adjustPlayer = [stage](CoreData& data) { data.SaveOpendedLevel(stage + 1); };
    auto opened = HeadlessLevel::Open(request);
    if (auto* error = std::get_if<LevelOpenError>(&opened)) {
      // A fatal assertion cannot be used in a constructor, so the failure is only recorded here
      // and the caller stops the test.
      ADD_FAILURE() << "level did not open: " << error->message;
      return;
    }
    level_ = std::move(std::get<std::unique_ptr<HeadlessLevel>>(opened));
  }

  [[nodiscard]] bool opened() const { return level_ != nullptr; }
  [[nodiscard]] HeadlessLevel& level() const { return *level_; }

 private:
  std::unique_ptr<HeadlessLevel> level_;
};

// Starts inside out, with left and top huge and right and bottom hugely negative, so the first
// cell replaces all four values.
struct Bounds {
  float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
};

// Every cell's screen rectangle, checked against the free area, and the cells' bounds.
Bounds CheckCells(HeadlessLevel& level, int rows, int columns, const engine::PixelRect& free, const std::string& where) {
  const LevelSession& session = level.session();
  // The cell size is taken from the distance between neighbouring centres, so the board needs at
  // least two rows and two columns, and cells (0, 0), (0, 1) and (1, 0) must have a screen point.
  // With a pitch of 64, a cell centred at x 100 spans 68 to 132.
  const float pitchX = session.CellScreenPoint(0, 1)->x - session.CellScreenPoint(0, 0)->x;
  const float pitchY = session.CellScreenPoint(1, 0)->y - session.CellScreenPoint(0, 0)->y;
  EXPECT_GT(pitchX, 0.0f) << where;
  EXPECT_NEAR(pitchX, pitchY, 0.01f) << where << ": cells are not square";
  constexpr float kSlack = 0.5f;  // pixels
  Bounds bounds;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < columns; ++j) {
      const engine::Vec2 centre = *session.CellScreenPoint(i, j);
      const float left = centre.x - pitchX * 0.5f;
      const float right = centre.x + pitchX * 0.5f;
      const float top = centre.y - pitchY * 0.5f;
      const float bottom = centre.y + pitchY * 0.5f;
      const bool inside = left >= free.x - kSlack && right <= free.x + free.width + kSlack &&
                          top >= free.y - kSlack && bottom <= free.y + free.height + kSlack;
      EXPECT_TRUE(inside) << where << ": cell (" << i << ", " << j << ") spans " << left << ".." << right << " x "
                          << top << ".." << bottom;
      // One cell outside is enough to fail the board. Stopping here avoids a message per cell, but
      // the bounds returned then cover only the cells visited before it.
      if (!inside) return bounds;
      bounds = {std::min(bounds.left, left), std::min(bounds.top, top), std::max(bounds.right, right),
                std::max(bounds.bottom, bottom)};
    }
  }
  return bounds;
}

// Runs 5 screens with 8 row counts and 7 column counts, 280 levels in all. Stage 25 is late enough
// for the booster bar to have buttons, so both panels take room from the board.
TEST(BoardFitTest, EveryBoardFitsCentredBetweenTheTopBarAndThePanelsOnEveryScreen) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "vantaro_board_fit";
  std::filesystem::create_directories(folder);
  const Screen screens[] = {{720, 1280}, {1080, 2340}, {1920, 1080}, {1280, 720}, {900, 2100}};
  for (const Screen& screen : screens) {
    // Declared outside the inner loops, so it outlives each level opened for this screen.
    const ScreenSize size(screen);
    for (int rows = 3; rows <= 10; ++rows) {
      for (int columns = 3; columns <= 9; ++columns) {
        const std::string where = std::to_string(screen.width) + "x" + std::to_string(screen.height) + ", " +
                                  std::to_string(rows) + " rows of " + std::to_string(columns);
        FitLevel fit(rows, columns, 25, folder);
        ASSERT_TRUE(fit.opened()) << where;
        // The panels as built, before the booster bar moves under the board.
        fit.level().StepFrames(2);
        const engine::PixelRect top = RectOf(kTopBarName);
        const engine::PixelRect panel = RectOf(kTargetPanelName);
        const engine::PixelRect bar = RectOf(kBoosterBarName);
        ASSERT_GT(top.height, 0.0f) << where;
        ASSERT_GT(panel.height, 0.0f) << where;
        ASSERT_GT(bar.height, 0.0f) << where;
        const float width = static_cast<float>(screen.width);
        const float height = static_cast<float>(screen.height);
        const float freeTop = top.y + top.height;
        // On a wide screen the free area lies between the panel's right edge and the bar's left
        // edge and reaches the bottom. In portrait it spans the full width and ends at whichever
        // of the two starts higher: with the top bar ending at 120, the panel at 900 and the bar
        // at 1000, it is 780 high.
        engine::PixelRect free = IsWide(screen)
                                     ? engine::PixelRect{panel.x + panel.width, freeTop, bar.x - panel.x - panel.width,
                                                         height - freeTop}
                                     : engine::PixelRect{0.0f, freeTop, width, std::min(panel.y, bar.y) - freeTop};
        // Lets the fit finish. The rectangles above must be read before this, because the bar
        // moves.
        fit.level().RunFor(0.3);

        const Bounds cells = CheckCells(fit.level(), rows, columns, free, where);
        EXPECT_NEAR(0.5f * (cells.left + cells.right), free.x + 0.5f * free.width, 1.0f) << where << ": off centre";
        EXPECT_NEAR(0.5f * (cells.top + cells.bottom), free.y + 0.5f * free.height, 1.0f) << where << ": off centre";
        // Cells are square, so only the tighter direction can reach nine tenths. Ten rows of three
        // in a free area 720 x 900 give cells of 81: 810 / 900 = 0.9 in height but 243 / 720 =
        // 0.34 in width, and the larger ratio counts.
        const float filled =
            std::max((cells.right - cells.left) / free.width, (cells.bottom - cells.top) / free.height);
        EXPECT_NEAR(filled, 0.9f, 0.01f) << where << ": the board does not fill the free area";
        // The checks above do not end the test by themselves, so this stops it at the first bad
        // board instead of repeating the failure for the rest.
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

TEST(BoardFitTest, ABarWithoutButtonsLeavesItsRoomToTheBoard) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "vantaro_board_fit";
  std::filesystem::create_directories(folder);
  const ScreenSize size({720, 1280});
  // Ten rows of three make the height decide the size: the width needed is 0.27 of the free
  // height, below 346 even on the full 1280, well under the 648 that nine tenths of the screen
  // width allow.
  FitLevel fit(10, 3, 6, folder);  // no booster is shown before level 7
  ASSERT_TRUE(fit.opened());
  fit.level().RunFor(0.3);
  const engine::PixelRect top = RectOf(kTopBarName);
  const engine::PixelRect panel = RectOf(kTargetPanelName);
  // The free area ends at the target panel alone. If the empty bar still claimed room, the board
  // would come out smaller or off centre against this area.
  const engine::PixelRect free{0.0f, top.y + top.height, 720.0f, panel.y - top.y - top.height};
  const Bounds cells = CheckCells(fit.level(), 10, 3, free, "10 rows of 3, no boosters");
  EXPECT_NEAR(0.5f * (cells.top + cells.bottom), free.y + 0.5f * free.height, 1.0f);
  EXPECT_NEAR((cells.bottom - cells.top) / free.height, 0.9f, 0.01f);
}

}  // namespace
}  // namespace game
