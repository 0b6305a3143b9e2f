/*
 * Passes what the board reports to the added presenters through one shared list. The Show, Play
 * and Emit functions wrap their call in Deliver, which walks the list and tolerates changes to it
 * on the way; the moves label question reads the list directly and stops at the first answer.
 */
#include "game/board/Effects.h"

#include <algorithm>
#include <array>
#include <vector>

#include "game/common/Configuration.h"

namespace game {

namespace {

// Removal leaves a hole (null) while a delivery is running, so that the running loop's
// indices stay valid; the holes are swept when no delivery runs.
struct PresenterList {
  std::vector<BoardPresenter*> presenters;
  // A depth, not a flag: a presenter may trigger another delivery from inside its call, and
  // sweeping must wait for the outermost one to end.
  int delivering = 0;

  void Sweep() {
    if (delivering == 0) std::erase(presenters, nullptr);
  }
};

PresenterList& Presenters() {
  static PresenterList list;
  return list;
}

template <typename Call>
void Deliver(Call&& call) {
  PresenterList& list = Presenters();
  ++list.delivering;
  // Presenters added during the delivery are past `count` and wait for the next call.
  const std::size_t count = list.presenters.size();
  // The depth has to drop on an exception too, or holes would never be swept again.
  try {
    for (std::size_t k = 0; k < count; ++k) {
      // Read anew at each step, so a presenter removed by an earlier one is skipped.
      if (BoardPresenter* presenter = list.presenters[k]) call(*presenter);
    }
  } catch (...) {
    --list.delivering;
    list.Sweep();
    throw;
  }
  --list.delivering;
  list.Sweep();
}

}  // namespace

void AddBoardPresenter(BoardPresenter* presenter) {
  if (presenter == nullptr) return;
  auto& presenters = Presenters().presenters;
  if (std::find(presenters.begin(), presenters.end(), presenter) == presenters.end()) presenters.push_back(presenter);
}

void RemoveBoardPresenter(BoardPresenter* presenter) noexcept {
  PresenterList& list = Presenters();
  // A presenter not in the list, or null, changes nothing.
  std::replace(list.presenters.begin(), list.presenters.end(), presenter, static_cast<BoardPresenter*>(nullptr));
  list.Sweep();
}

void ShowBoxExplosion(int color, engine::Vec3 worldPosition) {
  Deliver([&](BoardPresenter& presenter) { presenter.ShowBoxExplosion(color, worldPosition); });
}

void PlaySoundCue(std::string_view cue) {
  Deliver([&](BoardPresenter& presenter) { presenter.PlaySoundCue(cue); });
}

void EmitLevelEvent(const LevelEvent& event) {
  Deliver([&](BoardPresenter& presenter) { presenter.OnLevelEvent(event); });
}

std::optional<engine::Vec3> AskMovesLabelWorldPosition() {
  for (const BoardPresenter* presenter : Presenters().presenters) {
    if (presenter == nullptr) continue;
    if (auto position = presenter->MovesLabelWorldPosition()) return position;
  }
  return std::nullopt;
}

void PooledEffectsPresenter::ShowBoxExplosion(int color, engine::Vec3 worldPosition) {
  static constexpr std::array<std::string_view, 6> explosions{
      Configuration::BlueBoxExplosion(),      Configuration::GreenBoxExplosion(),
      Configuration::OrangeCookieExplosion(), Configuration::PurpleCookieExplosion(),
      Configuration::RedCookieExplosion(),    Configuration::YellowCookieExplosion()};
  // Colours outside 1..6 show nothing; colour 1 takes entry 0.
  if (color >= 1 && color <= 6) PlaceEffect(explosions[static_cast<std::size_t>(color - 1)], worldPosition);
}

}  // namespace game
