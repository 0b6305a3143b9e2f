/*
 * Turns one snapshot of the gateway's state into separate answers: whether the button takes a
 * press, and whether a missing tick then stops it.
 */
#include "game/login/LoginAgreementRule.h"

#include "game/login/LoginGatewayColors.h"

namespace game {

bool ShouldRequireAgreement(const LoginAgreementState& state) {
  if (!state.hasDocument) return false;
  // Either side can demand the tick, and neither can cancel the other's demand.
  return state.requireAgreementCheckbox || state.bundleRequiresCheckbox;
}

bool IsAgreementBlockingSignIn(const LoginAgreementState& state) {
  return ShouldRequireAgreement(state) && !state.agreementAccepted;
}

bool IsSignInButtonInteractable(const LoginAgreementState& state) {
  return !state.busy && (state.hasDocument || state.allowLoginWhenNoLegalDocument);
}

bool CanSignIn(const LoginAgreementState& state) {
  return IsSignInButtonInteractable(state) && !IsAgreementBlockingSignIn(state);
}

LoginButtonColorStates SignInButtonColorStates(bool enabled) {
  const engine::Color disabled = LoginGatewayColors::PrimaryButtonDisabledColor;
  // One colour in all five states, so a disabled button shows no reaction.
  if (!enabled) return {disabled, disabled, disabled, disabled, disabled};
  return {LoginGatewayColors::PrimaryButtonColor, Rgba255(246, 248, 250), Rgba255(238, 241, 244),
          Rgba255(246, 248, 250), disabled};
}

}  // namespace game
