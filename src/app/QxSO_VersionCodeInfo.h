#pragma once
// The version asset, a built-in resource ("QxSO_VersionCodeInfo_1", a JSON object of kind
// "settings" marked "$type": "QxSO_VersionCodeInfo"), read on demand by QxDefine's version
// getters. A field the file leaves out keeps the default of a fresh asset.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/AssetTraits.h"

namespace nv1::game::QxMain {

class QxSO_VersionCodeInfo {
 public:
  static constexpr std::string_view kTypeName = "QxSO_VersionCodeInfo";

  std::string productName = "Nv2";
  std::string version = "0.0.2";
  int32_t versionCode = 11;
  std::string resVersion = "0.0.2";
  int32_t datVersion = 11;
  int32_t platformType = 0;
  int32_t channelId = 0;
  std::string gitSHA1;
};

}  // namespace nv1::game::QxMain

namespace nv1 {

// As for the start-up configuration: "$type" must be "QxSO_VersionCodeInfo", a member of the
// wrong kind is an InvalidDataError naming the resource and the member.
template <>
struct AssetTraits<game::QxMain::QxSO_VersionCodeInfo> {
  static constexpr std::string_view kTypeName = game::QxMain::QxSO_VersionCodeInfo::kTypeName;
  static bool AcceptsKind(std::string_view kind) { return kind == "settings"; }
  static std::shared_ptr<game::QxMain::QxSO_VersionCodeInfo> Load(const AssetLoadRequest& request);
};

}  // namespace nv1
