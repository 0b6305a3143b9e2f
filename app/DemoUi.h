#pragma once

namespace app {

// The demo's canvas: a button in the band under the ball that opens a popup with a
// close button, over a dimmed background.
void BuildDemoUi();

}  // namespace app
