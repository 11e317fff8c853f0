#pragma once
#include <memory>
#include <string>
#include <vector>

#include "Assets/Scripts/Ragdoll.h"
#include "Assets/Scripts/VirtualCameraManager.h"
#include "platform/assets/Asset.h"
#include "platform/scene/Transform.h"

class Level;

// The game's one configuration asset ("LevelTable.json"): the levels in play order and what every
// level needs besides its own template (camera blend, fighter and katana templates, fighter looks).
// Level templates live at "Levels/" + name; their root carries a Level.
class LevelTable : public platform::DataAsset {
 public:
  static constexpr const char* kTypeName = "LevelTable";
  static constexpr const char* LevelPathPrefix = "Levels/";

  // Editor-set fields, grouped: "レベル設定", "カメラ設定", "ラグドール設定", "刀設定".
  std::vector<std::string> levelNames{"Level0"};
  VirtualCameraManager::Setting cameraSetting;
  std::shared_ptr<platform::Template> playerRagdollPrefab;  // root carries a Ragdoll
  Ragdoll::Setting playerRagdollSetting;
  std::shared_ptr<platform::Template> enemyRagdollPrefab;   // root carries a Ragdoll
  Ragdoll::Setting enemyRagdollSetting;
  std::shared_ptr<platform::Template> katanaPrefab;         // root carries a Katana
  void VisitFields(platform::FieldVisitor& v) override;

  int LevelCount() const { return static_cast<int>(levelNames.size()); }
  const std::string& LevelName(int index) const { return levelNames[static_cast<size_t>(index)]; }
  const VirtualCameraManager::Setting& CameraSetting() const { return cameraSetting; }
  const std::shared_ptr<platform::Template>& PlayerRagdollPrefab() const { return playerRagdollPrefab; }
  const Ragdoll::Setting& PlayerRagdollSetting() const { return playerRagdollSetting; }
  const std::shared_ptr<platform::Template>& EnemyRagdollPrefab() const { return enemyRagdollPrefab; }
  const Ragdoll::Setting& EnemyRagdollSetting() const { return enemyRagdollSetting; }
  const std::shared_ptr<platform::Template>& KatanaPrefab() const { return katanaPrefab; }

  // Instantiates the template for levelNames[index] (0 ≤ index < LevelCount, not wrapped) under
  // `parent`, keeping its local placement. None, with the error logged, when it cannot be loaded.
  Level* Load(int index, platform::Transform& parent) const;
  // "Levels/" + levelNames[index].
  std::string LevelPath(int index) const;
};
