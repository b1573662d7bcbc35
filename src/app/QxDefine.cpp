/*
 * Puts the start-up configuration into QxDefine's static switches and answers questions about
 * version, device, language and design size from static fields. Version getters run through a
 * cache helper to FromVersionAsset and on to GetVersionCodeInfo, which shares one loaded asset
 * between them; model, operating system and language come from SystemInfo through the same
 * helpers. An empty text or a negative number marks a value as not yet fetched, so no separate
 * flags exist. LoadAndApplyInitInfo has to run before code that depends on the configured
 * switches, because until then they hold their start values.
 */
#include "src/app/QxDefine.h"

#include "engine/assets/BuiltinResources.h"
#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/SystemInfo.h"
#include "src/app/Nv1LanguageSettings.h"

namespace nv1::game {

namespace {

const char* TrueFalse(bool value) { return value ? "True" : "False"; }

// A cached text: fetched while empty.
template <class Fetch>
const std::string& CachedText(std::string& cache, Fetch fetch) {
  // A fetch that returns an empty text leaves the cache empty, so the next call fetches again. The
  // caller gets a reference to the static text itself, which changes when ResetForTests clears it.
  if (cache.empty()) cache = fetch();
  return cache;
}

// A cached number: fetched while negative.
template <class Fetch>
int32_t CachedNumber(int32_t& cache, Fetch fetch) {
  // Zero counts as fetched: a channel of 0 is kept, while the -1 given for a missing asset is
  // asked for again on the next call.
  if (cache < 0) cache = fetch();
  return cache;
}

}  // namespace

void QxDefine::LoadAndApplyInitInfo() {
  // The shared pointer keeps the asset alive during the raw-pointer call below; ApplyInitInfo
  // copies values out and keeps no pointer to it.
  auto info = LoadQxSO_InitInfo(DefaultInitInfoResourcePath);
  if (!info) {
    Log::Warning("[QxSO_InitInfo] 找不到 Resources/QxSO_InitInfo_1.asset，使用代码默认配置。");
    return;
  }
  ApplyInitInfo(info.get());
}

void QxDefine::ApplyInitInfo(const QxSO_InitInfo* info) {
  if (!info) return;
  IsUseTargetLanguage = info->IsUseTargetLanguage;
  // Copied even when no language is forced; TryGetTargetLanguageDirectory checks
  // IsUseTargetLanguage first, so the value has no effect there while the switch is off.
  TargetLanguage = info->TargetLanguage;
  isDebugHeroNoDamage = info->isDebugHeroNoDamage;
  isDebugEnemyNoDamage = info->isDebugEnemyNoDamage;
  isDisableEnemyHeadShotAndSwordDeathPresentation = info->isDisableEnemyHeadShotAndSwordDeathPresentation;
  isCanLog = info->isCanLog;
  isVireoDebugLog = info->isVireoDebugLog;
  isLogToFile = info->isLogToFile;
  // Logged before SetEnabled, so that a configuration which turns the logger off does not also
  // silence this summary of its switches.
  Log::Info(std::string("----QxDefine.ApplyInitInfo---- 2026-07-31 Kf isCanLog=") + TrueFalse(isCanLog) +
            ", isVireoDebugLog=" + TrueFalse(isVireoDebugLog) + ", isLogToFile=" + TrueFalse(isLogToFile));
  Log::SetEnabled(isVireoDebugLog);
}

bool QxDefine::TryGetTargetLanguageDirectory(std::string& languageDirectory) {
  languageDirectory.clear();
  if (!IsUseTargetLanguage) return false;
  if (Nv1LanguageSettings::IsSupportedLanguage(TargetLanguage)) {
    languageDirectory = Nv1LanguageSettings::GetLanguageDirectory(TargetLanguage);
    return true;
  }
  std::string name(Qx_Language_TypeName(TargetLanguage));
  // A value for which the name lookup gives an empty text is shown by its number, so the warning
  // still tells which setting was refused.
  if (name.empty()) name = std::to_string(static_cast<int32_t>(TargetLanguage));
  Log::Warning("[Nv1Language] 初始化配置目标语言尚未启用：" + name + "。");
  return false;
}

float QxDefine::VisibleDesignHeight() {
  const float height = static_cast<float>(Screen::height());
  // Guards the division below against a height of 0.
  if (height <= 0) return DesignHeight;
  const float aspect = static_cast<float>(Screen::width()) / height;
  // The width is fixed and the height follows the screen's shape: 1920x1080 gives 1334 / 1.778,
  // about 750, while the wider 2400x1080 gives about 600.
  return DesignWidth / aspect;
}

std::shared_ptr<QxMain::QxSO_VersionCodeInfo> QxDefine::GetVersionCodeInfo() {
  // A failed load leaves the pointer null and is therefore tried again on the next call; a
  // successful one serves every version getter from then on.
  if (!_versionCodeInfo) _versionCodeInfo = LoadQxSO_VersionCodeInfo(VersionCodeInfoResourcePath);
  return _versionCodeInfo;
}

std::shared_ptr<QxMain::QxSO_VersionCodeInfo> QxDefine::LoadQxSO_VersionCodeInfo(std::string_view path) {
  return BuiltinResources::Load<QxMain::QxSO_VersionCodeInfo>(path);
}

std::shared_ptr<QxSO_InitInfo> QxDefine::LoadQxSO_InitInfo(std::string_view path) {
  return BuiltinResources::Load<QxSO_InitInfo>(path);
}

// A field of the version asset, or `missing` while the asset cannot be loaded.
template <class T>
T FromVersionAsset(T QxMain::QxSO_VersionCodeInfo::*field, T missing) {
  // T is deduced from both arguments, so `missing` must have exactly the field's type; that is why
  // callers pass std::string() and not "".
  auto info = QxDefine::GetVersionCodeInfo();
  return info ? (*info).*field : missing;
}

const std::string& QxDefine::GameVersion() {
  return CachedText(_gameVersion, [] { return FromVersionAsset(&QxMain::QxSO_VersionCodeInfo::version, std::string()); });
}
int32_t QxDefine::VersionCode() {
  return CachedNumber(_versionCode, [] { return FromVersionAsset(&QxMain::QxSO_VersionCodeInfo::versionCode, -1); });
}
const std::string& QxDefine::ResVersion() {
  return CachedText(_resVersion, [] { return FromVersionAsset(&QxMain::QxSO_VersionCodeInfo::resVersion, std::string()); });
}
int32_t QxDefine::DatVersion() {
  return CachedNumber(_datVersion, [] { return FromVersionAsset(&QxMain::QxSO_VersionCodeInfo::datVersion, -1); });
}
int32_t QxDefine::Channel() {
  // Read from the version asset's channelId, although its cache field is declared among the device
  // values.
  return CachedNumber(_channel, [] { return FromVersionAsset(&QxMain::QxSO_VersionCodeInfo::channelId, -1); });
}

const std::string& QxDefine::DeviceName() { return _deviceName; }
const std::string& QxDefine::DeviceUID() { return _deviceUID; }
const std::string& QxDefine::DeviceModel() { return CachedText(_deviceModel, [] { return SystemInfo::deviceModel(); }); }
int32_t QxDefine::DeviceType() { return _deviceType; }
int32_t QxDefine::Platform() { return _platform; }
int32_t QxDefine::GetSystemLanguage() {
  return CachedNumber(_systemLanguage, [] { return static_cast<int32_t>(SystemInfo::systemLanguage()); });
}
int32_t QxDefine::SystemMemorySize() { return _systemMemorySize; }
const std::string& QxDefine::OperatingSystem() {
  return CachedText(_operatingSystem, [] { return SystemInfo::operatingSystem(); });
}
const std::string& QxDefine::GraphicsDeviceName() { return _graphicsDeviceName; }
const std::string& QxDefine::GraphicsDeviceVendor() { return _graphicsDeviceVendor; }
int32_t QxDefine::GraphicsDeviceID() { return _graphicsDeviceID; }
int32_t QxDefine::GraphicsMemorySize() { return _graphicsMemorySize; }

// Empty when both loginUid and the device id are empty. Returned by value, so a later login does
// not alter a text already handed out.
std::string QxDefine::GetCuid() { return loginUid.empty() ? DeviceUID() : loginUid; }

int32_t QxDefine::GetPlatform() { return PLATFORM_TYPE_ANDROID; }

// Static fields outlive a single test, so a field added to the class also needs a line here, with
// the same start value as its declaration.
void QxDefine::ResetForTests() {
  isLocalTime = false;
  isCanLog = true;
  isVireoDebugLog = false;
  isLogToFile = false;
  IsForceBattleWin = false;
  *defaultIgnoreLogPrefixes = {"[Slash]", "[RealtimeLine][AirJuggle]"};
  // The default list was just refilled in place, so holders of that pointer see the restored
  // prefixes; this makes both pointers share it again if a test had swapped in another list.
  ignoreLogPrefixes = defaultIgnoreLogPrefixes;
  pushToken.clear();
  gameId.clear();
  teamId.clear();
  loginName.clear();
  loginUid.clear();
  token.clear();
  notiToken.clear();
  email.clear();
  loginSuccessUid.clear();
  loginType = LOGIN_TYPE_INT_GUEST;
  loginSuccessLoginType = LOGIN_TYPE_INT_GUEST;
  showJsonWarning = false;
  isAdult = true;
  userAge = 0;
  isTapTapAge = false;
  uploadSaveDataInterval = 60;
  heartbeatInterval = 5;
  heartbeatMaxFailedTimes = 3;
  isApplicationPause = false;
  isGamePause = false;
  isEditorRefreshTime = false;
  applicationNoFocusServerTime = 0;
  currentServerTime = 0;
  currentServerTextTime.clear();
  IsUseTargetLanguage = false;
  TargetLanguage = Qx_Language_Type::ChineseSimplified;
  currentLan = "EN";
  isDebugHeroNoDamage = false;
  isDebugEnemyNoDamage = false;
  isDisableEnemyHeadShotAndSwordDeathPresentation = true;
  isUseVireoWebRequest = false;
  urlType = URL_TYPE::弃用_默认url;
  ResetEndpointWarningsForTests();
  // Dropped together with the values read from it; otherwise the emptied caches would refill from
  // the old asset.
  _versionCodeInfo.reset();
  _gameVersion.clear();
  _versionCode = -1;
  _resVersion.clear();
  _datVersion = -1;
  _deviceName.clear();
  _deviceUID.clear();
  _deviceModel.clear();
  _deviceType = -1;
  _platform = -1;
  _channel = -1;
  _systemLanguage = -1;
  _systemMemorySize = -1;
  _operatingSystem.clear();
  _graphicsDeviceName.clear();
  _graphicsDeviceVendor.clear();
  _graphicsDeviceID = -1;
  _graphicsMemorySize = -1;
}

}  // namespace nv1::game
