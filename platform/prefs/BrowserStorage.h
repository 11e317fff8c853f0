#pragma once
#include <string>

// Files outlive a browser page only in IndexedDB. In the browser build the folder "/persistent"
// is an IDBFS mount that is filled from IndexedDB before main() runs (web/storage.js, linked as a
// pre-js, which also points XDG_DATA_HOME there, so DefaultDataDir() lies inside it), and every
// durable write of the preferences (WriteFileDurably) is followed by Persist(), which copies the mount back to
// IndexedDB in the background. Where no IndexedDB exists (node) the folder is memory only. On the
// desktop every call here does nothing: the fsync already made the write durable.
namespace platform::browser_storage {

// The mount point of the persistent folder in the browser's file system.
inline constexpr const char* kMountPoint = "/persistent";

// Starts writing the persistent folder back to IndexedDB; a call while one runs queues one more.
void Persist();
// True while a write-back runs or is queued.
bool Pending();
// False, with the reason in `why`, when this page may not keep files: the game is open in
// another tab of the same site, which owns the saved progress (a Web Lock held for the owner's
// life), so what this tab writes would be copied over the owner's. True again once the owner's
// page has gone and this one has read the folder anew (it takes the lock over). Always true on the
// desktop.
bool CanKeep(std::string& why);
// Why the last write-back failed, "" when it succeeded (or none ran).
std::string LastError();

}  // namespace platform::browser_storage
