#pragma once

#include "engine/core/Math.h"

namespace game {

// What the gateway's sign-in depends on, in one value so that the rule reads as a table.
struct LoginAgreementState {
  bool hasDocument = false;
  bool allowLoginWhenNoLegalDocument = false;
  bool requireAgreementCheckbox = true;  // the client's own policy
  bool bundleRequiresCheckbox = false;   // the bundle's `require_checkbox`
  bool agreementAccepted = false;
  bool busy = false;
};

// The agreement must be ticked before signing in: never without documents; with them,
// whenever the client's policy or else the bundle asks for the tick.
[[nodiscard]] bool ShouldRequireAgreement(const LoginAgreementState& state);
[[nodiscard]] bool IsAgreementBlockingSignIn(const LoginAgreementState& state);
// The sign-in button takes presses: not busy, and a document exists or logging in
// without one is allowed. Whether the agreement blocks is decided on the press.
[[nodiscard]] bool IsSignInButtonInteractable(const LoginAgreementState& state);
[[nodiscard]] bool CanSignIn(const LoginAgreementState& state);

// The sign-in button's colour in each state, with the transition's settings.
struct LoginButtonColorStates {
  engine::Color normalColor;
  engine::Color highlightedColor;
  engine::Color pressedColor;
  engine::Color selectedColor;
  engine::Color disabledColor;
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.12f;

  friend bool operator==(const LoginButtonColorStates&, const LoginButtonColorStates&) = default;
};
[[nodiscard]] LoginButtonColorStates SignInButtonColorStates(bool enabled);

}  // namespace game
