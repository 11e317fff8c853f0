#pragma once

namespace platform {

// Registers AudioClip with the asset database: "<path>.wav", then "<path>.ogg", decoded by
// libsndfile on the database's worker thread, the OpenAL buffer made when the load finishes.
// A file that does not decode fails the load with the reason, naming the file. Idempotent.
void RegisterAudioAssets();

}  // namespace platform
