#pragma once

#include <string_view>

namespace app {

inline constexpr std::string_view kGallerySceneName = "Gallery";

// The art at a glance: every sprite file under resources/sprites/ and a frame of every
// effect template of the catalogue, each at its game size (100 picture pixels to the
// world unit, one screen pixel each) and labelled with its name, in a grid that fills the
// screen's width and runs down as far as it needs (a taller --size shows more; the scene
// logs the height that shows it all). Anything larger than a grid cell is shrunk to fit
// and its label says by how much. Built from the folders and the catalogue, so new art
// shows up without edits. Game time stops shortly after the start, so the effects hold
// a frame of their show.
void BuildGalleryScene();

}  // namespace app
