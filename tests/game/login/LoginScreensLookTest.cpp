/*
 * Checks the login gateway, its document popup and the loading view by what they paint. Each test
 * brings a screen into a state, steps frames, takes a picture, and then asks for the screen
 * rectangle of a widget and counts the pixels in it that come close to an expected colour. The
 * counts are lower bounds, or zero where something must be absent, so the tests hold without
 * comparing whole pictures. Positions come from the live widgets, so a moved widget is still
 * looked for in the right place.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/render/PixelImage.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/game/login/LoginScreenFixture.h"
#include "tests/support/PixelCompare.h"

namespace game {
namespace {

// Set VANTARO_LOGIN_SHOTS to a folder to keep the pictures these tests look at.
class LoginScreensLookTest : public testing_support::LoginScreenTest {
 protected:
  // Expects channels from 0 to 1. The added 0.5 makes the truncating cast round to nearest: 0.5
  // becomes 127.5, then 128, where a bare cast would give 127. Alpha is not carried over.
  static engine::Rgba8 Rgb(engine::Color color) {
    return engine::Rgba8::Rgb(static_cast<std::uint8_t>(color.r * 255.0f + 0.5f),
                              static_cast<std::uint8_t>(color.g * 255.0f + 0.5f),
                              static_cast<std::uint8_t>(color.b * 255.0f + 0.5f));
  }
  // Pixels within `rect` (screen pixels) of about `color`.
  static int CountNear(const engine::PixelImage& image, engine::PixelRect rect, engine::Rgba8 color,
                       int tolerance = 24) {
    int count = 0;
    // Both edges are cut to whole pixels and the far one is excluded: y = 10.6 with height 5
    // covers rows 10 to 14.
    for (int y = static_cast<int>(rect.y); y < static_cast<int>(rect.y + rect.height); ++y) {
      for (int x = static_cast<int>(rect.x); x < static_cast<int>(rect.x + rect.width); ++x) {
        // A rectangle may reach past the screen; the part outside is skipped, not read, and adds
        // nothing to the count.
        const bool inside = x >= 0 && y >= 0 && x < image.width && y < image.height;
        if (inside && testsupport::Near(image.At(x, y), color, tolerance)) ++count;
      }
    }
    return count;
  }
  // Hands over the documents before Show, then steps two frames so that the rectangles and pixels
  // are read after the screen has been updated. The returned gateway is closed by the fixture's
  // TearDown.
  LoginGateway& Gateway(const char* json) {
    LoginGateway* gateway = LoginGateway::EnsureInstance();
    gateway->SetLegalBundle(Bundle(json));
    gateway->Show([] {});
    engine_.StepFrames(2);
    return *gateway;
  }
};

// The first document has every block kind these tests draw, with bold, italic and link runs; the
// second has plain raw_text and no blocks.
constexpr const char* kDocuments = R"({"policy_set_id": "p1", "documents": [
  {"document_type": "terms_of_service", "title": "Terms of Service", "version": "4.1", "effective_at": "2026-03-01",
   "blocks": [
     {"type": "heading", "level": 1, "text": "Terms of Service"},
     {"type": "paragraph", "runs": [{"text": "These terms govern your use of "}, {"text": "Vantaro", "bold": true},
                                     {"text": ". Read them with care; "}, {"text": "they matter", "italic": true},
                                     {"text": ". See the "},
                                     {"text": "privacy policy", "link": "https://example.invalid/p"},
                                     {"text": " for how data is kept."}]},
     {"type": "heading", "level": 2, "text": "1. Your account"},
     {"type": "list", "items": [{"text": "Keep your sign-in details safe."},
                                {"runs": [{"text": "You must be "}, {"text": "13 or older", "bold": true},
                                          {"text": "."}]}]},
     {"type": "quote", "text": "Coins bought in the game have no cash value."},
     {"type": "divider"},
     {"type": "heading", "level": 3, "text": "2. Purchases"},
     {"type": "list", "ordered": true, "items": [{"text": "Prices are shown before you pay."},
                                                 {"text": "Refunds follow the store's rules."}]},
     {"type": "paragraph", "text": "Questions? Write to the support team from the settings screen."}
   ]},
  {"document_type": "privacy_policy", "title": "Privacy Policy", "raw_text": "We keep what the game needs."}]})";

// Both halves use the same gateway, so the second also proves that showing it again without
// documents removes what the first had drawn.
TEST_F(LoginScreensLookTest, TheGatewayShowsALightCardWithBlueLinksOnlyWhenThereAreDocuments) {
  LoginGateway& gateway = Gateway(kDocuments);
  const engine::PixelImage with = Shot("login_gateway_documents");
  const engine::PixelRect card = gateway.card->ScreenRect();
  // Samples 30 pixels in from the card's left edge at half its height, a spot expected to show
  // bare card surface.
  EXPECT_TRUE(testsupport::Near(with.At(static_cast<int>(card.x + 30), static_cast<int>(card.y + card.height / 2)),
                                    Rgb(LoginGateway::SurfaceColor), 6));
  // A point near the screen's corner must show the dark backdrop instead of the card.
  EXPECT_TRUE(testsupport::Near(with.At(20, 20), engine::Rgba8::Rgb(11, 17, 29), 6));
  const engine::PixelRect row = gateway.agreementRow->ScreenRect();
  EXPECT_GT(CountNear(with, row, Rgb(LoginGateway::LinkActiveColor)), 80);
  // The whole row sits inside the card.
  EXPECT_GE(row.x, card.x);
  EXPECT_LE(row.x + row.width, card.x + card.width);
  const engine::PixelRect button = engine::RectTransform::Of(gateway.signInButton->gameObject())->ScreenRect();
  EXPECT_GT(CountNear(with, button, Rgb(LoginGateway::PrimaryButtonTextColor)), 100);

  // An empty object gives a bundle without documents.
  gateway.SetLegalBundle(Bundle("{}"));
  gateway.Show([] {});
  engine_.StepFrames(2);
  const engine::PixelImage without = Shot("login_gateway_no_documents");
  // The row's rectangle was measured while the links were showing, so the same area of the screen
  // is searched again whatever has become of the row itself.
  EXPECT_EQ(CountNear(without, row, Rgb(LoginGateway::LinkActiveColor)), 0);
  const engine::PixelRect status = engine::RectTransform::Of(gateway.statusText->gameObject())->ScreenRect();
  EXPECT_GT(CountNear(without, status, Rgb(LoginGateway::StatusColor), 40), 50);
}

TEST_F(LoginScreensLookTest, TheDocumentPopupCoversTheCardWithTheDocumentsText) {
  LoginGateway& gateway = Gateway(kDocuments);
  // The popup is reached by pressing the terms link, so the link's wiring is tested along with the
  // drawing.
  gateway.termsLink->Press();
  engine_.StepFrames(2);
  const engine::PixelImage image = Shot("login_document_popup");
  const engine::PixelRect content = gateway.popupContent->ScreenRect();
  const engine::PixelRect viewport = engine::RectTransform::Of(gateway.popupScrollView->gameObject())->ScreenRect();
  // The content must be taller than 300 pixels, which shows that the blocks were laid out below
  // one another and the popup isn't just an empty frame.
  EXPECT_GT(content.height, 300.0f);
  EXPECT_GT(CountNear(image, viewport, Rgb(LoginGateway::InkColor), 30), 1500);
  EXPECT_GT(CountNear(image, viewport, Rgb(LoginGateway::LinkActiveColor), 30), 20);
  // Nothing of the document spills out of its scroll view.
  const engine::PixelRect card = gateway.popupCard->ScreenRect();
  EXPECT_GE(viewport.y, card.y);
  EXPECT_LE(viewport.y + viewport.height, card.y + card.height);
}

TEST_F(LoginScreensLookTest, TheLoadingErrorPanelShowsItsMessageAndBothButtons) {
  LoadingView* view = LoadingView::OpenView();
  ASSERT_NE(view, nullptr);
  view->SetStatusText("Syncing account");
  view->SetProgress(0.46f);
  // A second of running time passes between setting the progress and taking the picture.
  engine_.RunFor(1.0);
  const engine::PixelImage loading = Shot("loading_view");
  const engine::PixelRect bar = engine::RectTransform::Of(view->progressBar->gameObject())->ScreenRect();
  // The bar is less than half full at 0.46, so the test asks for some green pixels in its
  // rectangle and not for a filled one.
  EXPECT_GT(CountNear(loading, bar, engine::Rgba8::Rgb(55, 178, 77), 60), 200);

  // The two callbacks are empty because this test looks at the panel and presses neither button.
  view->ShowError("Can't connect to user center.", "Check your network and try again.", [] {}, [] {});
  engine_.StepFrames(2);
  const engine::PixelImage error = Shot("loading_error_panel");
  for (const engine::Ref<engine::Button>& button : {view->retryButton, view->quitButton}) {
    const engine::PixelRect rect = engine::RectTransform::Of(button->gameObject())->ScreenRect();
    // The button's name goes into the failure message, since both buttons share this check.
    EXPECT_GT(CountNear(error, rect, engine::Rgba8::Rgb(255, 255, 255), 10), 100) << button->name();
  }
  const engine::PixelRect message = engine::RectTransform::Of(view->errorText->gameObject())->ScreenRect();
  EXPECT_GT(CountNear(error, message, engine::Rgba8::Rgb(74, 36, 115), 40), 200);
}

}  // namespace
}  // namespace game
