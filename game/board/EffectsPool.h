#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/scene/Ref.h"
#include "engine/scene/Singleton.h"

namespace engine {
class GameObject;
}

namespace game {

// Ready effect objects per template path. Spawn hands one out (activated, placed at a
// world position), building a new instance only when none of that template is idle;
// an effect returns itself with Return when its show is over. The pool lives on an
// object of the current scene ("EffectsPool"), created on first use, so it goes with
// the scene. Main thread only.
class EffectsPool : public engine::Singleton<EffectsPool> {
 public:
  // Null (after one logged "not found") when no template is registered at the path.
  static engine::GameObject* Spawn(std::string_view templatePath, engine::Vec3 worldPosition);
  // Deactivates the effect and keeps it for the next Spawn of its template.
  static void Return(engine::GameObject* effect);

  [[nodiscard]] int IdleCount(std::string_view templatePath) const;
  [[nodiscard]] int CreatedCount() const noexcept { return created_; }

 private:
  static EffectsPool& Current();
  engine::GameObject* TakeIdle(const std::string& templatePath);

  std::map<std::string, std::vector<engine::Ref<engine::GameObject>>, std::less<>> idle_;
  int created_ = 0;
};

}  // namespace game
