/*
 * Keeps one table from name to factory, shared by all the functions here. Create builds a
 * component from its name, and NameOf goes from a live component back to its name. NameOf can run
 * factories and write to the table, because it fills in types left out at registration.
 */
#include "platform/assets/ComponentRegistry.h"

#include <map>
#include <optional>

namespace platform {
namespace {

struct Entry {
  ComponentRegistry::Factory factory;
  std::optional<std::type_index> type;  // learnt on first NameOf when registered without it
};

// Being ordered, the map makes NameOf return the alphabetically first of two names that share one
// type.
std::map<std::string, Entry, std::less<>>& Entries() {
  static std::map<std::string, Entry, std::less<>> entries;
  return entries;
}

}  // namespace

void ComponentRegistry::Register(std::string name, Factory factory) {
  Entries()[std::move(name)] = Entry{std::move(factory), std::nullopt};
}

void ComponentRegistry::Register(std::string name, Factory factory, std::type_index type) {
  Entries()[std::move(name)] = Entry{std::move(factory), type};
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
  auto it = Entries().find(name);
  // Calling an empty std::function would throw, so such an entry yields nullptr although Has
  // reports it.
  if (it == Entries().end() || !it->second.factory) return nullptr;
  return it->second.factory();
}

bool ComponentRegistry::Has(std::string_view name) { return Entries().find(name) != Entries().end(); }

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> names;
  for (const auto& [name, entry] : Entries()) names.push_back(name);
  return names;
}

std::string ComponentRegistry::NameOf(const Component& component) {
  const std::type_index type(typeid(component));
  for (auto& [name, entry] : Entries()) {
    if (!entry.type && entry.factory) {
      // A factory registered without its type: make one throwaway instance to learn it.
      if (auto probe = entry.factory()) {
        const Component& made = *probe;
        entry.type = std::type_index(typeid(made));
      }
    }
    if (entry.type == type) return name;
  }
  return {};
}

void ComponentRegistry::Clear() { Entries().clear(); }

}  // namespace platform
