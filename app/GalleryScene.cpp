/*
 * Builds a grid with one labelled picture per sprite file and per chosen template. The exhibits
 * are listed first; each one's index then gives its column and row, Show puts the picture into the
 * world and hands back the label's text, and AddLabel places that text on a canvas. Pictures are
 * laid out in world units and labels in pixels, so the camera's size and position, the division by
 * kPixelsPerUnit and the labels' anchor must change together. A component on the camera stops game
 * time, which is shared by the whole engine, and restores it when destroyed.
 */
#include "app/GalleryScene.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameTemplates.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteCache.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiGraphics.h"

namespace app {
namespace {

constexpr float kPixelsPerUnit = 100.0f;
// One grid cell in screen pixels: the picture area above, the label below it.
constexpr float kCellWidth = 176.0f;
constexpr float kPictureHeight = 150.0f;
constexpr float kLabelHeight = 50.0f;
constexpr float kCellHeight = kPictureHeight + kLabelHeight;
// Ten pixels less than the picture height and 36 less than the cell width, which keeps a gap
// between a shrunk picture and its label and neighbours.
constexpr float kPictureRoom = 140.0f;
// Game seconds the effects play before time stops: early in the shortest show.
constexpr double kEffectFrameSeconds = 0.12;

// Stops game time once the effects have started; time runs again when the scene goes.
class GalleryClock : public engine::Component {
 protected:
  void Update() override {
    // The flag makes the stop happen once, so a time scale set later by other code is not
    // overwritten on every frame.
    if (!stopped_ && engine::Time::time() >= kEffectFrameSeconds) {
      engine::Time::SetTimeScale(0.0f);
      stopped_ = true;
    }
  }
  // The scale outlives the scene, so a scene loaded next would start with time standing still if
  // it stayed at 0.
  void OnDestroy() override { engine::Time::SetTimeScale(1.0f); }

 private:
  bool stopped_ = false;
};

struct Exhibit {
  std::string label;
  std::string sprite;        // a sprite file, or
  std::string templatePath;  // an effect template
};

// Sprites come first, sorted by path because a directory walk has no fixed order, then the
// templates in catalogue order. Paths are kept relative to the resource root with forward slashes,
// the form in which they are later given to a SpriteRenderer.
std::vector<Exhibit> Exhibits() {
  std::vector<Exhibit> exhibits;
  const std::filesystem::path root = engine::Resources::Root();
  std::vector<std::string> files;
  std::error_code error;
  // Opening and advancing the walk report through `error` instead of throwing. A missing folder
  // therefore gives a warning and a gallery of templates alone, and a walk that breaks off keeps
  // the files found so far.
  for (auto it = std::filesystem::recursive_directory_iterator(root / "sprites", error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file() && it->path().extension() == ".svg") {
      files.push_back(it->path().lexically_relative(root).generic_string());
    }
  }
  if (error) engine::log::Warning("Gallery: cannot list " + (root / "sprites").string() + ": " + error.message());
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    // "sprites/board/gem.svg" gets the label "board/gem": the prefix and the four characters of
    // ".svg" go, while the subfolder stays so that equal file names can be told apart.
    const std::string name = file.substr(std::string("sprites/").size());
    exhibits.push_back({name.substr(0, name.size() - 4), file, {}});
  }
  for (const CatalogueTemplate& entry : CatalogueTemplates()) {
    if (entry.path.starts_with("Effects/") || entry.path.starts_with("Stripes/")) {
      exhibits.push_back({entry.operation, {}, entry.path});
    }
  }
  return exhibits;
}

// World size of what an object draws at scale 1 (the larger of width and height).
float DrawnExtent(engine::GameObject& object, engine::SpriteCache* sprites) {
  // Each renderer is measured by itself, so the result is the largest single one and not the span
  // of several side by side. With no renderer it is 0, which Show leaves at full scale.
  float extent = 0.0f;
  for (const engine::SpriteRenderer* renderer : object.GetComponentsInChildren<engine::SpriteRenderer>(true)) {
    engine::Vec2 size = renderer->size;
    // A size of zero both ways stands for the sprite's own world size, which has to be looked up;
    // without a sprite cache the renderer counts as 0.
    if (size.x == 0.0f && size.y == 0.0f && sprites != nullptr) {
      const engine::Sprite& sprite = sprites->GetSprite(renderer->sprite);
      size = {sprite.WorldWidth(), sprite.WorldHeight()};
    }
    extent = std::max({extent, std::fabs(size.x), std::fabs(size.y)});
  }
  return extent;
}

std::string ShrinkNote(float scale) {
  if (scale >= 1.0f) return {};
  // A scale of 0.35 reads "(35%)". Rounding can give 100% for a scale just under 1, such as 0.997,
  // and the lower bound keeps a tiny one, such as 0.004, from reading 0%.
  const int percent = std::max(1, static_cast<int>(std::lround(scale * 100.0f)));
  return " (" + std::to_string(percent) + "%)";
}

void AddLabel(engine::GameObject* canvas, const std::string& text, float centreX, float top) {
  engine::GameObject* object = engine::GameObject::Create("Label", canvas);
  engine::RectTransform* rect = engine::RectTransform::Of(object);
  // Anchored to the canvas's top-left corner with the pivot at the label's top centre, so centreX
  // counts from the left edge and top from the upper one. The canvas's y axis points up, hence the
  // minus sign.
  rect->anchorMin = rect->anchorMax = {0.0f, 1.0f};
  rect->pivot = {0.5f, 1.0f};
  rect->anchoredPosition = {centreX, -top};
  rect->sizeDelta = {kCellWidth - 8.0f, kLabelHeight};
  auto* label = object->AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = 12;
  label->alignment = engine::TextAnchor::UpperCenter;
  label->color = {0.95f, 0.93f, 1.0f, 1.0f};
  label->raycastTarget = false;
}

// Shows one exhibit centred on a world point, shrunk to fit the picture area.
std::string Show(const Exhibit& exhibit, engine::Vec3 centre, engine::SpriteCache* sprites) {
  engine::GameObject* holder = engine::GameObject::Create(exhibit.label);
  holder->transform()->SetPosition(centre);
  if (!exhibit.sprite.empty()) {
    holder->AddComponent<engine::SpriteRenderer>()->sprite = exhibit.sprite;
  } else if (engine::Resources::Instantiate(exhibit.templatePath, centre, holder) == nullptr) {
    // The exhibit keeps its cell and the label tells what is wrong, so one template that cannot be
    // made does not stop the rest of the grid.
    return exhibit.label + " (no template)";
  }
  // An extent of 3.5 units is 350 pixels, more than the room of 140, so the scale becomes 0.4 and
  // the label ends in "(40%)". The holder takes the scale, which leaves a template's own scale
  // below it untouched.
  const float extent = DrawnExtent(*holder, sprites) * kPixelsPerUnit;
  const float scale = extent > kPictureRoom ? kPictureRoom / extent : 1.0f;
  holder->transform()->SetLocalScale({scale, scale, 1.0f});
  return exhibit.label + ShrinkNote(scale);
}

}  // namespace

