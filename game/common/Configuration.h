#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Singleton.h"
#include "engine/storage/Preferences.h"
#include "game/common/LifeState.h"
#include "game/common/PieceTemplates.h"
#include "game/common/SaturatingCount.h"

namespace game {

// One template of the resource catalogue: the operation that names it and the resource path
// that is loaded and instantiated.
struct CatalogueEntry {
  std::string_view operation;
  std::string_view path;
};

// The game's tunables, its settings, the player's lives, its save-key names and its
// catalogue of template paths: a persistent scene singleton (the first one to wake becomes
// `instance`; a later one destroys its own object; it survives scene loads).
//
// Construction only sets the built-in defaults; the tunable values come from the data file
// "Config/Tunables" (resources/Config/Tunables.json), loaded before the component wakes
// (inside an AwakeBatch) as a scene would set them on its object. Awake reads the sound
// switches from the preference store and sets up the lives. The life members are those of
// the one LifeState it owns; the names below refer to that state, not to copies.
// Main thread only.
class Configuration : public engine::Singleton<Configuration> {
 public:
  // `preferences` must outlive the component.
  explicit Configuration(engine::Preferences& preferences);
  ~Configuration() override;
  Configuration(const Configuration&) = delete;
  Configuration& operator=(const Configuration&) = delete;

  // Tunables read from the data file. Times are in seconds; costs and bonuses in coins.
  float swapTime = 0.0f;
  float destroyTime = 0.0f;
  float dropTime = 0.0f;  // per cell of fall distance
  float changingTime = 0.0f;
  float hintDelay = 0.0f;
  int scoreItem = 0;
  int finishedScoreItem = 0;
  int bonus1Star = 0;
  int bonus2Star = 0;
  int bonus3Star = 0;
  int package1Amount = 0;
  int package2Amount = 0;
  int beginFiveMovesLevel = 0;
  int beginRainbowLevel = 0;
  int beginBombBreakerLevel = 0;
  int beginFiveMovesCost1 = 0;
  int beginFiveMovesCost2 = 0;
  int beginRainbowCost1 = 0;
  int beginRainbowCost2 = 0;
  int beginBombBreakerCost1 = 0;
  int beginBombBreakerCost2 = 0;
  int keepPlayingCost = 0;
  int skipLevelCost = 0;
  int singleBreakerCost1 = 0;
  int singleBreakerCost2 = 0;
  int rowBreakerCost1 = 0;
  int rowBreakerCost2 = 0;
  int columnBreakerCost1 = 0;
  int columnBreakerCost2 = 0;
  int rainbowBreakerCost1 = 0;
  int rainbowBreakerCost2 = 0;
  int ovenBreakerCost1 = 0;
  int ovenBreakerCost2 = 0;
  int plusMoves = 5;  // the data file may omit it
  bool showHint = false;
  float product1Price = 0.0f;
  float product2Price = 0.0f;
  float product3Price = 0.0f;
  float product4Price = 0.0f;
  float product5Price = 0.0f;
  float product6Price = 0.0f;
  float product7Price = 0.0f;
  float product8Price = 0.0f;
  int product1Coin = 0;
  int product2Coin = 0;
  int product3Coin = 0;
  int product4Coin = 0;
  int product5Coin = 0;
  int product6Coin = 0;
  int product7Coin = 0;
  int product8Coin = 0;
  int maxLevel = 100;  // the data file may omit it
  int encouragingPopup = 0;

  // The coin package of shop slot 1 … 8: its coins and its fixed price; 0 for any other slot.
  [[nodiscard]] int ProductCoinOfSlot(int slot) const;
  [[nodiscard]] float ProductPriceOfSlot(int slot) const;

 private:
  // Declared before the references below, which are bound to its members.
  LifeState lifeState_;

 public:
  // Life tunables (from the data file) and live values, all held by lifeState_.
  std::int32_t& maxLife;
  std::int32_t& lifeRecoveryHour;
  std::int32_t& lifeRecoveryMinute;
  std::int32_t& lifeRecoverySecond;
  std::int32_t& recoveryCostPerLife;
  std::int32_t& life;
  float& timer;               // seconds until the next life; 0 when no countdown runs
  std::string& exitDateTime;  // LocalDateTimeText form of the last life save
  bool& LifeInitialized;

