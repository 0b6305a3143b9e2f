/*
 * Registers a builder for each tutorial overlay in the catalogue and, when one is instantiated,
 * turns its text resource into a tree of UI objects. BuildOverlay reads and parses the file, adds
 * a HelpPopup to the root, then builds the mask, the arrow and the bubble as its children, their
 * presses wired to that popup. Configure comes last and hands over the parsed overlay and the
 * panels. From then on the popup does the placing of mask and arrow, while the bubble stays where
 * it was built.
 */
#include "game/tutorial/HelpTemplates.h"

#include <array>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/common/Configuration.h"
#include "game/player/display/UiBuilding.h"
#include "game/tutorial/HelpOverlay.h"
#include "game/tutorial/HelpPopup.h"

namespace game {
namespace {

using engine::Vec2;

constexpr std::string_view kHelpPrefix = "Prefabs/Play/Help/";
// The fillers take this colour too, by copying it from the first mask panel.
constexpr engine::Color kDim{0.0f, 0.0f, 0.05f, 0.62f};
// The bubble fits the band between the top bar and the board of the tall levels; its
// buttons stand at its right end so that they never cover the middle of the board.
constexpr Vec2 kBubbleSize{680.0f, 190.0f};
constexpr Vec2 kButtonSize{170.0f, 70.0f};
// Width taken from the text when the bubble has at least one button.
constexpr float kButtonColumnWidth = 200.0f;

using ui::kInk;
using ui::Label;
using ui::UiSprite;

// Both handlers belong together: the press shuts the board off from touches and the release opens
// it again, so an image wired with just one of them would leave that pair broken.
template <typename Down, typename Up>
void TakePresses(engine::Image* image, Down down, Up up) {
  image->raycastTarget = true;
  auto* area = image->gameObject()->AddComponent<HelpPressArea>();
  area->onDown = down;
  area->onUp = up;
}

std::array<engine::Image*, 4> BuildMask(engine::GameObject& root, HelpPopup* popup) {
  std::array<engine::Image*, 4> panels{};
  const char* names[4] = {"MaskAbove", "MaskBelow", "MaskLeft", "MaskRight"};
  // The panels start with no size, since HelpPopup::Layout sizes them. Their order is the one
  // Layout expects: above, below, left, right.
  for (int k = 0; k < 4; ++k) {
    panels[k] = ui::Picture(names[k], &root, "", {0.0f, 0.0f}, {0.0f, 0.0f});
    panels[k]->preserveAspect = false;
    panels[k]->color = kDim;
    TakePresses(panels[k], [popup] { popup->MaskDown(); }, [popup] { popup->MaskUp(); });
  }
  return panels;
}

const char* ArrowSprite(HelpOverlay::Pointing pointing) {
  switch (pointing) {
    case HelpOverlay::Pointing::Up: return "help_arrow_up";
    case HelpOverlay::Pointing::Left: return "help_arrow_left";
    case HelpOverlay::Pointing::Right: return "help_arrow_right";
    case HelpOverlay::Pointing::Down: break;
  }
  return "help_arrow_down";
}

// The rotation that turns the arrow's own y axis away from where it points, so that a
// move against that axis goes towards its target.
float ArrowRotation(HelpOverlay::Pointing pointing) {
  // HelpPopup moves the arrow against its own y axis. For Right, 90 degrees turns that axis to the
  // left, so the move goes right; for Up, 180 degrees turns it down, so the move goes up.
  switch (pointing) {
    case HelpOverlay::Pointing::Up: return 180.0f;
    case HelpOverlay::Pointing::Left: return -90.0f;
    case HelpOverlay::Pointing::Right: return 90.0f;
    case HelpOverlay::Pointing::Down: break;
  }
  return 0.0f;
}

// An offset in canvas units, positive upwards, with 0 for the middle.
float BubbleHeight(HelpOverlay::BubblePlace place) {
  switch (place) {
    case HelpOverlay::BubblePlace::Top: return 345.0f;
    case HelpOverlay::BubblePlace::Bottom: return -530.0f;
    case HelpOverlay::BubblePlace::Middle: break;
  }
  return 0.0f;
}

void BuildBubble(engine::GameObject& root, const HelpOverlay& overlay, HelpPopup* popup) {
  engine::Image* bubble =
      ui::Picture("Bubble", &root, UiSprite("panel"), kBubbleSize, {0.0f, BubbleHeight(overlay.bubble)});
  bubble->preserveAspect = false;
  // On a masked overlay the bubble is part of the mask; without a mask it lets presses through.
  if (overlay.mask) TakePresses(bubble, [popup] { popup->MaskDown(); }, [popup] { popup->MaskUp(); });
  const bool buttons = overlay.next || overlay.skip;
  // With buttons the text is 680 - 50 - 200 = 430 wide and shifted left by 100; without them it is
  // 630 wide, centred and in a larger size.
  const float textWidth = kBubbleSize.x - 50.0f - (buttons ? kButtonColumnWidth : 0.0f);
  (void)Label("Text", bubble->gameObject(), overlay.text, {textWidth, kBubbleSize.y - 30.0f},
              {buttons ? -kButtonColumnWidth * 0.5f : 0.0f, 0.0f}, buttons ? 28 : 32, kInk);
  // The button column's centre is 340 - 100 - 10 = 230 from the bubble's middle, so a button 170
  // wide runs from 145 to 315, inside the edge at 340.
  const float buttonX = kBubbleSize.x * 0.5f - kButtonColumnWidth * 0.5f - 10.0f;
  // Two buttons stand 35 + 6 = 41 above and below the middle, which leaves 12 units between them;
  // a single button sits in the middle.
  const float buttonGap = overlay.next && overlay.skip ? kButtonSize.y * 0.5f + 6.0f : 0.0f;
  if (overlay.next) {
    engine::Image* next =
        ui::Picture("Next", bubble->gameObject(), UiSprite("button_green"), kButtonSize, {buttonX, buttonGap});
    next->preserveAspect = false;
    TakePresses(next, [popup] { popup->NextButtonDown(); }, [popup] { popup->NextButtonUp(); });
    (void)Label("Text", next->gameObject(), "Next", {kButtonSize.x - 30.0f, kButtonSize.y - 16.0f}, {0.0f, 0.0f}, 32,
                ui::kWhite);
  }
  if (overlay.skip) {
    engine::Image* skip =
        ui::Picture("Skip", bubble->gameObject(), UiSprite("button_orange"), kButtonSize, {buttonX, -buttonGap});
    skip->preserveAspect = false;
    TakePresses(skip, [popup] { popup->SkipButtonDown(); }, [popup] { popup->SkipButtonUp(); });
    (void)Label("Text", skip->gameObject(), "Skip", {kButtonSize.x - 30.0f, kButtonSize.y - 16.0f}, {0.0f, 0.0f}, 32,
                ui::kWhite);
  }
}

void BuildArrow(engine::GameObject& root, const HelpOverlay& overlay, HelpPopup* popup) {
  // The holder and the arrow move separately: HelpPopup places the holder beside the opening while
  // the loop shifts the arrow within it. With one object for both, each would overwrite the
  // other's position.
  engine::GameObject* holder = ui::Element("ArrowHolder", &root, {0.0f, 0.0f}, {0.0f, 0.0f})->gameObject();
  engine::Image* arrow =
      ui::Picture("Arrow", holder, UiSprite(ArrowSprite(overlay.pointing)), {110.0f, 110.0f}, {0.0f, 0.0f});
  arrow->transform()->SetLocalRotation(ArrowRotation(overlay.pointing));
  popup->arrow = arrow;
}

void BuildOverlay(engine::GameObject& root, std::string_view templatePath) {
  const std::string resource = HelpOverlayResource(templatePath);
  const engine::TextResource file = engine::Resources::LoadText(resource);
  if (!file) {
    engine::log::Error("tutorial overlay " + resource + ": " + file.error);
    // The root stays without a popup or children here, and being inactive it neither shows nor
    // blocks anything.
    root.SetActive(false);
    return;
  }
  auto read = ReadHelpOverlay(*file.text);
  // The reader returns either the overlay or a string saying why it refused the text.
  if (auto* refusal = std::get_if<std::string>(&read)) {
    engine::log::Error("tutorial overlay " + resource + ": " + *refusal);
    root.SetActive(false);
    return;
  }
  HelpOverlay overlay = std::get<HelpOverlay>(std::move(read));
  // Placed over the whole canvas of the Help object, at the world origin, unrotated.
  root.transform()->SetPosition({0.0f, 0.0f, 0.0f});
  root.transform()->SetRotation(0.0f);
  // The popup lays the mask out over the root's own rectangle, so the root has to span its parent.
  engine::RectTransform::Of(&root)->StretchToParent();
  auto* popup = root.AddComponent<HelpPopup>();
  std::array<engine::Image*, 4> panels{};
  // The order of building is the order of the root's children: mask, arrow, bubble.
  // HelpPopup::Filler counts on the panels coming first when it slips its cells in behind them.
  // Without a mask the array stays null, which tells Layout to leave the panels out.
  if (overlay.mask) panels = BuildMask(root, popup);
  if (overlay.arrow) BuildArrow(root, overlay, popup);
  BuildBubble(root, overlay, popup);
  // Last, because it moves the overlay away and the builders above still read it.
  popup->Configure(std::move(overlay), panels);
}

}  // namespace

void RegisterHelpTemplates() {
  for (const CatalogueEntry& entry : Configuration::TemplateCatalogue()) {
    const std::string_view path = entry.path;
    // Entries outside the help folder are passed over, as are paths that already have a template.
    if (!path.starts_with(kHelpPrefix) || engine::Resources::HasTemplate(path)) continue;
    // The file is read when the template is built, not here. The builder keeps a view of the path,
    // so the catalogue's text has to outlive the registration.
    engine::Resources::RegisterTemplate(std::string(path),
                                        [path](engine::GameObject& root) { BuildOverlay(root, path); });
  }
}

}  // namespace game
