#pragma once
// The static home of the game's settings and constants: log and debug switches, the start-up
// language choice, the design resolutions, stored-setting key names, the login values of the
// online services, and cached version and device values.
//
// The switches start with the values below and hold them until LoadAndApplyInitInfo applies the
// start-up configuration asset, first thing at start-up; after that they hold for the run.
// The version and device caches fill on first use and are never cleared (except by
// ResetForTests).
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "src/app/QX_HTTP_TYPE.h"
#include "src/app/QxSO_InitInfo.h"
#include "src/app/QxSO_VersionCodeInfo.h"
#include "src/app/Qx_Language_Type.h"

namespace nv1::game {

class QxDefine {
 public:
  // Server address sets of the online services' selectable endpoints. 0 to 4 are retired,
  // 5 to 9 the Hong Kong sets, 10 to 12 the mainland sets.
  enum class URL_TYPE : int32_t {
    弃用_默认url = 0,
    弃用_维斯评审版url = 1,
    弃用_维斯内测版url = 2,
    弃用_维斯海外url = 3,
    弃用_维斯国内_20230414_url = 4,
    烬岭_hk正式_url = 5,
    烬岭_hk正式_url_old_style = 6,
    烬岭_hk正式_url_old_style_2 = 7,
    烬岭_hk正式_url_old_style_3 = 8,
    烬岭_hk正式_url_old_style_4 = 9,
    烬岭_cn正式_url = 10,
    烬岭_cn正式_url_backup_1 = 11,
    烬岭_cn正式_url_backup_2 = 12,
  };

  // --- log and test switches
  static inline bool isLocalTime = false;
  static inline bool isCanLog = true;
  static inline bool isVireoDebugLog = false;
  static inline bool isLogToFile = false;
  static inline bool IsForceBattleWin = false;  // read only by the developer debug menu

  // --- log filter: lines that start with one of these are dropped by QxLog's filtered forms.
  // ignoreLogPrefixes is the very list defaultIgnoreLogPrefixes holds.
  static inline std::shared_ptr<std::vector<std::string>> defaultIgnoreLogPrefixes =
      std::make_shared<std::vector<std::string>>(std::vector<std::string>{"[Slash]", "[RealtimeLine][AirJuggle]"});
  static inline std::shared_ptr<std::vector<std::string>> ignoreLogPrefixes = defaultIgnoreLogPrefixes;

  // --- login types
  static constexpr int32_t LOGIN_TYPE_INT_GOOGLE_PLAY_GAMES = 0;
  static constexpr int32_t LOGIN_TYPE_INT_FACEBOOK = 1;
  static constexpr int32_t LOGIN_TYPE_INT_GUEST = 2;
  static constexpr int32_t LOGIN_TYPE_INT_WECHAT = 3;
  static constexpr int32_t LOGIN_TYPE_INT_IOS_GAME_CENTER = 4;
  static constexpr int32_t LOGIN_TYPE_INT_GOOGLE_CREDENTIAL_MANAGER = 5;
  static constexpr int32_t LOGIN_TYPE_INT_APPLE = 6;
  static constexpr int32_t LOGIN_TYPE_INT_QX = 999;

  // --- stored-setting key names (each holds its own name)
  static inline const std::string PRIVACY_POLICY_AGREEMENT_STATE_KEY = "PRIVACY_POLICY_AGREEMENT_STATE_KEY";
  static inline const std::string LAST_LOGIN_TYPE_KEY = "LAST_LOGIN_TYPE_KEY";
  static inline const std::string GUEST_ID_KEY = "GUEST_ID_KEY";
  static inline const std::string LOGIN_UID_KEY = "LOGIN_UID_KEY";
  static inline const std::string LAST_TAP_LOGIN_TIME_KEY = "LAST_TAP_LOGIN_TIME_KEY";
  static inline const std::string LAST_HYKB_LOGIN_TIME_KEY = "LAST_HYKB_LOGIN_TIME_KEY";
  static inline const std::string INVALID_USER_ID = "";

  // --- event name and pay-server reply keys
  static constexpr std::string_view EVENT_REWARDED_AD_LOADED = "EVENT_REWARDED_AD_LOADED";
  static inline const std::string KEY_ERROR_CODE = "errCode";
  static inline const std::string KEY_ERROR_MSG = "errMsg";
  static inline const std::string KEY_DATA_DIC = "dataDic";

