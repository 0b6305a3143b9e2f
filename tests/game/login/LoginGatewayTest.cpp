/*
 * Drives the login gateway through its real widgets: tests press buttons and links, then read back
 * texts, colours, active flags and the stored consent. Where a test needs a shown gateway it goes
 * through ShowWith, which sets the client policy, then the legal bundle, then shows the gateway
 * with a callback that counts requests in signInRequests. EnsureInstance hands back the existing
 * gateway, so a second ShowWith in one test reconfigures the first gateway rather than starting
 * afresh. Scroll positions, the swing of the shake and the removal of a rejected copy are read
 * only after engine_ has been stepped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/login/LoginLegalConsentStore.h"
#include "tests/game/login/LoginScreenFixture.h"

namespace game {
namespace {

// The two documents differ on purpose: the first has blocks, a title with markup and a date, the
// second has an empty title, no date and only raw text. In this raw literal \n stays a backslash
// and an n, which the JSON reader turns into a line break.
constexpr const char* kTwoDocuments = R"({
  "policy_set_id": "set-1",
  "documents": [
    {"document_type": "terms_of_service", "title": "<b>Terms</b>\nof Use", "version": "2",
     "effective_at": "2026-01-01", "blocks": [{"type": "heading", "level": 1, "text": "Terms"},
                                              {"type": "paragraph", "runs": [{"text": "a<b", "bold": true}]},
                                              {"type": "divider"},
                                              {"type": "list", "ordered": true,
                                               "items": [{"text": "x"}, {"text": "y"}]}]},
    {"document_type": "privacy_policy", "title": "", "version": "3", "raw_text": "One<br>two</p>\n\n\n\nthree"}
  ]})";

class LoginGatewayTest : public testing_support::LoginScreenTest {
 protected:
  // Returns a reference, so it suits tests that expect a gateway to exist; the test for a failed
  // opening calls EnsureInstance itself.
  LoginGateway& Open() {
    LoginGateway* gateway = LoginGateway::EnsureInstance();
    EXPECT_NE(gateway, nullptr);
    return *gateway;
  }
  // The defaults are the strict case: no sign-in without documents, and a tick needed with them.
  // The callback captures the fixture, so it may only run while the test object lives.
  LoginGateway& ShowWith(const char* json, bool allowWithout = false, bool requireTick = true) {
    LoginGateway& gateway = Open();
    gateway.SetClientPolicy(allowWithout, requireTick);
    gateway.SetLegalBundle(Bundle(json));
    gateway.Show([this] { ++signInRequests; });
    return gateway;
  }
  // A null part counts as not shown, so the active flag is read only when there is an object to
  // ask.
  static bool Shown(const engine::Component* part) { return part != nullptr && part->gameObject()->activeSelf(); }
  // Gives one string for each direct child, in order: "name:text" where the child has a Text, the
  // bare name otherwise, so a heading reads "TextBlock:Terms" and a divider "Divider". Comparing
  // the whole vector also catches children left over from the document shown before.
  static std::vector<std::string> ContentTexts(LoginGateway& gateway) {
    std::vector<std::string> texts;
    engine::Transform* content = gateway.popupContent->transform();
    for (int i = 0; i < content->childCount(); ++i) {
      engine::GameObject* child = content->GetChild(i)->gameObject();
      if (auto* text = child->GetComponent<engine::Text>()) {
        texts.push_back(child->name() + ":" + text->text);
      } else {
        texts.push_back(child->name());
      }
    }
    return texts;
  }

  // GoogleTest builds a new fixture for each test, so the count starts at 0; within a test it runs
  // on across several ShowWith calls.
  int signInRequests = 0;
};

TEST_F(LoginGatewayTest, TheGatewayOpensOnceOnItsLayerHiddenWithItsStaticTexts) {
  // There must be no event system yet, or the one found below would not prove that opening the
  // gateway creates it.
  ASSERT_EQ(engine::EventSystem::current(), nullptr);
  LoginGateway& gateway = Open();
  // A second call must find the living gateway, not build another.
  EXPECT_EQ(LoginGateway::EnsureInstance(), &gateway);
  ASSERT_NE(engine::EventSystem::current(), nullptr);
  EXPECT_EQ(engine::EventSystem::current()->gameObject()->name(), "EventSystem");
  EXPECT_EQ(gateway.GetComponent<engine::Canvas>()->sortingOrder(), 5000);
  EXPECT_FALSE(gateway.IsVisible());
  EXPECT_FALSE(gateway.IsPopupOpen());
  EXPECT_EQ(gateway.titleText->text, "Sign in");
  EXPECT_EQ(gateway.descriptionText->text, "");
  EXPECT_EQ(gateway.signInButtonText->text, "Continue with Google");
  EXPECT_FALSE(gateway.signInButtonText->resizeTextForBestFit);
  EXPECT_EQ(gateway.agreementPrefix->text, "I agree to");
  EXPECT_EQ(gateway.agreementConnector->text, "and");
  EXPECT_EQ(gateway.tapHintText->text, "Tap to close");
  EXPECT_EQ(gateway.popupScrollView->scrollSensitivity, 18.0f);
  // The links' template sprite went to their underlines; the links themselves are clear.
  engine::Image* linkImage = gateway.termsLink->gameObject()->GetComponent<engine::Image>();
  EXPECT_TRUE(linkImage->sprite.empty());
  EXPECT_EQ(linkImage->color.a, 0.0f);
  engine::Transform* underline = gateway.termsLink->transform()->GetChild(0);
  EXPECT_EQ(underline->gameObject()->name(), "Underline");
  EXPECT_EQ(underline->gameObject()->GetComponent<engine::Image>()->sprite, "sprites/login/underline.svg");
  // The underline lies inside the link, so it must not take the pointer itself.
  EXPECT_FALSE(underline->gameObject()->GetComponent<engine::Image>()->raycastTarget);
}

TEST_F(LoginGatewayTest, AMissingTemplateOrComponentIsLoggedAndGivesNoGateway) {
  engine::Resources::ClearTemplates();
  engine::log::Capture log;
  EXPECT_EQ(LoginGateway::EnsureInstance(), nullptr);
  EXPECT_TRUE(log.Contains("UI/LoginGatewayView"));

  // This template can be instantiated but has only a canvas, which separates a missing component
  // from the missing template above.
  engine::Resources::RegisterTemplate(LoginGateway::kTemplatePath, [](engine::GameObject& root) {
    root.AddComponent<engine::Canvas>();
  });
  EXPECT_EQ(LoginGateway::EnsureInstance(), nullptr);
  EXPECT_TRUE(log.Contains("carries no LoginGateway component"));
  // The rejected copy must not linger in the scene. A frame passes before the search so that a
  // destruction put off to the end of the frame has happened.
  engine_.StepFrame();
  EXPECT_EQ(engine::GameObject::Find("LoginGatewayView(Clone)"), nullptr);
  // Templates are registered in static state, so the bare one is taken out before another test can
  // meet it.
  engine::Resources::ClearTemplates();
}

TEST_F(LoginGatewayTest, SigningInWaitsForTheTickWhichIsStoredAtOnce) {
  LoginGateway& gateway = ShowWith(kTwoDocuments);
  EXPECT_TRUE(gateway.IsVisible());
  EXPECT_TRUE(Shown(gateway.agreementRow.get()));
  EXPECT_EQ(gateway.agreementCheckmark->text, "");
  EXPECT_EQ(gateway.agreementCheckmark->color, LoginGateway::AgreementCheckmarkIdleColor);
  EXPECT_EQ(gateway.agreementToggleImage->color, LoginGateway::AgreementUncheckedColor);
  EXPECT_TRUE(gateway.ShouldRequireAgreement());
  EXPECT_FALSE(gateway.CanSignIn());

  // The button can be pressed while the tick is missing; the press then yields a message and a
  // shake in place of a request.
  gateway.signInButton->Press();
  EXPECT_EQ(signInRequests, 0);
  EXPECT_EQ(FloatingTextManager::RecentMessages(),
            std::vector<std::string>{"Please agree to the terms before continuing"});
  EXPECT_TRUE(gateway.IsShaking());

  gateway.agreementToggle->Press();
  EXPECT_TRUE(gateway.IsAgreementAccepted());
  EXPECT_EQ(gateway.agreementCheckmark->text, "\xE2\x9C\x93");
  EXPECT_EQ(gateway.agreementCheckmark->color, LoginGateway::AgreementCheckmarkColor);
  EXPECT_EQ(gateway.agreementToggleImage->color, LoginGateway::AgreementCheckedColor);
  engine::Preferences::CloseShared();  // the tick reached the file, not just memory
  EXPECT_EQ(engine::Preferences::Shared().GetString(LoginLegalConsentStore::AcceptedPolicySetIdKey), "set-1");

  // With the tick set, one press sends one request and makes the gateway busy. Busy disables both
  // the button and the toggle, which is why the second press below leaves the count at 1.
  gateway.signInButton->Press();
  EXPECT_EQ(signInRequests, 1);
  EXPECT_EQ(gateway.statusText->text, "Opening Google sign-in...");
  EXPECT_TRUE(gateway.IsBusy());
  EXPECT_FALSE(gateway.signInButton->interactable());
  EXPECT_FALSE(gateway.agreementToggle->interactable());
  gateway.signInButton->Press();
  EXPECT_EQ(signInRequests, 1);

  // A later bundle with the same policy set is already agreed to; a new set is not.
  gateway.SetLegalBundle(Bundle(kTwoDocuments));
  EXPECT_TRUE(gateway.IsAgreementAccepted());
  // The stored id is still "set-1", which does not match "set-2", so replacing the bundle takes
  // the tick away.
  gateway.SetLegalBundle(Bundle(R"({"policy_set_id": "set-2", "terms_of_service": {"raw_text": "t"}})"));
  EXPECT_FALSE(gateway.IsAgreementAccepted());
}

TEST_F(LoginGatewayTest, TheButtonAndLinksFollowTheDocumentsThePolicyAndTheBusyState) {
  LoginGateway& gateway = ShowWith(kTwoDocuments);
  // Nothing is ticked yet: whether the button is enabled depends on the documents and the busy
  // state, not on the tick.
  EXPECT_TRUE(gateway.signInButton->interactable());
  EXPECT_EQ(gateway.signInButton->colors.normalColor, LoginGateway::PrimaryButtonColor);
  EXPECT_EQ(gateway.signInButton->colors.pressedColor, Rgba255(238, 241, 244));
  EXPECT_EQ(gateway.signInButtonText->color, LoginGateway::PrimaryButtonTextColor);
  for (const engine::Ref<engine::Text>& label : {gateway.termsLinkText, gateway.privacyLinkText}) {
    EXPECT_EQ(label->fontStyle, engine::Text::FontStyle::Bold);
    EXPECT_EQ(label->color, LoginGateway::LinkActiveColor);
    // With rich text off, markup in a link's label would show as plain characters.
    EXPECT_FALSE(label->supportRichText);
  }
  // The localised titles win over the documents' own.
  EXPECT_EQ(gateway.termsLinkText->text, "Terms of Service");
  EXPECT_EQ(gateway.privacyLinkText->text, "Privacy Policy");
  EXPECT_TRUE(Shown(gateway.agreementConnector.get()));
  const engine::Vec2 linkSize = engine::RectTransform::Of(gateway.termsLink->gameObject())->sizeDelta;
  // The width is rounded up to a whole number and given 4 more, so a preferred width of 123.4
  // would make a link 128 wide.
  EXPECT_EQ(linkSize.x, std::ceil(gateway.termsLinkText->preferredWidth()) + 4.0f);
  EXPECT_GE(linkSize.y, 28.0f);
  EXPECT_GT(linkSize.x, 100.0f);

  // Busy changes the button's colours and blocks it, but its caption stays the same.
  gateway.SetBusy(true);
  EXPECT_FALSE(gateway.signInButton->interactable());
  EXPECT_EQ(gateway.signInButton->colors.normalColor, LoginGateway::PrimaryButtonDisabledColor);
  EXPECT_EQ(gateway.signInButtonText->color, LoginGateway::PrimaryButtonTextDisabledColor);
  EXPECT_EQ(gateway.signInButtonText->text, "Continue with Google");
  gateway.SetBusy(false);

  // Without the client's policy and without the bundle's, no tick is needed.
  gateway.SetClientPolicy(false, false);
  EXPECT_FALSE(gateway.ShouldRequireAgreement());
  // Nothing has been ticked, yet the request goes out, because neither policy asks for the tick.
  gateway.signInButton->Press();
  EXPECT_EQ(signInRequests, 1);
  // The press above left the gateway busy. Unless that is cleared, the last press would be ignored
  // for being busy and would say nothing about the missing tick.
  gateway.SetBusy(false);
  // The client policy is still off here, so the bundle's require_checkbox alone brings the
  // requirement back.
  gateway.SetLegalBundle(Bundle(R"({"require_checkbox": true, "terms_of_service": {"raw_text": "t"}})"));
  EXPECT_TRUE(gateway.ShouldRequireAgreement());
  gateway.signInButton->Press();
  EXPECT_EQ(signInRequests, 1);
}

TEST_F(LoginGatewayTest, WithoutDocumentsTheRowIsHiddenAndSignInNeedsTheClientsLeave) {
  LoginGateway& gateway = ShowWith("{}");
  EXPECT_FALSE(Shown(gateway.agreementRow.get()));
  EXPECT_FALSE(gateway.signInButton->interactable());
  EXPECT_EQ(gateway.statusText->text, "Loading failed. Please check your network or contact customer support.");
  // Neither press may have an effect: the button is disabled, and the toggle has no document to
  // agree to.
  gateway.signInButton->Press();
  gateway.agreementToggle->Press();
  EXPECT_EQ(signInRequests, 0);
  EXPECT_FALSE(gateway.IsAgreementAccepted());

  // A message passed to Show takes the place of the default failure text.
  gateway.Show([this] { ++signInRequests; }, "Check your network and try again.");
  EXPECT_EQ(gateway.statusText->text, "Check your network and try again.");

  // This is the same gateway with a new policy. The status must now be empty, so neither the
  // default text nor the message passed before survives.
  LoginGateway& allowed = ShowWith("{}", true);
  EXPECT_EQ(allowed.statusText->text, "");
  EXPECT_TRUE(allowed.CanSignIn());
  allowed.signInButton->Press();
  EXPECT_EQ(signInRequests, 1);
}

// The two links are not symmetrical. A lone terms document leaves privacy with nothing to show,
// while a lone privacy policy also serves as the terms, because the terms lookup falls back to the
// first document.
TEST_F(LoginGatewayTest, OneOlderTermsDocumentLeavesThePrivacyLinkOutAndALonePrivacyPolicyShowsUnderBoth) {
  LoginGateway& gateway = ShowWith(R"({"terms_of_service": {"title": "T", "raw_text": "terms text"}})");
  EXPECT_TRUE(Shown(gateway.termsLink.get()));
  EXPECT_FALSE(Shown(gateway.privacyLink.get()));
  EXPECT_FALSE(Shown(gateway.agreementConnector.get()));
  gateway.termsLink->Press();
  EXPECT_EQ(ContentTexts(gateway), std::vector<std::string>{"TextBlock:terms text"});

  gateway.SetLegalBundle(Bundle(R"({"documents": [{"document_type": "privacy_policy", "raw_text": "p"}]})"));
  EXPECT_TRUE(Shown(gateway.termsLink.get()));
  EXPECT_TRUE(Shown(gateway.privacyLink.get()));
  gateway.termsLink->Press();
  // The document has no title, so the popup is headed by the title of the link that was pressed,
  // although both links lead to the same text.
  EXPECT_EQ(gateway.popupTitle->text, "Terms of Service");
  EXPECT_EQ(ContentTexts(gateway), std::vector<std::string>{"TextBlock:p"});
  gateway.legalPopupOverlay->Press();
  gateway.privacyLink->Press();
  EXPECT_EQ(gateway.popupTitle->text, "Privacy Policy");
}

TEST_F(LoginGatewayTest, ADocumentOpensInThePopupWithItsTitleMetaAndRenderedContent) {
  LoginGateway& gateway = ShowWith(kTwoDocuments);
  gateway.termsLink->Press();
  ASSERT_TRUE(gateway.IsPopupOpen());
  // The document's own title wins in the popup, cleaned to one line: "<b>Terms</b>\nof Use" loses
  // its tags and its line break becomes a space.
  EXPECT_EQ(gateway.popupTitle->text, "Terms of Use");
  // Version and date are joined by " | "; the second document has no date, so its line is just
  // "v3" with no separator.
  EXPECT_EQ(gateway.popupMeta->text, "v2 | 2026-01-01");
  EXPECT_EQ(ContentTexts(gateway), (std::vector<std::string>{"TextBlock:Terms", "TextBlock:<b>a&lt;b</b>", "Divider",
                                                             "TextBlock:1. x", "TextBlock:2. y"}));
  engine::GameObject* heading = gateway.popupContent->transform()->GetChild(0)->gameObject();
  const engine::Text& headingText = *heading->GetComponent<engine::Text>();
  EXPECT_EQ(headingText.fontSize, 28);
  EXPECT_EQ(headingText.fontStyle, engine::Text::FontStyle::Bold);
  EXPECT_EQ(headingText.lineSpacing, 1.24f);
  // The labels are created while rendering and must carry the same font as the gateway's title.
  EXPECT_EQ(headingText.font, gateway.titleText->font);
  EXPECT_FALSE(headingText.raycastTarget);

  gateway.legalPopupOverlay->Press();
  EXPECT_FALSE(gateway.IsPopupOpen());
  gateway.privacyLink->Press();
  // An empty title counts as missing, so the localised one is used.
  EXPECT_EQ(gateway.popupTitle->text, "Privacy Policy");
  EXPECT_EQ(gateway.popupMeta->text, "v3");
  // The raw text's line break stays inside the first paragraph; the blank lines part it
  // from the third word. The terms' blocks are gone.
  EXPECT_EQ(ContentTexts(gateway), (std::vector<std::string>{"TextBlock:One\ntwo", "TextBlock:three"}));

  // Hiding while a document is open has to close the popup too, or it would be open at the next
  // Show.
  gateway.Hide();
  EXPECT_FALSE(gateway.IsVisible());
  EXPECT_FALSE(gateway.IsPopupOpen());
}

TEST_F(LoginGatewayTest, ALongDocumentScrollsAndOpensAgainAtItsTop) {
  std::string paragraphs;
  // The doubled backslashes put the JSON escape \n into the string, since strict JSON allows no
  // real line break inside one. Two breaks end each paragraph, and those after the last one add no
  // empty paragraph, hence exactly 40 children.
  for (int i = 0; i < 40; ++i) paragraphs += "Paragraph " + std::to_string(i) + " of a long policy.\\n\\n";
  const std::string json = R"({"terms_of_service": {"raw_text": ")" + paragraphs + R"("}})";
  LoginGateway& gateway = ShowWith(json.c_str());
  gateway.termsLink->Press();
  // The content gets its height from the layout, which needs a frame before it can be compared
  // with the view.
  engine_.StepFrame();
  ASSERT_EQ(gateway.popupContent->transform()->childCount(), 40);
  EXPECT_GT(gateway.popupContent->rect().height,
            engine::RectTransform::Of(gateway.popupScrollView->gameObject())->rect().height);
  // Position 0 is the bottom and 1 the top, so the popup is closed while scrolled right down.
  // Reopening the same document must still start near 1.
  gateway.popupScrollView->SetVerticalNormalizedPosition(0.0f);
  engine_.StepFrame();
  EXPECT_LT(gateway.popupScrollView->verticalNormalizedPosition(), 0.01f);
  gateway.legalPopupOverlay->Press();
  gateway.termsLink->Press();
  engine_.StepFrame();
  EXPECT_GT(gateway.popupScrollView->verticalNormalizedPosition(), 0.99f);
}

TEST_F(LoginGatewayTest, TheShakeSwingsTheRowAndReturnsItToItsPlace) {
  LoginGateway& gateway = ShowWith(kTwoDocuments);
  // Taken before the first press, since a press starts the row moving.
  const engine::Vec2 rest = gateway.agreementRow->anchoredPosition;
  gateway.signInButton->Press();
  engine_.StepFrames(2);  // two frames of unscaled time
  const float t = (2.0f / 60.0f) / LoginGateway::kShakeSeconds;
  // The swing makes four full turns as t goes from 0 to 1, with a reach that shrinks from 14 to 0.
  // At t = 1/16, for example, the sine is 1 and the offset is 15/16 * 14 = 13.125.
  const float expected = (1.0f - t) * std::sin(t * 8.0f * std::numbers::pi_v<float>) * 14.0f;
  EXPECT_NEAR(gateway.agreementRow->anchoredPosition.x - rest.x, expected, 0.5f);
  EXPECT_NE(gateway.agreementRow->anchoredPosition.x, rest.x);

  // A second shake from mid-swing starts again from the rest position, so the row never drifts.
  gateway.signInButton->Press();
  // The run has to outlast kShakeSeconds; a longer shake would need a longer run here.
  engine_.RunFor(0.5);
  EXPECT_FALSE(gateway.IsShaking());
  // Compared exactly, so the row must be put back on its saved position, not left at a last offset
  // close to zero.
  EXPECT_EQ(gateway.agreementRow->anchoredPosition.x, rest.x);
  EXPECT_EQ(gateway.agreementRow->anchoredPosition.y, rest.y);
}

}  // namespace
}  // namespace game
