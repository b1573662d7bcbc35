/*
 * One static map ties a template name to its finder and an optional template of its own.
 * Registering writes it; LoadTemplate and Bind read it separately, so a name without an entry
 * still loads from the package yet binds to nothing.
 */
#include "src/city/Nv1CityScreenRegistry.h"

#include <map>

#include "engine/assets/Template.h"
#include "src/app/QxUtility.h"

namespace nv1::game {
namespace {

struct Entry {
  Nv1CityScreenRegistry::Finder finder;
  std::shared_ptr<Template> ownTemplate;
};

std::map<std::string, Entry, std::less<>>& Entries() {
  // Built on first use, so a registration made while other sources' statics are being constructed
  // still finds a map.
  static std::map<std::string, Entry, std::less<>> entries;
  return entries;
}

}  // namespace

void Nv1CityScreenRegistry::Register(std::string templateName, Finder finder, std::shared_ptr<Template> ownTemplate) {
  Entries()[std::move(templateName)] = Entry{std::move(finder), std::move(ownTemplate)};
}

std::shared_ptr<Template> Nv1CityScreenRegistry::LoadTemplate(std::string_view templateName) {
  auto it = Entries().find(templateName);
  if (it != Entries().end() && it->second.ownTemplate) return it->second.ownTemplate;
  return QxUtility::QxLoadUiPrefab(templateName);
}

Nv1CityScreenBinding Nv1CityScreenRegistry::Bind(std::string_view templateName, SceneObject* copy) {
  auto it = Entries().find(templateName);
  if (it == Entries().end() || !it->second.finder) return {};
  return it->second.finder(copy);
}

void Nv1CityScreenRegistry::ResetForTests() { Entries().clear(); }

}  // namespace nv1::game
