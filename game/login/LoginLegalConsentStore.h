#pragma once

#include "engine/storage/Preferences.h"
#include "game/server/LoginLegalBundle.h"

namespace game {

// Remembers, in the preference store, the policy set id the player last agreed to, so that
// consent survives restarts and a new set of documents (a new id) asks for a new tick.
// Main thread only.
class LoginLegalConsentStore {
 public:
  static constexpr const char* AcceptedPolicySetIdKey = "LoginLegalAcceptedPolicySetId";

  // The stored id equals the bundle's non-empty policy set id.
  [[nodiscard]] static bool IsAccepted(const LoginLegalBundleResponseData* bundle,
                                       engine::Preferences& store = engine::Preferences::Shared());
  // Accepting stores the bundle's id; withdrawing deletes the key only while it holds that
  // id. A bundle without an id changes nothing. The store is saved at once; a failed save
  // throws engine::StorageError with the change kept in memory.
  static void SetAccepted(const LoginLegalBundleResponseData* bundle, bool accepted,
                          engine::Preferences& store = engine::Preferences::Shared());
};

}  // namespace game
