// Writes every clip of the sound bank, and the music, to 16-bit mono WAV files in a
// folder, so that the synthesised sounds can be listened to or measured outside the
// game (see analyse_sounds.py).
//
//   vantaro_render_sounds FOLDER [NAME...]     (no names: every clip and "music")

#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "game/player/sound/SoundBank.h"

namespace {

// Shifts bytes out lowest first, so the result does not depend on the host's byte order: 0x1234 in
// 2 bytes is written as 34 12.
void PutLittleEndian(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int k = 0; k < bytes; ++k) out.put(static_cast<char>((value >> (8 * k)) & 0xffu));
}

void WriteWav(const std::filesystem::path& file, const engine::AudioClip& clip) {
  std::ofstream out(file, std::ios::binary);
  if (!out) throw std::runtime_error("cannot write '" + file.string() + "'");
  const auto& samples = clip.Samples();
  const auto dataBytes = static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t));
  const auto channels = static_cast<std::uint32_t>(clip.Channels());
  constexpr std::uint32_t kRate = engine::AudioClip::kSampleRate;
  out.write("RIFF", 4);
  // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of format chunk, 8 of data
  // header, then the samples. For 1000 mono samples that is 36 + 2000 = 2036.
  PutLittleEndian(out, 36 + dataBytes, 4);
  out.write("WAVEfmt ", 8);
  PutLittleEndian(out, 16, 4);
  PutLittleEndian(out, 1, 2);  // PCM
  PutLittleEndian(out, channels, 2);
  PutLittleEndian(out, kRate, 4);
  // Bytes per second, then bytes per sample frame, at 2 bytes a sample; a mono frame is 2 bytes
  // and a stereo one 4.
  PutLittleEndian(out, kRate * channels * 2, 4);
  PutLittleEndian(out, channels * 2, 2);
  PutLittleEndian(out, 16, 2);
  out.write("data", 4);
  PutLittleEndian(out, dataBytes, 4);
  // The cast keeps the two's complement bits, so -2 becomes 0xFFFE and is written as FE FF.
  for (std::int16_t sample : samples) PutLittleEndian(out, static_cast<std::uint16_t>(sample), 2);
  // Stream errors persist, so one check covers the writes above.
  if (!out) throw std::runtime_error("cannot write '" + file.string() + "'");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s FOLDER [NAME...]\n", argv[0]);
    return 2;
  }
  try {
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const game::SoundBank& bank = game::SoundBank::Shared();
    std::vector<std::string> names(argv + 2, argv + argc);
    if (names.empty()) {
      names = bank.ClipNames();
      // Added by hand because the loop fetches this name through Music() and not as a clip.
      names.emplace_back("music");
    }
    // The first failure ends the run with exit code 1; files already written stay in the folder.
    for (const std::string& name : names) {
      const auto clip = name == "music" ? bank.Music() : bank.Clip(name);
      WriteWav(folder / (name + ".wav"), *clip);
    }
    std::printf("wrote %zu files to %s\n", names.size(), folder.c_str());
  } catch (const std::exception& error) {
    std::fprintf(stderr, "%s\n", error.what());
    return 1;
  }
  return 0;
}
