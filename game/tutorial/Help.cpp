#include "game/tutorial/Help.h"

#include "engine/scene/GameObject.h"

namespace game {

// The overlays and their steps are being written; until then no level teaches itself
// and the board keeps its hint routine.

Help* Help::instance = nullptr;

void Help::Awake() {
  if (instance == nullptr) instance = this;
}

void Help::Start() { help = false; }

void Help::OnDestroy() {
  if (instance == this) instance = nullptr;
  if (CurrentBoardTutorial() == this) SetBoardTutorial(nullptr);
}

void Help::Show() {}

void Help::ShowOnMap() {}

void Help::Hide() {}

void Help::SelfDisactive() { help = false; }

engine::GameObject* Help::ShowOverlay(std::string_view, int newStep, engine::GameObject*) {
  step = newStep;
  return nullptr;
}

std::vector<std::string> Help::ShownOverlayNames() const { return {}; }

engine::GameObject* BuildHelp(bool onMap) {
  engine::GameObject* object = engine::GameObject::Create(Help::kObjectName);
  object->AddComponent<Help>()->onMap = onMap;
  return object;
}

}  // namespace game
