#include <librsvg/rsvg.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/board/BoardTemplates.h"
#include "game/common/PieceTemplates.h"

namespace game {
namespace {

std::string ResourceFile(const std::string& sprite) { return std::string(VANTARO_SOURCE_RESOURCES) + "/" + sprite; }

std::string Contents(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Which of the pixels of the sprite, drawn at side x side, are near white: the symbol,
// stripes, gloss and window of a piece. Empty when librsvg cannot draw the file.
std::vector<bool> WhiteMask(const std::string& file, int side) {
  GError* error = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_file(file.c_str(), &error);
  if (handle == nullptr) {
    ADD_FAILURE() << file << ": " << (error != nullptr ? error->message : "unreadable");
    if (error != nullptr) g_error_free(error);
    return {};
  }
  cairo_surface_t* canvas = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
  cairo_t* cr = cairo_create(canvas);
  const RsvgRectangle viewport{0.0, 0.0, static_cast<double>(side), static_cast<double>(side)};
  const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error) != FALSE;
  cairo_destroy(cr);
  g_object_unref(handle);
  std::vector<bool> mask;
  if (!drawn) {
    ADD_FAILURE() << file << ": " << (error != nullptr ? error->message : "cannot be drawn");
    if (error != nullptr) g_error_free(error);
  } else {
    cairo_surface_flush(canvas);
    const unsigned char* data = cairo_image_surface_get_data(canvas);
    const int stride = cairo_image_surface_get_stride(canvas);
    for (int y = 0; y < side; ++y) {
      for (int x = 0; x < side; ++x) {
        std::uint32_t pixel = 0;
        std::memcpy(&pixel, data + y * stride + x * 4, sizeof pixel);
        const auto channel = [pixel](int shift) { return (pixel >> shift) & 0xffu; };
        mask.push_back(channel(24) > 230 && channel(16) > 225 && channel(8) > 225 && channel(0) > 225);
      }
    }
  }
  cairo_surface_destroy(canvas);
  return mask;
}

double MaskDifference(const std::vector<bool>& a, const std::vector<bool>& b) {
  if (a.size() != b.size() || a.empty()) return 0.0;
  int differing = 0;
  for (std::size_t k = 0; k < a.size(); ++k) differing += a[k] != b[k] ? 1 : 0;
  return static_cast<double>(differing) / static_cast<double>(a.size());
}

bool IsColoured(PieceClass pieceClass) {
  switch (pieceClass) {
    case PieceClass::Box:
    case PieceClass::ColumnBreaker:
    case PieceClass::RowBreaker:
    case PieceClass::Bomb:
    case PieceClass::Cross:
    case PieceClass::Rocket:
    case PieceClass::RockCandy: return true;
    default: return false;
  }
}

// Every piece template names a sprite file that exists; the kinds of one class that
// differ by colour, layer count or number draw different files with different pictures.
TEST(PieceSpritesTest, EveryPieceTemplateNamesAnExistingSpriteThatDiffersWithinItsClass) {
  std::map<PieceClass, std::set<std::string>> pathsByClass;
  std::map<PieceClass, std::set<std::string>> contentsByClass;
  std::map<PieceClass, int> kindsByClass;
  for (const PieceTemplate& piece : kPieceTemplates) {
    SCOPED_TRACE(std::string(piece.path));
    const std::string sprite = TemplateSprite(piece.path);
    ASSERT_FALSE(sprite.empty());
    ASSERT_TRUE(std::filesystem::is_regular_file(ResourceFile(sprite))) << sprite;
    ++kindsByClass[piece.pieceClass];
    pathsByClass[piece.pieceClass].insert(sprite);
    contentsByClass[piece.pieceClass].insert(Contents(ResourceFile(sprite)));
  }
  for (const auto& [pieceClass, kinds] : kindsByClass) {
    SCOPED_TRACE(static_cast<int>(pieceClass));
    if (IsColoured(pieceClass)) {
      EXPECT_EQ(kinds, 6);
    }
    EXPECT_EQ(static_cast<int>(pathsByClass[pieceClass].size()), kinds);
    EXPECT_EQ(static_cast<int>(contentsByClass[pieceClass].size()), kinds);
  }
}

// A colour must read without seeing colour: the six pieces of a coloured class carry
// six different symbols, so their near-white parts differ in shape, not only in tint.
TEST(PieceSpritesTest, TheSixColoursOfAClassDifferInShapeWithoutTheirColour) {
  constexpr int kSide = 64;
  // Share of the picture: two colours drawn with one symbol differ by under 0.3 % (edge
  // pixels of the tint), the smallest symbols (in a rocket's window) by over 0.7 %.
  constexpr double kLeastDifference = 0.005;
  std::map<PieceClass, std::vector<std::pair<int, std::vector<bool>>>> masks;
  for (const PieceTemplate& piece : kPieceTemplates) {
    if (!IsColoured(piece.pieceClass)) continue;
    masks[piece.pieceClass].emplace_back(piece.color, WhiteMask(ResourceFile(TemplateSprite(piece.path)), kSide));
  }
  ASSERT_EQ(masks.size(), 7u);
  for (const auto& [pieceClass, byColour] : masks) {
    for (std::size_t a = 0; a < byColour.size(); ++a) {
      for (std::size_t b = a + 1; b < byColour.size(); ++b) {
        EXPECT_GE(MaskDifference(byColour[a].second, byColour[b].second), kLeastDifference)
            << "class " << static_cast<int>(pieceClass) << ", colours " << byColour[a].first << " and "
            << byColour[b].first;
      }
    }
  }
}

}  // namespace
}  // namespace game
