/*
 * Turns the board's popup requests into opened dialogs. While enabled, the component is registered
 * as a board presenter; OnLevelEvent picks out PopupRequested and ignores other events, and
 * OpenerFor finds or creates the opener for that popup. The enum value indexes openers_, whose
 * size is taken from Great, so a popup added after Great needs kPopupCount changed as well as a
 * case in TemplateOf.
 */
#include "game/player/display/LevelPopups.h"

#include <string>
#include <string_view>

#include "engine/scene/GameObject.h"
#include "game/player/display/PopupOpener.h"
#include "game/player/display/PopupTemplates.h"

namespace game {
namespace {

std::string_view TemplateOf(LevelPopup popup) {
  switch (popup) {
    case LevelPopup::Target: return kTargetPopup;
    case LevelPopup::Plus5Moves: return kPlus5MovesPopup;
    case LevelPopup::Completed: return kCompletedPopup;
    case LevelPopup::Win: return kWinPopup;
    case LevelPopup::Lose: return kLosePopup;
    case LevelPopup::NoMatches: return kNoMatchesPopup;
    case LevelPopup::Amazing: return kAmazingPopup;
    case LevelPopup::Excellent: return kExcellentPopup;
    case LevelPopup::Great: return kGreatPopup;
  }
  // Reached only by a value that matches no case above.
  return kTargetPopup;
}

std::string_view LastSegment(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

void LevelPopups::OnEnable() { AddBoardPresenter(this); }

void LevelPopups::OnDisable() { RemoveBoardPresenter(this); }

void LevelPopups::OnLevelEvent(const LevelEvent& event) {
  if (const auto* request = std::get_if<PopupRequested>(&event)) OpenerFor(request->popup)->OpenPopup();
}

int LevelPopups::OpenCount(LevelPopup popup) const {
  // A popup not yet requested has no opener; it counts as 0 and none is created for the question.
  const PopupOpener* opener = openers_[static_cast<std::size_t>(popup)];
  return opener != nullptr ? opener->openCount() : 0;
}

PopupOpener* LevelPopups::OpenerFor(LevelPopup popup) {
  // A reference to the array slot, so that the assignment below stores the new opener for later
  // requests and its count carries on.
  PopupOpener*& opener = openers_[static_cast<std::size_t>(popup)];
  if (opener == nullptr) {
    const std::string_view path = TemplateOf(popup);
    engine::GameObject* holder = engine::GameObject::Create(std::string(LastSegment(path)) + " Opener", gameObject());
    opener = holder->AddComponent<PopupOpener>();
    opener->popupTemplate = std::string(path);
  }
  return opener;
}

}  // namespace game
