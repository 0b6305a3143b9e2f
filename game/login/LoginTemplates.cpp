/*
 * Builds the login gateway and loading screens in code, as trees of objects with fixed sizes and
 * positions, and registers each builder under its template path. Small helpers layer on each
 * other: Box adds a colour to a stretched picture, and PressableBox adds a button to a Box. The
 * loading builder adds its view component first and hands it pointers to the parts, while the
 * gateway builder adds its component last, once the tree exists. No click handler is attached
 * here.
 */
#include "game/login/LoginTemplates.h"

#include <string>
#include <string_view>

#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/login/LoadingView.h"
#include "game/login/LoginGateway.h"
#include "game/player/display/UiBuilding.h"

namespace game {
namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;
using Colors = LoginGatewayColors;

constexpr const char* kUiFont = "Arial.ttf";
constexpr Color kLoadingBackdrop = Rgba255(58, 28, 104);
// The fourth number is the alpha out of 255: 200 is about 78 percent and the popup's 150 about 59,
// so what lies behind stays faintly visible.
constexpr Color kErrorDim = Rgba255(20, 10, 40, 200);
constexpr Color kPopupDim = Rgba255(12, 18, 31, 150);

std::string LoginSprite(std::string_view name) { return "sprites/login/" + std::string(name) + ".svg"; }

// A view template's root: its own canvas over the whole screen, for the dialog layers.
void MakeViewCanvas(GameObject& root) {
  root.AddComponent<engine::Canvas>();
  // Weighs width and height equally when scaling, so neither a tall nor a wide screen is favoured.
  root.AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 0.5f;
}

RectTransform* Stretched(const std::string& name, GameObject* parent) {
  RectTransform* rect = RectTransform::Of(GameObject::Create(name, parent));
  rect->StretchToParent();
  return rect;
}

engine::Image* Box(const std::string& name, GameObject* parent, std::string sprite, Vec2 size, Vec2 position,
                   Color color) {
  engine::Image* image = ui::Picture(name, parent, std::move(sprite), size, position);
  // The given size wins over the sprite's own proportions, so frame pictures can be stretched into
  // wide buttons and tall sheets.
  image->preserveAspect = false;
  image->color = color;
  return image;
}

engine::Text* UiLabel(const std::string& name, GameObject* parent, Vec2 size, Vec2 position, int fontSize, Color color,
                      engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter) {
  engine::Text* label = ui::Label(name, parent, "", size, position, fontSize, color, alignment, ui::TextFit::Wrap);
  // Replaces the font that ui::Label chose. The loading view calls ui::Label directly and so keeps
  // that one.
  label->font = kUiFont;
  return label;
}

// A label as wide as its text, for the agreement row.
engine::Text* FittedLabel(const std::string& name, GameObject* parent, int fontSize, Color color) {
  // The width of 10 is only a start: the fitter replaces it with the text's preferred width.
  // Overflow undoes the wrapping set by UiLabel, which would break the text inside such a narrow
  // box.
  engine::Text* label = UiLabel(name, parent, {10.0f, 32.0f}, {0.0f, 0.0f}, fontSize, color);
  label->horizontalOverflow = engine::Text::HorizontalWrapMode::Overflow;
  label->gameObject()->AddComponent<engine::ContentSizeFitter>()->horizontalFit =
      engine::ContentSizeFitter::FitMode::PreferredSize;
  return label;
}

engine::Button* PressableBox(const std::string& name, GameObject* parent, std::string sprite, Vec2 size, Vec2 position,
                             Color color) {
  engine::Image* face = Box(name, parent, std::move(sprite), size, position, color);
  // The face both receives the taps and serves as the graphic the button tints.
  face->raycastTarget = true;
  auto* button = face->gameObject()->AddComponent<engine::Button>();
  button->targetGraphic = face;
  return button;
}

void BuildAgreementRow(GameObject* cardObject) {
  // 520 by 44 is only the starting size, since the fitter sizes the row to its content. The
  // toggle, prefix, two links and connector make five children with four gaps of 7, 28 in all.
  RectTransform* row = ui::Element("AgreementRow", cardObject, {520.0f, 44.0f}, {0.0f, -196.0f});
  auto* layout = row->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
  layout->spacing = 7.0f;
  layout->childAlignment = engine::TextAnchor::MiddleCenter;
  layout->childForceExpandWidth = false;
  layout->childForceExpandHeight = false;
  auto* fitter = row->gameObject()->AddComponent<engine::ContentSizeFitter>();
  fitter->horizontalFit = engine::ContentSizeFitter::FitMode::PreferredSize;
  fitter->verticalFit = engine::ContentSizeFitter::FitMode::PreferredSize;

  engine::Button* toggle = PressableBox("AgreementToggle", row->gameObject(), LoginSprite("checkbox"), {36.0f, 36.0f},
                                        {}, Colors::AgreementUncheckedColor);
  UiLabel("Checkmark", toggle->gameObject(), {36.0f, 36.0f}, {0.0f, 1.0f}, 26, Colors::AgreementCheckmarkColor);
  FittedLabel("AgreementPrefix", row->gameObject(), 21, Colors::InkColor);
  // The order of the names is the order in the row, after the toggle and prefix. The connector is
  // a plain label, the other two are buttons.
  for (const char* name : {"TermsLink", "AgreementConnector", "PrivacyLink"}) {
    // Compares the characters; == on two plain pointers would compare addresses.
    if (std::string_view(name) == "AgreementConnector") {
      FittedLabel(name, row->gameObject(), 21, Colors::InkColor);
      continue;
    }
    engine::Button* link = PressableBox(name, row->gameObject(), LoginSprite("underline"), {160.0f, 32.0f}, {},
                                        Color::White());
    link->colors.pressedColor = Rgba255(200, 210, 230);
    // The stretch overrides the size given to UiLabel and makes the caption follow the link's box
    // when that is resized.
    UiLabel("Text", link->gameObject(), {160.0f, 32.0f}, {0.0f, 0.0f}, 21, Colors::LinkActiveColor)
        ->rectTransform()
        ->StretchToParent();
  }
}

void BuildGatewayCard(GameObject& root) {
  engine::Image* card = Box("Card", &root, LoginSprite("card"), {620.0f, 560.0f}, {0.0f, 0.0f}, Colors::SurfaceColor);
  card->raycastTarget = true;
  GameObject* cardObject = card->gameObject();
  UiLabel("Title", cardObject, {540.0f, 60.0f}, {0.0f, 210.0f}, 40, Colors::InkColor)->fontStyle =
      engine::Text::FontStyle::Bold;
  UiLabel("Description", cardObject, {540.0f, 60.0f}, {0.0f, 150.0f}, 22, Colors::SecondaryInkColor);
  Box("Accent", cardObject, "", {64.0f, 4.0f}, {0.0f, 172.0f}, Colors::AgreementCheckedColor);

  // Measured from the same centre, the button covers 86 down to -6, the status -35 to -105, the
  // rule lies at -142 and the row begins at -174, so a taller button or status needs the parts
  // below it moved.
  engine::Button* signIn = PressableBox("GoogleSignInButton", cardObject, LoginSprite("button"), {520.0f, 92.0f},
                                        {0.0f, 40.0f}, Colors::PrimaryButtonColor);
  ui::Picture("Mark", signIn->gameObject(), LoginSprite("google_mark"), {40.0f, 40.0f}, {-205.0f, 0.0f});
  // The mark ends at -185 and the caption, 380 wide around 20, begins at -170, which leaves a gap
  // of 15.
  engine::Text* caption = UiLabel("ButtonText", signIn->gameObject(), {380.0f, 60.0f}, {20.0f, 0.0f}, 28,
                                  Colors::PrimaryButtonTextColor);
  caption->fontStyle = engine::Text::FontStyle::Bold;
  // Puts the caption before the mark in child order, although it was created later.
  caption->transform()->SetAsFirstSibling();

  UiLabel("Status", cardObject, {540.0f, 70.0f}, {0.0f, -70.0f}, 22, Colors::StatusColor);
  Box("Rule", cardObject, "", {540.0f, 2.0f}, {0.0f, -142.0f}, Colors::SurfaceSecondaryColor);
  BuildAgreementRow(cardObject);
}

void BuildDocumentPopup(GameObject& root) {
  RectTransform* overlayRect = Stretched("LegalPopupOverlay", &root);
  auto* dim = overlayRect->gameObject()->AddComponent<engine::Image>();
  dim->color = kPopupDim;
  auto* overlay = overlayRect->gameObject()->AddComponent<engine::Button>();
  overlay->targetGraphic = dim;
  // White as the pressed tint leaves the dim unchanged, so the background does not flash when it
  // is tapped.
  overlay->colors.pressedColor = Color::White();
  GameObject* overlayObject = overlayRect->gameObject();

  engine::Text* hint = UiLabel("TapHint", overlayObject, {600.0f, 50.0f}, {0.0f, 56.0f}, 24, Color::White());
  // Both anchors meet at the bottom centre, so the hint keeps its size and its offset of 56 counts
  // from the overlay's lower edge.
  hint->rectTransform()->anchorMin = hint->rectTransform()->anchorMax = {0.5f, 0.0f};

  engine::Image* card = Box("PopupCard", overlayObject, LoginSprite("sheet"), {660.0f, 1020.0f}, {0.0f, 40.0f},
                            Colors::SurfaceColor);
  card->raycastTarget = true;
  GameObject* cardObject = card->gameObject();

  // The header hangs from the card's top edge: anchor and pivot are both at the top, so -20 leaves
  // a gap of 20 above it.
  RectTransform* header = ui::Element("Header", cardObject, {600.0f, 110.0f}, {0.0f, -20.0f}, {0.5f, 1.0f});
  header->pivot = {0.5f, 1.0f};
  engine::Text* title = UiLabel("Title", header->gameObject(), {600.0f, 52.0f}, {0.0f, 22.0f}, 32, Colors::InkColor,
                                engine::TextAnchor::MiddleLeft);
  title->fontStyle = engine::Text::FontStyle::Bold;
  UiLabel("Meta", header->gameObject(), {600.0f, 32.0f}, {0.0f, -26.0f}, 18, Colors::SecondaryInkColor,
          engine::TextAnchor::MiddleLeft);
  Box("HeaderRule", cardObject, "", {600.0f, 2.0f}, {0.0f, 374.0f}, Colors::SurfaceSecondaryColor);

  // The view is 850 high around -52, so its top is at 373, exactly the lower edge of the rule,
  // which is 2 high around 374. Changing one of them means changing the other.
  RectTransform* scrollRect = ui::Element("ScrollView", cardObject, {600.0f, 850.0f}, {0.0f, -52.0f});
  auto* scroll = scrollRect->gameObject()->AddComponent<engine::ScrollRect>();
  scroll->horizontal = false;
  RectTransform* viewport = Stretched("Viewport", scrollRect->gameObject());
  viewport->gameObject()->AddComponent<engine::RectMask2D>();
  // Fully transparent: it gives the viewport a graphic without hiding the content.
  viewport->gameObject()->AddComponent<engine::Image>()->color = Color::Clear();
  RectTransform* content = RectTransform::Of(GameObject::Create("Content", viewport->gameObject()));
  // The content spans the viewport's width and is pinned to its top, so extra text lengthens it
  // downwards. The fitter replaces its height of 0 with what the column needs; a long document
  // then outgrows the viewport and can be scrolled.
  content->anchorMin = {0.0f, 1.0f};
  content->anchorMax = {1.0f, 1.0f};
  content->pivot = {0.5f, 1.0f};
  content->sizeDelta = {0.0f, 0.0f};
  auto* column = content->gameObject()->AddComponent<engine::VerticalLayoutGroup>();
  column->padding.bottom = 24.0f;
  column->spacing = 4.0f;
  column->childControlWidth = true;
  column->childControlHeight = true;
  column->childForceExpandWidth = true;
  column->childForceExpandHeight = false;
  content->gameObject()->AddComponent<engine::ContentSizeFitter>()->verticalFit =
      engine::ContentSizeFitter::FitMode::PreferredSize;
  scroll->viewport = viewport;
  scroll->content = content;
}

void BuildLoginGatewayView(GameObject& root) {
  MakeViewCanvas(root);
  // Child order matters: scrim, card, then popup, so the popup's overlay comes after the card it
  // has to cover.
  Stretched("Scrim", &root)->gameObject()->AddComponent<engine::Image>()->color = Colors::PageScrimColor;
  BuildGatewayCard(root);
  BuildDocumentPopup(root);
  root.AddComponent<LoginGateway>();
}

engine::Button* LoadingButton(const std::string& name, GameObject* parent, std::string_view sprite, Vec2 position) {
  engine::Button* button = PressableBox(name, parent, ui::UiSprite(sprite), {240.0f, 96.0f}, position, Color::White());
  ui::Label("Text", button->gameObject(), "", {200.0f, 70.0f}, {0.0f, 4.0f}, 38, ui::kWhite);
  return button;
}

void BuildLoadingView(GameObject& root) {
  MakeViewCanvas(root);
  // Added first so that each part can be stored in the view as soon as it is built.
  auto* view = root.AddComponent<LoadingView>();
  auto* backdrop = Stretched("Background", &root)->gameObject()->AddComponent<engine::Image>();
  backdrop->color = kLoadingBackdrop;

  GameObject* card = ui::Element("Card", &root, {600.0f, 520.0f}, {0.0f, 0.0f})->gameObject();
  Box("Panel", card, ui::UiSprite("panel"), {600.0f, 520.0f}, {0.0f, 0.0f}, Color::White());
  // Centred on the panel's top edge: the panel is 520 high, so that edge is at 260.
  ui::Picture("Ribbon", card, ui::UiSprite("ribbon"), {520.0f, 130.0f}, {0.0f, 260.0f});
  view->loadingText = ui::Label("LoadingText", card, "", {400.0f, 80.0f}, {0.0f, 266.0f}, 50, ui::kWhite);
  ui::Picture("Spinner", card, ui::UiSprite("loading"), {110.0f, 110.0f}, {0.0f, 120.0f});
  view->statusText = ui::Label("StatusText", card, "", {500.0f, 56.0f}, {0.0f, 26.0f}, 36, ui::kInk);

  RectTransform* bar = ui::Element("ProgressBar", card, {460.0f, 44.0f}, {0.0f, -46.0f});
  Box("Background", bar->gameObject(), ui::UiSprite("bar_back"), {460.0f, 44.0f}, {0.0f, 0.0f}, Color::White())
      ->rectTransform()
      ->StretchToParent();
  RectTransform* fillArea = Stretched("Fill Area", bar->gameObject());
  engine::Image* fill = Box("Fill", fillArea->gameObject(), ui::UiSprite("bar_fill"), {0.0f, 0.0f}, {}, Color::White());
  // The fill has no size of its own and covers just the part of the fill area that the slider
  // gives its rect.
  fill->rectTransform()->sizeDelta = {0.0f, 0.0f};
  auto* slider = bar->gameObject()->AddComponent<engine::Slider>();
  slider->fillRect = fill->rectTransform();
  // The slider only displays progress, so input is off. It then stays in its disabled state, and
  // white keeps that state from tinting the bar.
  slider->colors.disabledColor = Color::White();
  slider->SetInteractable(false);
  view->progressBar = slider;
  view->percentText = ui::Label("PercentText", card, "", {200.0f, 50.0f}, {0.0f, -104.0f}, 32, ui::kInk);
  view->tipText = ui::Label("TipText", card, "", {500.0f, 110.0f}, {0.0f, -190.0f}, 26, ui::kInk,
                            engine::TextAnchor::MiddleCenter, ui::TextFit::Wrap);

  // The error message and both buttons sit under this one object, built after the card and
  // stretched over the screen, so they can be shown or hidden together through errorPanel.
  RectTransform* errorRect = Stretched("ErrorPanel", &root);
  GameObject* error = errorRect->gameObject();
  view->errorPanel = error;
  auto* dim = error->AddComponent<engine::Image>();
  dim->color = kErrorDim;
  Box("Panel", error, ui::UiSprite("panel"), {600.0f, 620.0f}, {0.0f, 0.0f}, Color::White());
  ui::Picture("Ribbon", error, ui::UiSprite("ribbon"), {520.0f, 130.0f}, {0.0f, 310.0f});
  ui::Picture("Icon", error, ui::UiSprite("loading"), {96.0f, 96.0f}, {0.0f, 316.0f});
  view->errorText = ui::Label("ErrorText", error, "", {500.0f, 130.0f}, {0.0f, 150.0f}, 44, ui::kInk,
                              engine::TextAnchor::MiddleCenter, ui::TextFit::Wrap);
  view->errorTipText = ui::Label("ErrorTipText", error, "", {500.0f, 170.0f}, {0.0f, -10.0f}, 30, ui::kInk,
                                 engine::TextAnchor::MiddleCenter, ui::TextFit::Wrap);
  // Both buttons are 240 wide, so centres at -130 and 130 leave 20 between them.
  view->retryButton = LoadingButton("RetryButton", error, "button_green", {-130.0f, -200.0f});
  view->quitButton = LoadingButton("QuitButton", error, "button_orange", {130.0f, -200.0f});
}

// Each path is checked by itself, so a repeated call leaves an existing template alone and still
// adds one that is absent.
void Register(const char* path, engine::Resources::TemplateBuilder builder) {
  if (!engine::Resources::HasTemplate(path)) engine::Resources::RegisterTemplate(path, std::move(builder));
}

}  // namespace

void RegisterLoginTemplates() {
  Register(LoginGateway::kTemplatePath, BuildLoginGatewayView);
  Register(LoadingView::kTemplatePath, BuildLoadingView);
}

}  // namespace game
