#pragma once

#include <string>
#include <typeinfo>

namespace engine {

// Readable C++ type name ("game::itemGrid") for diagnostics.
[[nodiscard]] std::string ReadableTypeName(const std::type_info& type);

}  // namespace engine
