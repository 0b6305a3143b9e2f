/*
 * Finds the scene object under a screen point by way of the main camera and the physics colliders.
 */
#include "engine/input/WorldPointer.h"

#include "engine/input/Input.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"

namespace engine {

GameObject* WorldPointer::HitTest(Vec2 screen) {
  const Camera* camera = Camera::main();
  if (camera == nullptr) return nullptr;
  Collider2D* hit = Physics2D::OverlapPoint(camera->ScreenToWorldPoint(screen).xy());
  return hit != nullptr ? hit->gameObject() : nullptr;
}

GameObject* WorldPointer::PressedObject() {
  // Checked before the hit test, so the physics query runs only in the Down frame of a press the
  // UI left alone.
  if (!Input::GetMouseButtonDown(0) || Input::IsPointerOverUI()) return nullptr;
  return HitTest(Input::mousePosition());
}

}  // namespace engine