  // Settings and play state. They are not in the data file: the sound switches come from the
  // preference store, the rest is set while the game runs.
  bool sound = true;
  bool music = true;
  int autoPopup = 0;  // level whose start popup the map opens by itself; 0 for none
  bool beginFiveMoves = false;
  bool beginRainbow = false;
  bool beginBombBreaker = false;
  bool touchIsSwallowed = false;

  // Preference keys of the sound switches (1 = on).
  static constexpr std::string_view SoundPreference = "Sound";
  static constexpr std::string_view MusicPreference = "Music";

  // The preference store this configuration reads its settings from.
  [[nodiscard]] engine::Preferences& preferenceStore() const noexcept { return preferences_; }

  static constexpr int maxItems = 6;

  static constexpr std::string_view game_data = "items.dat";
  static constexpr std::string_view opened_level = "opened_level";
  static constexpr std::string_view level_statistics = "level_statistics";
  static constexpr std::string_view level_star = "level_star";
  static constexpr std::string_view level_score = "level_score";
  static constexpr std::string_view level_number = "level_number";
  static constexpr std::string_view player_coin = "player_coin";
  static constexpr std::string_view single_breaker = "single_breaker";
  static constexpr std::string_view row_breaker = "row_breaker";
  static constexpr std::string_view column_breaker = "column_breaker";
  static constexpr std::string_view rainbow_breaker = "rainbow_breaker";
  static constexpr std::string_view oven_breaker = "oven_breaker";
  static constexpr std::string_view begin_five_moves = "begin_five_moves";
  static constexpr std::string_view begin_rainbow = "begin_rainbow";
  static constexpr std::string_view begin_bomb_breaker = "begin_bomb_breaker";
  static constexpr std::string_view exit_date_time = LifeState::exit_date_time;
  static constexpr std::string_view stringLife = LifeState::stringLife;
  static constexpr std::string_view stringTimer = LifeState::stringTimer;

  // The lives (forwarded to the owned LifeState).
  [[nodiscard]] LifeState& Lives() noexcept { return lifeState_; }
  [[nodiscard]] bool LoadLifeInitializedFromPrefs() { return lifeState_.LoadLifeInitializedFromPrefs(); }
  void SaveLifeInfo() { lifeState_.SaveLifeInfo(); }
  [[nodiscard]] bool HasMeaningfulLifeStatus() const { return lifeState_.HasMeaningfulLifeStatus(); }
  void PersistLifeInfo() { lifeState_.PersistLifeInfo(); }
  void InitializeLifeForNewPlayer() { lifeState_.InitializeLifeForNewPlayer(); }
  void ApplyLifeFromCloud(int newLife, float newTimer, std::string_view newExitDateTime) {
    lifeState_.ApplyLifeFromCloud(newLife, newTimer, newExitDateTime);
  }
  void ClearDirectAccount() { lifeState_.ClearDirectAccount(); }

  // Resource path of the tunables data file (a text resource, like the level files).
  static constexpr std::string_view TunablesResource = "Config/Tunables";

  // Replaces every tunable with the values of a JSON object that has one member per tunable
  // (`plusMoves` and `maxLevel` may be left out and then keep their current values). The text
  // is read strictly: one object, no duplicate member, nothing after it. Returns an error
  // message naming `sourceName` and the offending member, and then changes nothing.
  [[nodiscard]] std::optional<std::string> LoadTunables(std::string_view jsonText, std::string_view sourceName);

  // LoadTunables on the packaged data file (read with engine::Resources); a missing file is
  // an error too.
  [[nodiscard]] std::optional<std::string> LoadTunablesResource();

  // Sets one tunable, or one of the play-state fields that a command line may preset (the
  // sound switches, autoPopup, the start-booster flags, touchIsSwallowed), from its text form:
  // "true"/"false" for flags, a decimal integer or a decimal number. Returns an error message
  // when the name is unknown or the text is not a valid value; the field then keeps its value.
  [[nodiscard]] std::optional<std::string> SetTunable(std::string_view name, std::string_view valueText);

  // Names of the members of the tunables data file, in file order.
  [[nodiscard]] static std::vector<std::string_view> TunableNames();

  // Every template of the catalogue: the piece kinds' templates in kind order, then the
  // others below in declaration order.
  [[nodiscard]] static const std::vector<CatalogueEntry>& TemplateCatalogue();

