/*
 * Decides whether a level has a tutorial and leads it from overlay to overlay. Start switches a
 * board tutorial on or ends it at once; after that Show derives the next step from the level and
 * `step`, and ShowOverlay creates the overlay and records it in `step` and `current`. Hide puts
 * the current overlay away and on some levels ends the tutorial through SelfDisactive. Awake must
 * have settled `instance` before Start runs, since Start ignores a duplicate.
 */
#include "game/tutorial/Help.h"

#include <algorithm>
#include <optional>

#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"
#include "game/player/display/Popup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/render/Camera.h"
#include "game/board/StageLoader.h"
#include "game/board/itemGrid.h"
#include "game/common/Configuration.h"
#include "game/player/save/CoreData.h"
#include "game/tutorial/HelpOverlay.h"
#include "game/tutorial/HelpPopup.h"
#include "game/tutorial/HelpTemplates.h"

namespace game {
namespace {

// Above the in-level screens and their popups, below the scene transition.
constexpr int kHelpSortingOrder = 20;

template <std::size_t N>
bool Among(int level, const int (&levels)[N]) {
  return std::find(std::begin(levels), std::end(levels), level) != std::end(levels);
}

constexpr int kBoardTutorialLevels[] = {1, 2, 3, 4, 5, 6, 7, 9, 12, 13, 15, 16, 18, 25, 31, 61, 76};
constexpr int kMapTutorialLevels[] = {10, 20, 23};
// The board tutorial levels without a case of their own in NextBoardStep. A level added to
// kBoardTutorialLevels needs an entry here or a case there, or its tutorial would run without
// showing a step.
constexpr int kOneStepLevels[] = {6, 7, 9, 12, 13, 15, 16, 18, 25, 31, 61, 76};

// 0 without a loader, a level that none of the lists contains.
int CurrentLevel() { return StageLoader::instance != nullptr ? StageLoader::instance->Stage : 0; }

bool AlreadyCompleted(int level) {
  // Strictly greater: with 7 as the opened level, level 7 still teaches and level 6 no longer
  // does. Without a save nothing counts as completed.
  return CoreData::instance != nullptr && CoreData::instance->GetOpendedLevel() > level;
}

// The step the board's trigger leads to from `step` on `level`, if any.
std::optional<int> NextBoardStep(int level, int step) {
  // upTo(3) leads from 0 to 1 and from 2 to 3, and gives nothing from 3 on.
  const auto upTo = [step](int last) -> std::optional<int> {
    return step < last ? std::optional<int>(step + 1) : std::nullopt;
  };
  switch (level) {
    case 1:
      // On level 1 the trigger does nothing at step 1; step 2 has to be set by another caller
      // before the trigger can lead on to 3.
      if (step == 0) return 1;
      if (step == 2) return 3;
      return std::nullopt;
    case 2: return upTo(3);
    case 3: return upTo(5);
    case 4: return upTo(3);
    case 5: return upTo(2);
    default: return Among(level, kOneStepLevels) && step == 0 ? std::optional<int>(1) : std::nullopt;
  }
}

// The template path the catalogue gives the operation, empty when it has none.
std::string_view OverlayPath(const std::string& operation) {
  for (const CatalogueEntry& entry : Configuration::TemplateCatalogue()) {
    if (entry.operation == operation) return entry.path;
  }
  return {};
}

std::string_view StepPath(int level, int step) {
  return OverlayPath("Level" + std::to_string(level) + "Step" + std::to_string(step));
}

}  // namespace

Help* Help::instance = nullptr;

void Help::Awake() {
  if (instance != nullptr && instance != this) {
    engine::Destroy(gameObject());
    return;
  }
  instance = this;
}

void Help::Start() {
  // The map's instance waits for ShowOnMap. A duplicate turned away by Awake must not register
  // itself as the board's tutorial or start the hint.
  if (onMap || instance != this) return;
  help = Among(CurrentLevel(), kBoardTutorialLevels);
  if (help) {
    SetBoardTutorial(this);
  } else {
    // Also the normal way on a level without a tutorial, where the board's hint has to start all
    // the same.
    SelfDisactive();
  }
}

void Help::LateUpdate() {
  if (auto* canvas = GetComponent<engine::Canvas>()) {
    const bool show = Popup::OpenDialogs() == 0;
    // Only the canvas is switched, so the overlays keep their active state and `step` is untouched
    // while a dialog is open.
    if (canvas->enabled() != show) canvas->SetEnabled(show);
  }
}

void Help::OnDestroy() {
  // Both pointers are compared first, so that a duplicate being destroyed doesn't clear the
  // registration of the instance in charge.
  if (instance == this) instance = nullptr;
  if (CurrentBoardTutorial() == this) SetBoardTutorial(nullptr);
}

void Help::Show() {
  const int level = CurrentLevel();
  if (AlreadyCompleted(level)) {
    SelfDisactive();
    return;
  }
  // ShowOverlay changes `step` only on success, so after a missing template the next trigger tries
  // the same step again.
  if (const auto next = NextBoardStep(level, step)) (void)ShowOverlay(StepPath(level, *next), *next);
}

void Help::ShowOnMap() {
  const int level = CurrentLevel();
  // Opens from step 0 only, so a second call after the overlay has opened changes nothing.
  if (AlreadyCompleted(level) || !Among(level, kMapTutorialLevels) || step != 0) return;
  (void)ShowOverlay(OverlayPath("Level" + std::to_string(level) + "BeginStep1"), 1);
}

void Help::Hide() {
  static constexpr int kHidingLevels[] = {1, 2, 3, 4, 5, 6, 7, 9, 12, 15, 18, 25};
  static constexpr int kEndingLevels[] = {6, 9, 16, 31, 61, 76};
  static constexpr int kBoosterLevels[] = {7, 12, 15, 18, 25};
  const int level = CurrentLevel();
  // Hiding and ending are separate choices. Level 1 only hides; level 16 only ends, which
  // deactivates the whole object; level 7 hides at step 1 and both hides and ends at step 2; level
  // 13 is in no list, so nothing happens.
  if (Among(level, kHidingLevels)) {
    if (engine::GameObject* shown = current.get()) shown->SetActive(false);
  }
  if (Among(level, kEndingLevels) || (Among(level, kBoosterLevels) && step == 2)) {
    step = 0;
    SelfDisactive();
  }
}

void Help::SelfDisactive() {
  if (engine::GameObject* board = engine::GameObject::Find("Board")) {
    if (auto* grid = board->GetComponent<itemGrid>()) grid->Hint();
  }
  help = false;
  gameObject()->SetActive(false);
}

engine::GameObject* Help::ShowOverlay(std::string_view templatePath, int newStep, engine::GameObject* parent) {
  engine::GameObject* overlay = engine::Resources::Instantiate(templatePath);
  if (overlay == nullptr) return nullptr;
  overlay->SetName(HelpOverlayInstanceName(templatePath));
  engine::GameObject* holder = parent != nullptr ? parent : gameObject();
  (void)overlay->transform()->SetParent(holder->transform(), true);
  // Set after the parenting, so the overlay ends at scale 1 relative to its holder whatever the
  // parenting did to it.
  overlay->transform()->SetLocalScale({1.0f, 1.0f, 1.0f});
  if (auto* popup = overlay->GetComponent<HelpPopup>()) popup->Layout();
  // An overlay opened earlier is not hidden here; `current` just moves on, and Hide reaches only
  // the newest.
  current = engine::Ref<engine::GameObject>(overlay);
  step = newStep;
  return overlay;
}

std::vector<std::string> Help::ShownOverlayNames() const {
  std::vector<std::string> names;
  for (const HelpPopup* popup : gameObject()->GetComponentsInChildren<HelpPopup>()) {
    names.push_back(popup->gameObject()->name());
  }
  return names;
}

engine::GameObject* BuildHelp(bool onMap) {
  RegisterHelpTemplates();
  engine::GameObject* object = engine::GameObject::Create(Help::kObjectName);
  // Its own canvas, so that the overlays cover the screens they point into wherever the
  // object is moved (the booster bar takes it on its introduction levels).
  object->AddComponent<engine::Canvas>()->SetSortingOrder(kHelpSortingOrder);
  auto* scaler = object->AddComponent<engine::CanvasScaler>();
  scaler->referenceResolution = {720.0f, 1280.0f};
  const int width = engine::Camera::screenWidth();
  const int height = engine::Camera::screenHeight();
  // Compares the aspect ratios by cross-multiplying, which avoids integer division. 1536 x 2048
  // gives 1966080 > 1474560, wider than the reference, so height is matched; 1080 x 1920 gives
  // 1382400 on both sides, so width is matched. A height of 0 also matches width.
  scaler->matchWidthOrHeight = height > 0 && width * 1280 > height * 720 ? 1.0f : 0.0f;
  // `onMap` is set once the component exists, so Awake must not rely on it; Start is the first to
  // read it.
  object->AddComponent<Help>()->onMap = onMap;
  return object;
}

}  // namespace game
