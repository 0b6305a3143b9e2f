#pragma once

namespace game {

// Registers the dialog templates of the login screens, "UI/LoginGatewayView" and
// "UI/LoadingView", once (a second call does nothing).
void RegisterLoginTemplates();

}  // namespace game
