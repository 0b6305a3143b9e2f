/*
 * Compares and trims short texts byte by byte with the C library's character functions; the blank
 * test is built on the trimming.
 */
#include "engine/text/AsciiText.h"

#include <algorithm>
#include <cctype>

namespace engine {

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values other than EOF, and a plain char above 127
           // may be negative, hence the casts.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

std::string_view TrimAsciiSpace(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

bool IsAsciiBlank(std::string_view text) { return TrimAsciiSpace(text).empty(); }

}  // namespace engine