void BuildGalleryScene() {
  // Has to come before the exhibits are shown, since Show instantiates the templates by path.
  RegisterGameTemplates();
  // At least 1, so that the camera never gets a size of zero.
  const float width = static_cast<float>(std::max(1, engine::Camera::screenWidth()));
  const float height = static_cast<float>(std::max(1, engine::Camera::screenHeight()));
  // World (0, 0) is the screen's top-left corner, a hundred pixels to the unit, y up.
  engine::GameObject* cameraObject = engine::GameObject::Create("Main Camera");
  cameraObject->SetTag("MainCamera");
  // Orthographic size is half the visible height. A 1280 by 720 screen puts the camera at (6.4,
  // -3.6) with size 3.6, so the view spans x 0 to 12.8 and y 0 down to -7.2.
  cameraObject->transform()->SetPosition({width / 2.0f / kPixelsPerUnit, -height / 2.0f / kPixelsPerUnit, -10.0f});
  auto* camera = cameraObject->AddComponent<engine::Camera>();
  camera->orthographicSize = height / 2.0f / kPixelsPerUnit;
  camera->backgroundColor = {0.17f, 0.15f, 0.25f, 1.0f};
  cameraObject->AddComponent<GalleryClock>();

  engine::GameObject* canvas = engine::GameObject::Create("Gallery Labels");
  canvas->AddComponent<engine::Canvas>()->SetSortingOrder(100);

  const std::vector<Exhibit> exhibits = Exhibits();
  // A width of 1280 holds 7 columns (1232 pixels) and leaves a margin of 24 on each side. A screen
  // narrower than one cell still gets one column, with a negative margin that centres it.
  const int columns = std::max(1, static_cast<int>(width / kCellWidth));
  const float margin = (width - static_cast<float>(columns) * kCellWidth) / 2.0f;
  engine::SpriteCache* sprites = engine::UiGraphics::sprites();
  for (std::size_t k = 0; k < exhibits.size(); ++k) {
    // With 7 columns and a margin of 24, exhibit 9 falls in column 2 of row 1: left 376, top 200,
    // centreX 464, and a world centre of (4.64, -2.75).
    const float left = margin + static_cast<float>(k % static_cast<std::size_t>(columns)) * kCellWidth;
    const float top = static_cast<float>(k / static_cast<std::size_t>(columns)) * kCellHeight;
    const float centreX = left + kCellWidth / 2.0f;
    const engine::Vec3 centre{centreX / kPixelsPerUnit, -(top + kPictureHeight / 2.0f) / kPixelsPerUnit, 0.0f};
    AddLabel(canvas, Show(exhibits[k], centre, sprites), centreX, top + kPictureHeight);
  }
  // Rounds up so that a part-filled last row counts: 15 exhibits in 7 columns make 3 rows, 600
  // pixels tall. An empty gallery has 0 rows.
  const int rows = static_cast<int>((exhibits.size() + static_cast<std::size_t>(columns) - 1) /
                                    static_cast<std::size_t>(columns));
  engine::log::Info("Gallery: " + std::to_string(exhibits.size()) + " pictures in " + std::to_string(rows) +
                    " rows of " + std::to_string(columns) + "; a screen " +
                    std::to_string(static_cast<int>(std::ceil(static_cast<float>(rows) * kCellHeight))) +
                    " pixels tall shows them all");
}

}  // namespace app
