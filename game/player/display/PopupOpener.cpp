/*
 * Turns a template path into a live dialog on the canvas. OpenPopup makes sure the popup templates
 * are registered, looks the canvas up again if none is held, then instantiates the template and
 * has its Popup add the dimming layer.
 */
#include "game/player/display/PopupOpener.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "game/player/display/Popup.h"
#include "game/player/display/PopupTemplates.h"

namespace game {

void PopupOpener::Start() {
  if (!m_canvas) m_canvas = engine::GameObject::Find(kCanvasName);
}

engine::GameObject* PopupOpener::OpenPopup() {
  ++openCount_;
  RegisterPopupTemplates();
  if (!m_canvas) m_canvas = engine::GameObject::Find(kCanvasName);
  if (!engine::Resources::HasTemplate(popupTemplate)) {
    // "Prefabs/Play/Popups/WinPopup" becomes "WinPopup(Clone)"; a path without a slash is used
    // whole.
    const auto slash = popupTemplate.rfind('/');
    const std::string name = slash == std::string::npos ? popupTemplate : popupTemplate.substr(slash + 1);
    lastOpened_ = engine::GameObject::Create(name + "(Clone)");
    engine::log::Warning("PopupOpener: no template at \"" + popupTemplate + "\", opened a placeholder");
    return nullptr;
  }
  engine::GameObject* popup = engine::Resources::Instantiate(popupTemplate, m_canvas.get());
  if (popup == nullptr) return nullptr;
  popup->SetActive(true);
  lastOpened_ = popup;
  Popup* dialog = popup->GetComponent<Popup>();
  // A Popup the template brought, such as a banner's with its fainter dimming, is kept with its
  // settings.
  if (dialog == nullptr) dialog = popup->AddComponent<Popup>();
  if (m_canvas) dialog->AddBackground(m_canvas.get());
  return popup;
}

}  // namespace game