  // --- login values of the online services
  static inline std::string pushToken;
  static inline std::string gameId;
  static inline std::string teamId;
  static inline std::string loginName;
  static inline std::string loginUid;
  static inline std::string token;
  static inline std::string notiToken;
  static inline std::string email;
  static inline std::string loginSuccessUid;
  static inline int32_t loginType = LOGIN_TYPE_INT_GUEST;
  static inline int32_t loginSuccessLoginType = LOGIN_TYPE_INT_GUEST;
  static inline bool showJsonWarning = false;

  // --- platform types
  static constexpr int32_t PLATFORM_TYPE_ALL = 0;
  static constexpr int32_t PLATFORM_TYPE_IOS = 1;
  static constexpr int32_t PLATFORM_TYPE_ANDROID = 2;
  static constexpr int32_t PLATFORM_TYPE_MAC = 3;

  // --- player age
  static inline bool isAdult = true;
  static inline int32_t userAge = 0;
  static inline bool isTapTapAge = false;

  // --- online intervals (seconds, failures)
  static inline int32_t uploadSaveDataInterval = 60;
  static inline int32_t heartbeatInterval = 5;
  static inline int32_t heartbeatMaxFailedTimes = 3;

  // --- application and server time. currentServerTime is Unix seconds, 0 while no server time
  // is known; only the online services' server-time keeper writes it.
  static inline bool isApplicationPause = false;
  static inline bool isGamePause = false;
  static inline bool isEditorRefreshTime = false;
  static inline int64_t applicationNoFocusServerTime = 0;
  static inline int64_t currentServerTime = 0;
  static inline std::string currentServerTextTime;

  // --- resources and design sizes
  static constexpr std::string_view DefaultInitInfoResourcePath = "QxSO_InitInfo_1";
  static constexpr std::string_view VersionCodeInfoResourcePath = "QxSO_VersionCodeInfo_1";
  static constexpr float DesignWidth = 1334;   // the interface canvas
  static constexpr float DesignHeight = 750;
  static constexpr float SourceIp4Width = 960;
  static constexpr float SourceGlWidth = 1136;  // the earlier edition's battle field
  static constexpr float SourceGlHeight = 640;

  // --- language (currentLan is written by the language settings)
  static inline bool IsUseTargetLanguage = false;
  static inline Qx_Language_Type TargetLanguage = Qx_Language_Type::ChineseSimplified;
  static inline std::string currentLan = "EN";

  // --- debug and presentation
  static inline bool isDebugHeroNoDamage = false;
  static inline bool isDebugEnemyNoDamage = false;
  static inline bool isDisableEnemyHeadShotAndSwordDeathPresentation = true;
  static inline bool isUseVireoWebRequest = false;

  // --- server choice
  static inline URL_TYPE urlType = URL_TYPE::弃用_默认url;

  // Settings naming the pay server: its address and the fallback on its bare address (both the
  // same service). Each is a scheme and host, with an optional port and path, to which the
  // endpoint's path is added.
  static constexpr std::string_view PAY_SERVER_URL_SETTING = "NV1_PAY_SERVER_URL";
  static constexpr std::string_view PAY_SERVER_FALLBACK_URL_SETTING = "NV1_PAY_SERVER_FALLBACK_URL";
  static constexpr std::string_view PAY_PATH = "py3_nv1_vireo_check_iap";

  // --- transport and endpoints (QxDefine_Endpoints.cpp)
  // VIREO_WEB_REQUEST while isUseVireoWebRequest is set, else HTTP_WEB_REQUEST.
  static QX_HTTP_TYPE GetHttpType();
  // The pay endpoint on the pay server's address, and on its bare address. A setting that is
  // not set gives the empty text (the request then fails), reported once by the setting's name.
  static std::string GetURLPay();
  static std::string GetURLPay_origin_IP();
  // Fixed endpoints nothing calls; each host is a setting (NV1_CN_PROXY_URL, NV1_HK_PROXY_URL,
  // NV1_DOWNLOAD_SP_URL, NV1_DOWNLOAD_OLD_URL, NV1_CN_DATA_URL), empty while not set.
  static std::string GetURLDownload_OnlyForCNProxy();
  static std::string GetURLDownload_OnlyForHKProxy();
  static std::string GetURLDownload_spURL();
  static std::string GetURLDownload_oldUrl();
  // urlType 10 only, else empty.
  static std::string GetUserIdRealNameAuthUrl();
  // Endpoints of the server set urlType picks (5 to 10; any other gives the empty text). A
  // set's hosts are the settings NV1_SERVER_SET_<n>_URL, _REWARD_URL, _REWARD_IP_URL and
  // _BACKUP_UPLOAD_URL; a host that is not set gives the empty text.
  static std::string GetRewardServerUrl();
  static std::string GetRewardServerUrl_ip();
  static std::string GetURLUpload();
  static std::string GetURLUpload_backup();
  static std::string GetURLDownload();
  static std::string GetURLLogin();
  static std::string GetURLHeartbeat();
  static std::string GetURLDelAccount();
  static std::string GetURLHeartbeat_bak();
  // Odd failedNum: the mainland set's heartbeat; even: the heartbeat of urlType 5, 6, 7 or 10
  // when urlType is one of these, else of urlType 5.
  static std::string GetURLHeartbeat_bak_v2(int failedNum);
  static void ResetEndpointWarningsForTests();

