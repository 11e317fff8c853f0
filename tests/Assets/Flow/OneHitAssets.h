#pragma once
// The shipped data with a one-hit enemy, for tests that run the real executable through many
// stored clears.
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

namespace flow_test {

// The shipped data with a one-hit enemy: the bot clears most levels within seconds, so the kills
// fall among many stores instead of inside long duels (a cleared level is ~0.4 s of wall time here).
inline std::filesystem::path OneHitEnemyAssets(const std::filesystem::path& root) {
  const std::filesystem::path shipped = BAMBOO_ASSET_ROOT;
  std::filesystem::create_directories(root);
  namespace fs = std::filesystem;
  for (const fs::directory_entry& e : fs::directory_iterator(shipped))
    if (e.path().filename() != "LevelTable.json") fs::copy(e.path(), root / e.path().filename(), fs::copy_options::recursive);
  std::ifstream tableIn(shipped / "LevelTable.json");
  nlohmann::json table = nlohmann::json::parse(tableIn);
  table["enemyRagdollPrefab"] = "asset:OneHitFighter";
  std::ofstream(root / "LevelTable.json") << table.dump();
  std::ifstream fighterIn(shipped / "Prefabs" / "Fighter.json");
  nlohmann::ordered_json fighter = nlohmann::ordered_json::parse(fighterIn);
  int parts = 0;
  // Every part's hit points, wherever the template keeps them.
  auto weaken = [&](auto& self, nlohmann::ordered_json& j) -> void {
    if (j.is_object()) {
      for (auto& [key, value] : j.items()) {
        if (key == "hp" && value.is_number()) {
          value = 1;
          ++parts;
        } else {
          self(self, value);
        }
      }
    } else if (j.is_array()) {
      for (auto& value : j) self(self, value);
    }
  };
  weaken(weaken, fighter);
  std::ofstream(root / "OneHitFighter.json") << fighter.dump();
  return parts > 0 ? root : std::filesystem::path();
}

}  // namespace flow_test
