#pragma once

#include <string>
#include <string_view>

namespace engine {
class GameObject;
}

namespace game::login_ui {

// The shared online-layer services the login screens use, in one place: the player texts,
// floating messages and the dialog layers.

// The English text of a key ("" for an empty key, the key itself when unknown).
[[nodiscard]] std::string Text(std::string_view key);
// A floating message by text key; nothing for an unknown key or an empty text.
void FloatingText(std::string_view key);
// Opens a dialog template on the root canvas at `customLayer` (-1: the next free layer);
// null (logged) without a root canvas or template.
[[nodiscard]] engine::GameObject* OpenView(std::string_view path, int customLayer);
void CloseView(engine::GameObject* view);

}  // namespace game::login_ui