  // --- version cache: a text is fetched while empty, a number while negative
  static inline std::shared_ptr<QxMain::QxSO_VersionCodeInfo> _versionCodeInfo;
  static inline std::string _gameVersion;
  static inline int32_t _versionCode = -1;
  static inline std::string _resVersion;
  static inline int32_t _datVersion = -1;

  // --- device cache, the same way
  static inline std::string _deviceName;
  static inline std::string _deviceUID;
  static inline std::string _deviceModel;
  static inline int32_t _deviceType = -1;
  static inline int32_t _platform = -1;
  static inline int32_t _channel = -1;
  static inline int32_t _systemLanguage = -1;
  static inline int32_t _systemMemorySize = -1;
  static inline std::string _operatingSystem;
  static inline std::string _graphicsDeviceName;
  static inline std::string _graphicsDeviceVendor;
  static inline int32_t _graphicsDeviceID = -1;
  static inline int32_t _graphicsMemorySize = -1;

  // Loads the built-in "QxSO_InitInfo_1" and applies it; without it, warns and keeps the start
  // values (the engine's log stays on). Called once, at the start of start-up.
  static void LoadAndApplyInitInfo();
  // Copies the asset's eight switches, logs them, then switches the engine's logger on only
  // when isVireoDebugLog is set. Nothing for null.
  static void ApplyInitInfo(const QxSO_InitInfo* info);
  // The folder code of the forced language (output cleared first); false when no language is
  // forced, or (with a warning) when the forced one is not a supported language.
  static bool TryGetTargetLanguageDirectory(std::string& languageDirectory);

  // The height of the 1334-wide design canvas the screen shows (750 for a screen height of 0).
  static float VisibleDesignHeight();

  // The cached version asset, loaded again while the cache is empty; may be null.
  static std::shared_ptr<QxMain::QxSO_VersionCodeInfo> GetVersionCodeInfo();
  static std::shared_ptr<QxMain::QxSO_VersionCodeInfo> LoadQxSO_VersionCodeInfo(std::string_view path);
  static std::shared_ptr<QxSO_InitInfo> LoadQxSO_InitInfo(std::string_view path);

  // Version values: the start value (empty, -1) while the version asset is missing, asked
  // again on the next call.
  static const std::string& GameVersion();
  static const std::string& GetGameVersion() { return GameVersion(); }
  static int32_t VersionCode();
  static int32_t GetAppVersionCode() { return VersionCode(); }
  static const std::string& ResVersion();
  static const std::string& GetResVersion() { return ResVersion(); }
  static int32_t DatVersion();
  static int32_t Channel();
  static int32_t GetChannel() { return Channel(); }

  // Device values from the engine's system information. This engine reports the model, the
  // operating system and the language; it has no device name, unique id, memory size or
  // graphics-device figures, so those getters keep giving their start values (empty, -1).
  static const std::string& DeviceName();
  static const std::string& DeviceUID();
  static const std::string& DeviceModel();
  static const std::string& GetDevice() { return DeviceModel(); }
  static int32_t DeviceType();
  static int32_t Platform();
  static int32_t GetSystemLanguage();
  static int32_t SystemMemorySize();
  static const std::string& OperatingSystem();
  static const std::string& GetSystemVersion() { return OperatingSystem(); }
  static const std::string& GraphicsDeviceName();
  static const std::string& GraphicsDeviceVendor();
  static int32_t GraphicsDeviceID();
  static int32_t GraphicsMemorySize();

  // loginUid when set, else the device's unique id.
  static std::string GetCuid();
  // Android 2, iOS 1, macOS 3; every other platform (this one included) 2.
  static int32_t GetPlatform();
  static std::string GetPacketName() { return "com.qxgames"; }

  // Every field back to its start value (and the endpoint warnings given).
  static void ResetForTests();
};

}  // namespace nv1::game
