#pragma once
// Reading of the engine settings assets (QxSO_InitInfo, QxSO_VersionCodeInfo): a JSON object
// whose "$type" names the asset class, with one member per field. Members the file leaves out
// keep the field's default; a member of the wrong kind is an InvalidDataError that names the
// resource and the member.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetTraits.h"

namespace nv1::game {

class QxSO_SettingsReader {
 public:
  // The object, or none when its "$type" is not `typeName` (another asset class).
  static std::optional<QxSO_SettingsReader> Open(const AssetLoadRequest& request, std::string_view typeName);

  void Read(std::string_view member, bool& field) const;
  void Read(std::string_view member, int32_t& field) const;
  void Read(std::string_view member, std::string& field) const;
  const nlohmann::ordered_json* Find(std::string_view member) const;
  [[noreturn]] void Fail(std::string_view member, std::string_view expected) const;

 private:
  QxSO_SettingsReader(nlohmann::ordered_json document, std::string source)
      : document_(std::move(document)), source_(std::move(source)) {}

  nlohmann::ordered_json document_;
  std::string source_;
};

}  // namespace nv1::game
