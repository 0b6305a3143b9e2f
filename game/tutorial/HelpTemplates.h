#pragma once

namespace game {

// Registers one template per tutorial overlay of the resource catalogue (the paths
// under "Prefabs/Play/Help/"), each built from its file under resources/Tutorial/; those
// already registered are skipped, so calling it again is safe. An overlay whose file is
// missing or refused logs why and is built inactive.
void RegisterHelpTemplates();

}  // namespace game