  // Doll artwork by name: "Doll/" followed by the name.
  [[nodiscard]] static std::string Doll(std::string_view name);

  static constexpr std::string_view Item1() noexcept { return PieceTemplatePath(ITEM_TYPE::BlueBox); }
  static constexpr std::string_view Item1Column() noexcept { return PieceTemplatePath(ITEM_TYPE::BlueBox_COLUMN); }
  static constexpr std::string_view Item1Row() noexcept { return PieceTemplatePath(ITEM_TYPE::BlueBox_ROW); }
  static constexpr std::string_view Item1Bomb() noexcept { return PieceTemplatePath(ITEM_TYPE::BlueBox_BOMB); }
  static constexpr std::string_view Item1Cross() noexcept { return PieceTemplatePath(ITEM_TYPE::BlueBox_Cross); }
  static constexpr std::string_view Item2() noexcept { return PieceTemplatePath(ITEM_TYPE::GreenBox); }
  static constexpr std::string_view Item2Column() noexcept { return PieceTemplatePath(ITEM_TYPE::GreenBox_COLUMN); }
  static constexpr std::string_view Item2Row() noexcept { return PieceTemplatePath(ITEM_TYPE::GreenBox_ROW); }
  static constexpr std::string_view Item2Bomb() noexcept { return PieceTemplatePath(ITEM_TYPE::GreenBox_BOMB); }
  static constexpr std::string_view Item2Cross() noexcept { return PieceTemplatePath(ITEM_TYPE::GreenBox_Cross); }
  static constexpr std::string_view Item3() noexcept { return PieceTemplatePath(ITEM_TYPE::ORANGEBOX); }
  static constexpr std::string_view Item3Column() noexcept { return PieceTemplatePath(ITEM_TYPE::ORANGEBOX_COLUMN); }
  static constexpr std::string_view Item3Row() noexcept { return PieceTemplatePath(ITEM_TYPE::ORANGEBOX_ROW); }
  static constexpr std::string_view Item3Bomb() noexcept { return PieceTemplatePath(ITEM_TYPE::ORANGEBOX_BOMB); }
  static constexpr std::string_view Item3Cross() noexcept { return PieceTemplatePath(ITEM_TYPE::ORANGEBOX_Cross); }
  static constexpr std::string_view Item4() noexcept { return PieceTemplatePath(ITEM_TYPE::PURPLEBOX); }
  static constexpr std::string_view Item4Column() noexcept { return PieceTemplatePath(ITEM_TYPE::PURPLEBOX_COLUMN); }
  static constexpr std::string_view Item4Row() noexcept { return PieceTemplatePath(ITEM_TYPE::PURPLEBOX_ROW); }
  static constexpr std::string_view Item4Bomb() noexcept { return PieceTemplatePath(ITEM_TYPE::PURPLEBOX_BOMB); }
  static constexpr std::string_view Item4Cross() noexcept { return PieceTemplatePath(ITEM_TYPE::PURPLEBOX_Cross); }
  static constexpr std::string_view Item5() noexcept { return PieceTemplatePath(ITEM_TYPE::REDBOX); }
  static constexpr std::string_view Item5Column() noexcept { return PieceTemplatePath(ITEM_TYPE::REDBOX_COLUMN); }
  static constexpr std::string_view Item5Row() noexcept { return PieceTemplatePath(ITEM_TYPE::REDBOX_ROW); }
  static constexpr std::string_view Item5Bomb() noexcept { return PieceTemplatePath(ITEM_TYPE::REDBOX_BOMB); }
  static constexpr std::string_view Item5Cross() noexcept { return PieceTemplatePath(ITEM_TYPE::REDBOX_Cross); }
  static constexpr std::string_view Item6() noexcept { return PieceTemplatePath(ITEM_TYPE::YELLOWBOX); }
  static constexpr std::string_view Item6Column() noexcept { return PieceTemplatePath(ITEM_TYPE::YELLOWBOX_COLUMN); }
  static constexpr std::string_view Item6Row() noexcept { return PieceTemplatePath(ITEM_TYPE::YELLOWBOX_ROW); }
  static constexpr std::string_view Item6Bomb() noexcept { return PieceTemplatePath(ITEM_TYPE::YELLOWBOX_BOMB); }
  static constexpr std::string_view Item6Cross() noexcept { return PieceTemplatePath(ITEM_TYPE::YELLOWBOX_Cross); }
  static constexpr std::string_view Rocket1() noexcept { return PieceTemplatePath(ITEM_TYPE::ROCKET_1); }
  static constexpr std::string_view LegoBox1() noexcept { return PieceTemplatePath(ITEM_TYPE::ROCK_CANDY_1); }
  static constexpr std::string_view BlueBoxExplosion() noexcept { return "Effects/Bluebox Explosion"; }
  static constexpr std::string_view BreakerExplosion1() noexcept { return "Effects/Blue Bomb Explosion"; }
  static constexpr std::string_view ColRowBreaker1() noexcept { return "Effects/Blue Striped"; }
  static constexpr std::string_view Rocket2() noexcept { return PieceTemplatePath(ITEM_TYPE::ROCKET_2); }
  static constexpr std::string_view LegoBox2() noexcept { return PieceTemplatePath(ITEM_TYPE::ROCK_CANDY_2); }
  static constexpr std::string_view GreenBoxExplosion() noexcept { return "Effects/Greenbox Explosion"; }
  static constexpr std::string_view BreakerExplosion2() noexcept { return "Effects/Green Bomb Explosion"; }
  static constexpr std::string_view ColRowBreaker2() noexcept { return "Effects/Green Striped"; }
  static constexpr std::string_view Rocket3() noexcept { return PieceTemplatePath(ITEM_TYPE::ROCKET_3); }
  static constexpr std::string_view LegoBox3() noexcept { return PieceTemplatePath(ITEM_TYPE::ROCK_CANDY_3); }
  static constexpr std::string_view OrangeCookieExplosion() noexcept { return "Effects/Orangebox Explosion"; }
  static constexpr std::string_view BreakerExplosion3() noexcept { return "Effects/Orange Bomb Explosion"; }
  static constexpr std::string_view ColRowBreaker3() noexcept { return "Effects/Orange Striped"; }
  static constexpr std::string_view Rocket4() noexcept { return PieceTemplatePath(ITEM_TYPE::ROCKET_4); }
  static constexpr std::string_view LegoBox4() noexcept { return PieceTemplatePath(ITEM_TYPE::ROCK_CANDY_4); }
  static constexpr std::string_view PurpleCookieExplosion() noexcept { return "Effects/Purplebox Explosion"; }
  static constexpr std::string_view BreakerExplosion4() noexcept { return "Effects/Purple Bomb Explosion"; }
  static constexpr std::string_view ColRowBreaker4() noexcept { return "Effects/Purple Striped"; }
  static constexpr std::string_view Rocket5() noexcept { return PieceTemplatePath(ITEM_TYPE::ROCKET_5); }
  static constexpr std::string_view LegoBox5() noexcept { return PieceTemplatePath(ITEM_TYPE::ROCK_CANDY_5); }
  static constexpr std::string_view RedCookieExplosion() noexcept { return "Effects/Redbox Explosion"; }
  static constexpr std::string_view BreakerExplosion5() noexcept { return "Effects/Red Bomb Explosion"; }
  static constexpr std::string_view ColRowBreaker5() noexcept { return "Effects/Red Striped"; }
  static constexpr std::string_view Rocket6() noexcept { return PieceTemplatePath(ITEM_TYPE::ROCKET_6); }
  static constexpr std::string_view LegoBox6() noexcept { return PieceTemplatePath(ITEM_TYPE::ROCK_CANDY_6); }
  static constexpr std::string_view YellowCookieExplosion() noexcept { return "Effects/Yellowbox Explosion"; }
  static constexpr std::string_view BreakerExplosion6() noexcept { return "Effects/Yellow Bomb Explosion"; }
  static constexpr std::string_view ColRowBreaker6() noexcept { return "Effects/Yellow Striped"; }
  static constexpr std::string_view ColumnBreakerAnimation1() noexcept { return "Stripes/StripeAnim1"; }
  static constexpr std::string_view ColumnBreakerAnimation2() noexcept { return "Stripes/StripeAnim2"; }
  static constexpr std::string_view ColumnBreakerAnimation3() noexcept { return "Stripes/StripeAnim3"; }
  static constexpr std::string_view ColumnBreakerAnimation4() noexcept { return "Stripes/StripeAnim4"; }
  static constexpr std::string_view ColumnBreakerAnimation5() noexcept { return "Stripes/StripeAnim5"; }
  static constexpr std::string_view ColumnBreakerAnimation6() noexcept { return "Stripes/StripeAnim6"; }
  static constexpr std::string_view BigColumnBreakerAnimation1() noexcept { return "Stripes/BigStripeAnim1"; }
  static constexpr std::string_view BigColumnBreakerAnimation2() noexcept { return "Stripes/BigStripeAnim2"; }
  static constexpr std::string_view BigColumnBreakerAnimation3() noexcept { return "Stripes/BigStripeAnim3"; }
  static constexpr std::string_view BigColumnBreakerAnimation4() noexcept { return "Stripes/BigStripeAnim4"; }
  static constexpr std::string_view BigColumnBreakerAnimation5() noexcept { return "Stripes/BigStripeAnim5"; }
  static constexpr std::string_view BigColumnBreakerAnimation6() noexcept { return "Stripes/BigStripeAnim6"; }
  static constexpr std::string_view ToyMine1() noexcept { return PieceTemplatePath(ITEM_TYPE::MINE_1_LAYER); }
  static constexpr std::string_view ToyMine2() noexcept { return PieceTemplatePath(ITEM_TYPE::MINE_2_LAYER); }
  static constexpr std::string_view ToyMine3() noexcept { return PieceTemplatePath(ITEM_TYPE::MINE_3_LAYER); }
  static constexpr std::string_view ToyMine4() noexcept { return PieceTemplatePath(ITEM_TYPE::MINE_4_LAYER); }
  static constexpr std::string_view ToyMine5() noexcept { return PieceTemplatePath(ITEM_TYPE::MINE_5_LAYER); }
  static constexpr std::string_view ToyMine6() noexcept { return PieceTemplatePath(ITEM_TYPE::MINE_6_LAYER); }
  static constexpr std::string_view Collectible1() noexcept { return PieceTemplatePath(ITEM_TYPE::COLLECTIBLE_1); }
  static constexpr std::string_view Collectible2() noexcept { return PieceTemplatePath(ITEM_TYPE::COLLECTIBLE_2); }
  static constexpr std::string_view Collectible3() noexcept { return PieceTemplatePath(ITEM_TYPE::COLLECTIBLE_3); }
  static constexpr std::string_view Collectible4() noexcept { return PieceTemplatePath(ITEM_TYPE::COLLECTIBLE_4); }
  static constexpr std::string_view Collectible5() noexcept { return PieceTemplatePath(ITEM_TYPE::COLLECTIBLE_5); }
  static constexpr std::string_view Collectible6() noexcept { return PieceTemplatePath(ITEM_TYPE::COLLECTIBLE_6); }
  static constexpr std::string_view Collectible7() noexcept { return PieceTemplatePath(ITEM_TYPE::COLLECTIBLE_7); }
  static constexpr std::string_view Collectible8() noexcept { return PieceTemplatePath(ITEM_TYPE::COLLECTIBLE_8); }
  static constexpr std::string_view Collectible9() noexcept { return PieceTemplatePath(ITEM_TYPE::COLLECTIBLE_9); }
  static constexpr std::string_view Collectible10() noexcept { return PieceTemplatePath(ITEM_TYPE::COLLECTIBLE_10); }
  static constexpr std::string_view Collectible11() noexcept { return PieceTemplatePath(ITEM_TYPE::COLLECTIBLE_11); }
  static constexpr std::string_view Collectible12() noexcept { return PieceTemplatePath(ITEM_TYPE::COLLECTIBLE_12); }
  static constexpr std::string_view Collectible13() noexcept { return PieceTemplatePath(ITEM_TYPE::COLLECTIBLE_13); }
  static constexpr std::string_view Collectible14() noexcept { return PieceTemplatePath(ITEM_TYPE::COLLECTIBLE_14); }
  static constexpr std::string_view Collectible15() noexcept { return PieceTemplatePath(ITEM_TYPE::COLLECTIBLE_15); }
  static constexpr std::string_view Collectible16() noexcept { return PieceTemplatePath(ITEM_TYPE::COLLECTIBLE_16); }
  static constexpr std::string_view Collectible17() noexcept { return PieceTemplatePath(ITEM_TYPE::COLLECTIBLE_17); }
  static constexpr std::string_view Collectible18() noexcept { return PieceTemplatePath(ITEM_TYPE::COLLECTIBLE_18); }
  static constexpr std::string_view Collectible19() noexcept { return PieceTemplatePath(ITEM_TYPE::COLLECTIBLE_19); }
  static constexpr std::string_view Collectible20() noexcept { return PieceTemplatePath(ITEM_TYPE::COLLECTIBLE_20); }
  static constexpr std::string_view Waffle1() noexcept { return "Prefabs/Collectable Items/waffle_1"; }
  static constexpr std::string_view Waffle2() noexcept { return "Prefabs/Collectable Items/waffle_2"; }
  static constexpr std::string_view Waffle3() noexcept { return "Prefabs/Collectable Items/waffle_3"; }
  static constexpr std::string_view NodeTemplate() noexcept { return "Prefabs/Play/Node"; }
  static constexpr std::string_view LightTileTemplate() noexcept { return "Prefabs/Play/TileLayer/LightTile"; }
  static constexpr std::string_view DarkTileTemplate() noexcept { return "Prefabs/Play/TileLayer/DarkTile"; }
  static constexpr std::string_view NoneTileTemplate() noexcept { return "Prefabs/Play/TileLayer/NoneTile"; }
  static constexpr std::string_view TileBorderTop() noexcept { return "Prefabs/Play/TileLayer/TopBorder/"; }
  static constexpr std::string_view TileBorderBottom() noexcept { return "Prefabs/Play/TileLayer/BottomBorder/"; }
  static constexpr std::string_view TileBorderLeft() noexcept { return "Prefabs/Play/TileLayer/LeftBorder/"; }
  static constexpr std::string_view TileBorderRight() noexcept { return "Prefabs/Play/TileLayer/RightBorder/"; }
  static constexpr std::string_view Mask() noexcept { return "Prefabs/Play/Mask"; }
  static constexpr std::string_view ItemColorCone() noexcept { return PieceTemplatePath(ITEM_TYPE::ITEM_COLORCONE); }
  static constexpr std::string_view Breakable() noexcept { return PieceTemplatePath(ITEM_TYPE::BREAKABLE); }
  static constexpr std::string_view RocketGeneric() noexcept { return "Prefabs/Collectable Items/rocket_generic"; }
  static constexpr std::string_view LegoBoxGeneric() noexcept { return "Prefabs/Collectable Items/lego_box_generic"; }
  static constexpr std::string_view CollectibleBox() noexcept { return "Prefabs/Collectable Items/toy_box"; }
  static constexpr std::string_view ColumnRowBreaker() noexcept { return "Prefabs/Collectable Items/column_row_breaker"; }
  static constexpr std::string_view GenericBombBreaker() noexcept { return "Prefabs/Collectable Items/generic_bomb"; }
  static constexpr std::string_view GenericXBreaker() noexcept { return "Prefabs/Collectable Items/generic_cross"; }
  static constexpr std::string_view Lock1() noexcept { return "Prefabs/Collectable Items/Locked"; }
  static constexpr std::string_view RainbowExplosion() noexcept { return "Effects/GlowStars"; }
  static constexpr std::string_view RingExplosion() noexcept { return "Effects/Moves Ring"; }
  static constexpr std::string_view BreakableExplosion() noexcept { return "Effects/breakable Explosion"; }
  static constexpr std::string_view MineExplosion() noexcept { return "Effects/toymine Explosion"; }
  static constexpr std::string_view BoosterActive() noexcept { return "Effects/Booster Active"; }
  static constexpr std::string_view StarExplode() noexcept { return "Effects/StarExplode"; }
  static constexpr std::string_view StarGold() noexcept { return "Prefabs/Play/UI/StarGold"; }
  static constexpr std::string_view ProgressGoldStar() noexcept { return "Prefabs/Play/UI/StarGold"; }
  static constexpr std::string_view LoadingImage() noexcept { return "Prefabs/Map/Loading Image"; }
  static constexpr std::string_view Level1Step1() noexcept { return "Prefabs/Play/Help/Level1Step1"; }
  static constexpr std::string_view Level1Step2() noexcept { return "Prefabs/Play/Help/Level1Step2"; }
  static constexpr std::string_view Level1Step3() noexcept { return "Prefabs/Play/Help/Level1Step3"; }
  static constexpr std::string_view Level2Step1() noexcept { return "Prefabs/Play/Help/Level2Step1"; }
  static constexpr std::string_view Level2Step2() noexcept { return "Prefabs/Play/Help/Level2Step2"; }
  static constexpr std::string_view Level2Step3() noexcept { return "Prefabs/Play/Help/Level2Step3"; }
  static constexpr std::string_view Level3Step1() noexcept { return "Prefabs/Play/Help/Level3Step1"; }
  static constexpr std::string_view Level3Step2() noexcept { return "Prefabs/Play/Help/Level3Step2"; }
  static constexpr std::string_view Level3Step3() noexcept { return "Prefabs/Play/Help/Level3Step3"; }
  static constexpr std::string_view Level3Step4() noexcept { return "Prefabs/Play/Help/Level3Step4"; }
  static constexpr std::string_view Level3Step5() noexcept { return "Prefabs/Play/Help/Level3Step5"; }
  static constexpr std::string_view Level4Step1() noexcept { return "Prefabs/Play/Help/Level4Step1"; }
  static constexpr std::string_view Level4Step2() noexcept { return "Prefabs/Play/Help/Level4Step2"; }
  static constexpr std::string_view Level4Step3() noexcept { return "Prefabs/Play/Help/Level4Step3"; }
  static constexpr std::string_view Level5Step1() noexcept { return "Prefabs/Play/Help/Level5Step1"; }
  static constexpr std::string_view Level5Step2() noexcept { return "Prefabs/Play/Help/Level5Step2"; }
  static constexpr std::string_view Level6Step1() noexcept { return "Prefabs/Play/Help/Level6Step1"; }
  static constexpr std::string_view Level7Step1() noexcept { return "Prefabs/Play/Help/Level7Step1"; }
  static constexpr std::string_view Level7Step2() noexcept { return "Prefabs/Play/Help/Level7Step2"; }
  static constexpr std::string_view Level9Step1() noexcept { return "Prefabs/Play/Help/Level9Step1"; }
  static constexpr std::string_view Level10BeginStep1() noexcept { return "Prefabs/Play/Help/Level10BeginStep1"; }
  static constexpr std::string_view Level12Step1() noexcept { return "Prefabs/Play/Help/Level12Step1"; }
  static constexpr std::string_view Level12Step2() noexcept { return "Prefabs/Play/Help/Level12Step2"; }
  static constexpr std::string_view Level13Step1() noexcept { return "Prefabs/Play/Help/Level13Step1"; }
  static constexpr std::string_view Level13Step2() noexcept { return "Prefabs/Play/Help/Level13Step2"; }
  static constexpr std::string_view Level15Step1() noexcept { return "Prefabs/Play/Help/Level15Step1"; }
  static constexpr std::string_view Level15Step2() noexcept { return "Prefabs/Play/Help/Level15Step2"; }
  static constexpr std::string_view Level16Step1() noexcept { return "Prefabs/Play/Help/Level16Step1"; }
  static constexpr std::string_view Level18Step1() noexcept { return "Prefabs/Play/Help/Level18Step1"; }
  static constexpr std::string_view Level18Step2() noexcept { return "Prefabs/Play/Help/Level18Step2"; }
  static constexpr std::string_view Level20BeginStep1() noexcept { return "Prefabs/Play/Help/Level20BeginStep1"; }
  static constexpr std::string_view Level23BeginStep1() noexcept { return "Prefabs/Play/Help/Level23BeginStep1"; }
  static constexpr std::string_view Level25Step1() noexcept { return "Prefabs/Play/Help/Level25Step1"; }
  static constexpr std::string_view Level25Step2() noexcept { return "Prefabs/Play/Help/Level25Step2"; }
  static constexpr std::string_view Level31Step1() noexcept { return "Prefabs/Play/Help/Level31Step1"; }
  static constexpr std::string_view Level61Step1() noexcept { return "Prefabs/Play/Help/Level61Step1"; }
  static constexpr std::string_view Level76Step1() noexcept { return "Prefabs/Play/Help/Level76Step1"; }

 protected:
  void Awake() override;

 private:
  engine::Preferences& preferences_;
};

}  // namespace game
