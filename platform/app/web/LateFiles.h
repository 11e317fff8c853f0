#pragma once

namespace platform {

// The assets the page downloads after the game has started (the sounds: latefiles.js): tells
// the asset database to wait for them. Their arrival comes through bamboo_file_arrived. Outside
// a page (node, a program without the loader) there are none.
void ExpectLateFiles();

}  // namespace platform
