/*
 * Listens to level events only while enabled and passes over those other than StartBoosterApplied.
 * A type outside the start-booster table, or no CoreData instance, leaves the counts alone.
 */
#include "game/boosters/StartBoosterCounts.h"

#include <variant>

#include "game/boosters/BoosterKinds.h"
#include "game/player/save/CoreData.h"

namespace game {

void StartBoosterCounts::OnEnable() { AddBoardPresenter(this); }

void StartBoosterCounts::OnDisable() { RemoveBoardPresenter(this); }

void StartBoosterCounts::OnLevelEvent(const LevelEvent& event) {
  const auto* applied = std::get_if<StartBoosterApplied>(&event);
  if (applied == nullptr) return;
  const StartBoosterKind* kind = FindStartBooster(applied->type);
  if (kind == nullptr || CoreData::instance == nullptr) return;
  (void)SpendOneBooster(*CoreData::instance, kind->owned, kind->save);
}

}  // namespace game
