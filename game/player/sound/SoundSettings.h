#pragma once

#include <string_view>

namespace engine {
class Preferences;
}

namespace game {

// The two stored sound switches (ints in the preference store, 1 = on, 0 = off) and
// where they are kept: the store of the live Configuration, or the data folder's shared
// store before the runtime exists. Main thread only.
class SoundSettings {
 public:
  SoundSettings() = delete;

  static constexpr std::string_view sound_on = "sound_on";
  static constexpr std::string_view music_on = "music_on";

  // The store the switches are read from and written to.
  [[nodiscard]] static engine::Preferences& Store();
  // Whether the stored switch is 1; a missing key reads as on (its default).
  [[nodiscard]] static bool IsOn(std::string_view key);
  static void Write(std::string_view key, bool on);
  // Writes 1 under each switch key that is missing.
  static void WriteMissingDefaults();
  // Saves the store now; a failure is logged (the switches stay set in memory and are
  // saved with the store's next write).
  static void Flush();
};

}  // namespace game
