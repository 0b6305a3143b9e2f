/*
 * Compares and updates the one stored policy set id on behalf of the login screen. Both operations
 * first get the bundle's id through PolicySetId, so a null bundle or an empty id counts as not
 * accepted and is never stored.
 */
#include "game/login/LoginLegalConsentStore.h"

#include <string>

namespace game {
namespace {

// The pointer refers into the bundle and is valid while the bundle is.
const std::string* PolicySetId(const LoginLegalBundleResponseData* bundle) {
  if (bundle == nullptr || bundle->policy_set_id.empty()) return nullptr;
  return &bundle->policy_set_id;
}

}  // namespace

bool LoginLegalConsentStore::IsAccepted(const LoginLegalBundleResponseData* bundle, engine::Preferences& store) {
  const std::string* id = PolicySetId(bundle);
  return id != nullptr && store.HasKey(AcceptedPolicySetIdKey) && store.GetString(AcceptedPolicySetIdKey) == *id;
}

void LoginLegalConsentStore::SetAccepted(const LoginLegalBundleResponseData* bundle, bool accepted,
                                         engine::Preferences& store) {
  const std::string* id = PolicySetId(bundle);
  if (id == nullptr) return;
  if (accepted) {
    store.SetString(AcceptedPolicySetIdKey, *id);
  } else if (store.GetString(AcceptedPolicySetIdKey) == *id) {
    store.DeleteKey(AcceptedPolicySetIdKey);
  } else {
    // Nothing changed, so the save is skipped.
    return;
  }
  store.Save();
}

}  // namespace game
