/*
 * Builds a two-look switch button in code and wires its click. CreateSwitchButtonObject makes the
 * UI element with an image, a sprite swapper acting on that image and a press button;
 * AddSwitchClick later finds that press button on the object and attaches the action. The object
 * therefore has to be created before it is wired.
 */
#include "game/player/sound/SwitchButtonLayout.h"

#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/ui/AnimatedPressButton.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/player/sound/SFXManager.h"
#include "game/common/SpriteSwapper.h"

namespace game {

engine::GameObject* CreateSwitchButtonObject(const std::string& name, engine::GameObject& parent,
                                             engine::Vec2 position, engine::Vec2 size, const std::string& onSprite,
                                             const std::string& offSprite) {
  engine::GameObject* object = engine::GameObject::Create(name, &parent);
  engine::RectTransform* rect = engine::RectTransform::Of(object);
  rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
  rect->sizeDelta = size;
  rect->anchoredPosition = position;
  auto* image = object->AddComponent<engine::Image>();
  image->sprite = onSprite;
  image->preserveAspect = true;
  // The swapper's names run against the switch's state: its enabled sprite is the off look and its
  // disabled sprite is the on look, which matches the image starting with onSprite.
  auto* swapper = object->AddComponent<SpriteSwapper>();
  swapper->enabledSprite = offSprite;
  swapper->disabledSprite = onSprite;
  swapper->m_image = image;
  auto* button = object->AddComponent<engine::AnimatedPressButton>();
  button->targetGraphic = image;
  return object;
}

void AddSwitchClick(engine::GameObject& object, std::function<void()> onClick) {
  auto* button = object.GetComponent<engine::AnimatedPressButton>();
  if (button == nullptr) return;
  // The action is moved into the listener, which owns it from then on. It must hold a callable,
  // since calling an empty std::function throws. The cue is requested after the action, so it
  // meets the sound setting the action has just changed.
  button->onClick.AddListener([onClick = std::move(onClick)] {
    onClick();
    SFXManager::instance().ButtonClickAudio();
  });
}

}  // namespace game
