#pragma once

#include "engine/scene/Component.h"

namespace game {

// Its object survives scene changes.
class DontDestroy : public engine::Component {
 protected:
  void Awake() override;
};

}  // namespace game
