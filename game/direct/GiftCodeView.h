#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/direct/GiftCodeRedeemOutcome.h"
#include "game/direct/GiftCodeRewardAdapter.h"

namespace engine {
class GameObject;
class InputField;
}  // namespace engine

namespace game {

class AnimatedButton;

// The gift-code dialog opened from the map: a code field and a claim button. While a code
// is being redeemed the dialog takes no input and the waiting overlay covers the screen;
// the result is told as a floating message. The map's target pointer is hidden while the
// dialog is open. Main thread only.
class GiftCodeView final : public engine::Component {
 public:
  static constexpr std::string_view TemplatePath = "UI/Common/GiftCode";
  static constexpr int GiftCodeSortingOrder = 1500;
  static constexpr std::string_view ClaimButtonPath = "OpenAnim/ClaimBtn";
  static constexpr std::string_view CloseButtonPath = "OpenAnim/CloseBtn";
  static constexpr std::string_view CodeTextPath = "OpenAnim/GiftCode/GiftCodeText";
  static constexpr std::string_view TitlePaths[] = {"OpenAnim/Title", "OpenAnim/GiftCode/Title", "Title"};
  static constexpr std::string_view TargetPointerName = "TargetPointer";

  static constexpr std::string_view Unavailable = "The gift code interface is unavailable. Please try again later.";
  static constexpr std::string_view TooLong = "This gift code is too long.";
  static constexpr std::string_view CannotRedeem =
      "Another gift code is being redeemed or online services are unavailable.";
  static constexpr std::string_view Redeeming = "Redeeming, please wait...";

  static inline engine::Ref<engine::GameObject> myView;
  static inline GiftCodeView* instance = nullptr;
  static inline engine::Ref<engine::GameObject> hiddenTargetPointer;
  static inline bool targetPointerWasActive = false;
  static inline bool targetPointerStateCaptured = false;

  // Opens the dialog, or brings the open one to the front.
  static void OpenView();
  // Closes the open dialog unless it is redeeming; the target pointer comes back either way.
  static void CloseView();
  // Registers the dialog's template under TemplatePath (once).
  static void RegisterTemplate();

  void OnClickClaim();
  void OnClickClose();

  engine::InputField* giftCodeInput = nullptr;
  AnimatedButton* claimButton = nullptr;
  bool isRedeeming = false;
  VantaroGiftCodeRewardAdapter rewardAdapter;

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDestroy() override;

 private:
  static void HideTargetPointer();
  static void RestoreTargetPointer();
  void PrepareInput();
  void ApplyTitle();
  void FocusInput();
  void SetControlsEnabled(bool enabled);
  engine::Routine RedeemRoutine(std::string code);
  void ShowResult(const std::optional<GiftCodeRedeemOutcome>& outcome);

  bool titleApplied_ = false;
};

}  // namespace game
