#pragma once
// The start-up configuration asset, a built-in resource ("QxSO_InitInfo_1", a JSON object of
// kind "settings" marked "$type": "QxSO_InitInfo"). QxDefine applies it once, first thing at
// start-up: the forced language, the two debug damage switches, the death presentation switch
// and the three log switches. A field the file leaves out keeps the default of a fresh asset.
#include <memory>
#include <string_view>

#include "engine/assets/AssetTraits.h"
#include "src/app/Qx_Language_Type.h"

namespace nv1::game {

class QxSO_InitInfo {
 public:
  static constexpr std::string_view kTypeName = "QxSO_InitInfo";

  bool IsUseTargetLanguage = false;
  Qx_Language_Type TargetLanguage = Qx_Language_Type::ChineseSimplified;
  bool isDebugHeroNoDamage = false;
  bool isDebugEnemyNoDamage = false;
  bool isDisableEnemyHeadShotAndSwordDeathPresentation = true;
  bool isCanLog = true;
  bool isVireoDebugLog = false;
  bool isLogToFile = false;
};

}  // namespace nv1::game

namespace nv1 {

// Reads a "settings" entry whose "$type" is exactly "QxSO_InitInfo"; any other settings object
// is not this asset (the load gives nothing). A member of the wrong kind, or a language outside
// the enumeration, is an InvalidDataError naming the resource and the member.
template <>
struct AssetTraits<game::QxSO_InitInfo> {
  static constexpr std::string_view kTypeName = game::QxSO_InitInfo::kTypeName;
  static bool AcceptsKind(std::string_view kind) { return kind == "settings"; }
  static std::shared_ptr<game::QxSO_InitInfo> Load(const AssetLoadRequest& request);
};

}  // namespace nv1
