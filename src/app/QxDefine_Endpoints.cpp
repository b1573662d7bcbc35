// The transport switch and the endpoint getters of QxDefine.
#include <array>
#include <optional>
#include <set>
#include <string>

#include "engine/assets/PackageSettings.h"
#include "engine/core/Log.h"
#include "src/app/QxDefine.h"

namespace nv1::game {

namespace {

// Pay settings reported missing so far; each is reported once.
std::set<std::string>& WarnedSettings() {
  // Built on the first call, so it does not depend on the initialisation order of statics in other
  // source files.
  static std::set<std::string> warned;
  return warned;
}

// The host text of a setting followed by the path, with one "/" between them; empty when the
// setting is not set.
std::string Endpoint(std::string_view setting, std::string_view path, bool warnWhenMissing = false) {
  std::optional<std::string> host = PackageSettings::GetString(setting);
  if (!host) {
    // The insert reports true only for a name not yet in the set, which gives one error for each
    // setting. Callers that do not ask for a warning leave no record.
    if (warnWhenMissing && WarnedSettings().insert(std::string(setting)).second)
      Log::Error("[QxDefine] the setting " + std::string(setting) + " is not set; pay-server requests to it fail.");
    return {};
  }
  // Paths must not start with "/": both "h/base" and "h/base/" joined with "p" give "h/base/p".
  if (!host->ends_with('/')) host->push_back('/');
  return *host + std::string(path);
}

// Which host of a server set an endpoint uses.
enum class Host { None, Main, Reward, RewardIp, BackupUpload };
// A default cell means that the set has no such endpoint. The path is a view and owns nothing, so
// it must point to text that outlives the cell, such as the constants below.
struct Cell {
  Host host = Host::None;
  std::string_view path;
};
// Columns: urlType 5, 6, 7, 8, 9, 10.
using Row = std::array<Cell, 6>;

constexpr std::string_view kReward = "py3_dustmere_reward";
constexpr std::string_view kOutbound = "py3_dustmere_outboundData";
constexpr std::string_view kUpload = "prod/dustmere_upload";
constexpr std::string_view kDownload = "prod/dustmere_download";
constexpr std::string_view kLogin = "prod/dustmere_login";
constexpr std::string_view kHeartbeat = "prod/dustmere_heartbeat";
constexpr std::string_view kDelAccount = "prod/dustmere_del_account";

// Fills the columns of urlType 5, 6, 7 and 10 and leaves 8 and 9 as default cells, so rows built
// on it give an empty text for those two.
constexpr Row Same(Host host, std::string_view path) {
  return Row{Cell{host, path}, Cell{host, path}, Cell{host, path}, Cell{}, Cell{}, Cell{host, path}};
}

// Set 10 with Host::Reward gives "NV1_SERVER_SET_10_REWARD_URL". Host::None would give an empty
// name, but FromRow returns before asking for it.
std::string SetSetting(int set, Host host) {
  std::string name = "NV1_SERVER_SET_" + std::to_string(set);
  switch (host) {
    case Host::Main: return name + "_URL";
    case Host::Reward: return name + "_REWARD_URL";
    case Host::RewardIp: return name + "_REWARD_IP_URL";
    case Host::BackupUpload: return name + "_BACKUP_UPLOAD_URL";
    case Host::None: break;
  }
  return {};
}

std::string FromRow(const Row& row, QxDefine::URL_TYPE type) {
  const int set = static_cast<int>(type);
  // Has to come before the index is formed: urlType 4 would give -1, a huge size_t. urlType 7
  // reads row[2]; the backup values 11 and 12 have no column and end here.
  if (set < 5 || set > 10) return {};
  const Cell& cell = row[static_cast<size_t>(set - 5)];
  if (cell.host == Host::None) return {};
  // Asks for no warning, so an unset server-set host yields an empty text without a log line.
  return Endpoint(SetSetting(set, cell.host), cell.path);
}

}  // namespace

QX_HTTP_TYPE QxDefine::GetHttpType() {
  return isUseVireoWebRequest ? QX_HTTP_TYPE::VIREO_WEB_REQUEST : QX_HTTP_TYPE::HTTP_WEB_REQUEST;
}

std::string QxDefine::GetURLPay() { return Endpoint(PAY_SERVER_URL_SETTING, PAY_PATH, true); }
std::string QxDefine::GetURLPay_origin_IP() { return Endpoint(PAY_SERVER_FALLBACK_URL_SETTING, PAY_PATH, true); }

std::string QxDefine::GetURLDownload_OnlyForCNProxy() { return Endpoint("NV1_CN_PROXY_URL", kOutbound); }
std::string QxDefine::GetURLDownload_OnlyForHKProxy() { return Endpoint("NV1_HK_PROXY_URL", kOutbound); }
std::string QxDefine::GetURLDownload_spURL() { return Endpoint("NV1_DOWNLOAD_SP_URL", kDownload); }
std::string QxDefine::GetURLDownload_oldUrl() { return Endpoint("NV1_DOWNLOAD_OLD_URL", kDownload); }

std::string QxDefine::GetUserIdRealNameAuthUrl() {
  if (urlType != URL_TYPE::烬岭_cn正式_url) return {};
  return Endpoint("NV1_CN_DATA_URL", "prod/dustmere_real_name_auth");
}

std::string QxDefine::GetRewardServerUrl() { return FromRow(Same(Host::Reward, kReward), urlType); }
std::string QxDefine::GetRewardServerUrl_ip() { return FromRow(Same(Host::RewardIp, kReward), urlType); }
std::string QxDefine::GetURLUpload() { return FromRow(Same(Host::Main, kUpload), urlType); }
std::string QxDefine::GetURLUpload_backup() {
  Row row = Same(Host::BackupUpload, kOutbound);
  // Set 10 takes backup uploads on the normal upload path; the other filled columns keep
  // kOutbound.
  row[5] = Cell{Host::BackupUpload, kUpload};
  return FromRow(row, urlType);
}
std::string QxDefine::GetURLDownload() { return FromRow(Same(Host::Main, kDownload), urlType); }
std::string QxDefine::GetURLLogin() { return FromRow(Same(Host::Main, kLogin), urlType); }

namespace {
// urlType 5 and 10 send the heartbeat to the reward host and path, while 6 and 7 use the main host
// with kHeartbeat.
Row HeartbeatRow() {
  Row row = Same(Host::Main, kHeartbeat);
  row[0] = Cell{Host::Reward, kReward};
  row[5] = Cell{Host::Reward, kReward};
  return row;
}
}  // namespace

std::string QxDefine::GetURLHeartbeat() { return FromRow(HeartbeatRow(), urlType); }
std::string QxDefine::GetURLDelAccount() { return FromRow(Same(Host::Main, kDelAccount), urlType); }
// Differs from GetURLHeartbeat only for urlType 5 and 10, where it uses the main host in place of
// the reward host.
std::string QxDefine::GetURLHeartbeat_bak() { return FromRow(Same(Host::Main, kHeartbeat), urlType); }

std::string QxDefine::GetURLHeartbeat_bak_v2(int failedNum) {
  // Comparing with 0 also catches negative odd numbers, whose remainder is -1. With urlType 5,
  // failure 1 goes to set 10's main host and failure 2 back to set 5's reward host.
  if (failedNum % 2 != 0) return FromRow(Same(Host::Main, kHeartbeat), URL_TYPE::烬岭_cn正式_url);
  switch (urlType) {
    case URL_TYPE::烬岭_hk正式_url:
    case URL_TYPE::烬岭_hk正式_url_old_style:
    case URL_TYPE::烬岭_hk正式_url_old_style_2:
    case URL_TYPE::烬岭_cn正式_url: return FromRow(HeartbeatRow(), urlType);
    // Covers urlType 8 and 9 too, whose heartbeat cells are empty; borrowing set 5 gives them an
    // address to try.
    default: return FromRow(HeartbeatRow(), URL_TYPE::烬岭_hk正式_url);
  }
}

// After this, an unset pay setting is reported once more.
void QxDefine::ResetEndpointWarningsForTests() { WarnedSettings().clear(); }

}  // namespace nv1::game
