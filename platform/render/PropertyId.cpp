#include "platform/render/PropertyId.h"

#include <deque>
#include <mutex>
#include <unordered_map>

namespace platform {
namespace {

struct Table {
  std::mutex mutex;
  std::deque<std::string> names;  // deque: stable storage for the map's string_view keys
  std::unordered_map<std::string_view, int> ids;
};

Table& Properties() {
  static Table table;
  return table;
}

}  // namespace

int Shader::PropertyToID(std::string_view name) {
  Table& t = Properties();
  std::lock_guard lock(t.mutex);  // class statics may be first used off the main thread
  if (auto it = t.ids.find(name); it != t.ids.end()) return it->second;
  const int id = static_cast<int>(t.names.size());
  t.names.emplace_back(name);
  t.ids.emplace(t.names.back(), id);
  return id;
}

std::string Shader::PropertyName(int id) {
  Table& t = Properties();
  std::lock_guard lock(t.mutex);
  if (id < 0 || static_cast<size_t>(id) >= t.names.size()) return {};
  return t.names[static_cast<size_t>(id)];
}

}  // namespace platform
