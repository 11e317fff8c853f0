/*
 * Reads the game's configuration and turns a level index into a running level. Load builds the
 * asset path from the index, fetches the template and instantiates it under the caller's parent;
 * starting the level is left to the caller.
 */
#include "Assets/Scripts/LevelTable.h"

#include <typeindex>

#include "Assets/Scripts/Level.h"
#include "platform/assets/AssetDatabase.h"
#include "platform/assets/FieldVisitor.h"
#include "platform/assets/Instantiate.h"
#include "platform/core/Log.h"

void LevelTable::VisitFields(platform::FieldVisitor& v) {
  v.AssetNames("levelNames", levelNames);
  v("cameraSetting", cameraSetting);
  v("playerRagdollPrefab", playerRagdollPrefab);
  v("playerRagdollSetting", playerRagdollSetting);
  v("enemyRagdollPrefab", enemyRagdollPrefab);
  v("enemyRagdollSetting", enemyRagdollSetting);
  v("katanaPrefab", katanaPrefab);
}

// The index is used unchecked, so callers wrap it first: Main turns saved index 7 with 3 levels
// into 1.
std::string LevelTable::LevelPath(int index) const { return LevelPathPrefix + LevelName(index); }

Level* LevelTable::Load(int index, platform::Transform& parent) const {
  const std::string path = LevelPath(index);
  std::string reason;
  auto asset = platform::AssetDatabase::Load(std::type_index(typeid(platform::Template)), path, &reason);
  // Null when nothing was loaded or the asset is not a template; both then reach the single error
  // branch below.
  auto level = std::dynamic_pointer_cast<platform::Template>(asset);
  Level* instance = level ? platform::InstantiateAs<Level>(*level, parent) : nullptr;
  if (!instance) {
    platform::Log::Error("レベルのロードに失敗しました。Path=" + path);
    // Only the asset load can fill in a reason, so a failure after it logs the path alone.
    if (!reason.empty()) platform::Log::Error(reason);
  }
  return instance;
}
