#include "platform/screens/StandInPanels.h"

#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace platform::screens {

engine::GameObject* CreateScreensRoot(const char* name) {
  engine::GameObject* root = engine::GameObject::Create(name);
  engine::DontDestroyOnLoad(root);
  root->AddComponent<engine::Canvas>()->SetSortingOrder(kScreensSortingOrder);
  root->AddComponent<engine::CanvasScaler>();
  return root;
}

engine::RectTransform* Place(engine::GameObject* object, engine::Vec2 size, engine::Vec2 at) {
  auto* rect = engine::RectTransform::Of(object);
  // With both anchors on the same point, sizeDelta is the object's actual size and does not follow
  // the parent's.
  rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
  rect->sizeDelta = size;
  rect->anchoredPosition = at;
  return rect;
}

engine::Text* Caption(engine::GameObject* parent, const std::string& name, const std::string& text, engine::Vec2 size,
                      engine::Vec2 at, int fontSize) {
  engine::GameObject* object = engine::GameObject::Create(name, parent);
  Place(object, size, at);
  auto* label = object->AddComponent<engine::Text>();
  label->text = text;
  label->fontSize = fontSize;
  label->color = {0.15f, 0.15f, 0.2f, 1.0f};
  label->alignment = engine::TextAnchor::MiddleCenter;
  // The text must not catch the pointer, or it would stand between the player and the button it
  // labels.
  label->raycastTarget = false;
  return label;
}

DimmedPanel OpenDimmedPanel(engine::GameObject* parent) {
  engine::GameObject* layer = engine::GameObject::Create("Screen", parent);
  auto* dim = engine::RectTransform::Of(layer);
  dim->anchorMin = {0.0f, 0.0f};
  dim->anchorMax = {1.0f, 1.0f};
  // The anchors span the whole parent, so a zero sizeDelta means exactly the parent's size.
  dim->sizeDelta = {0.0f, 0.0f};
  layer->AddComponent<engine::Image>()->color = {0.0f, 0.0f, 0.0f, 0.6f};
  // The panel is a child of the layer, which is why destroying the layer is enough to remove both.
  engine::GameObject* face = engine::GameObject::Create("Panel", layer);
  Place(face, {kPanelWidth, kPanelHeight}, {0.0f, 0.0f});
  face->AddComponent<engine::Image>()->color = {0.97f, 0.97f, 0.95f, 1.0f};
  return {layer, face};
}

void PanelButton(engine::GameObject* panel, const std::string& name, const std::string& caption, float y,
                 std::function<void()> onPress) {
  engine::GameObject* object = engine::GameObject::Create(name, panel);
  // The button is 520 wide on the 600 wide panel, leaving 40 on either side; `y` is measured
  // upwards from the panel's centre.
  Place(object, {kPanelWidth - 80.0f, 90.0f}, {0.0f, y});
  auto* face = object->AddComponent<engine::Image>();
  face->color = {0.25f, 0.55f, 0.85f, 1.0f};
  Caption(object, "Text", caption, {kPanelWidth - 100.0f, 80.0f}, {0.0f, 0.0f}, 34)->color = engine::Color::White();
  auto* button = object->AddComponent<engine::Button>();
  button->targetGraphic = face;
  button->onClick.AddListener(std::move(onPress));
}

void KeepPointerInput(engine::GameObject* owner, engine::Ref<engine::EventSystem>& own) {
  engine::EventSystem* brought = own.get();
  // Leaves out the event system brought here, so that only the game's are counted. With one of
  // each enabled the count is 2 and `others` is 1, so the one brought is destroyed; when the
  // game's goes away later, a new one is made.
  const std::size_t others = engine::EventSystem::EnabledCount() - (brought != nullptr ? 1 : 0);
  if (brought == nullptr && others == 0) {
    own = engine::GameObject::Create("EventSystem", owner)->AddComponent<engine::EventSystem>();
  } else if (brought != nullptr && others > 0) {
    engine::Destroy(brought->gameObject());
    own = {};
  }
}

}  // namespace platform::screens
