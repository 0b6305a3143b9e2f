#include <cstdio>
#include <string_view>

#include "app/AppInfo.h"

int main(int argc, char** argv) {
  std::printf("%.*s\n", static_cast<int>(app::kGameName.size()), app::kGameName.data());
  return 0;
}
