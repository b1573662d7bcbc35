// Where pay-server requests go: the pay endpoints from their settings whatever the server set,
// the server sets' endpoints by urlType, the heartbeat's backup choice, and the transport switch.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/Log.h"
#include "src/app/QxDefine.h"

namespace nv1::game {
namespace {

using URL_TYPE = QxDefine::URL_TYPE;

// Gives each test a freshly reset QxDefine and a known set of environment variables, from which
// the endpoint getters build their addresses. The variables belong to the whole process, so
// TearDown removes them again.
class QxDefineEndpointsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QxDefine::ResetForTests();
    // The last argument, 1, overwrites a value already in the environment, so the machine's own
    // settings cannot alter the results.
    for (const auto& [name, value] : kSettings) setenv(name, value, 1);
  }
  void TearDown() override {
    for (const auto& [name, value] : kSettings) unsetenv(name);
    unsetenv("NV1_PAY_SERVER_URL");
    QxDefine::ResetForTests();
  }
  // The gaps matter too: set 7 has no host and must yield an empty address, and set 6 has only its
  // main one. The two pay hosts differ in their trailing slash, yet the expected addresses have a
  // single slash before the path in both cases.
  static constexpr std::pair<const char*, const char*> kSettings[] = {
      {"NV1_PAY_SERVER_URL", "http://pay.test:1"},
      {"NV1_PAY_SERVER_FALLBACK_URL", "http://10.0.0.1:2/base/"},
      {"NV1_SERVER_SET_5_URL", "https://hk.test/"},
      {"NV1_SERVER_SET_5_REWARD_URL", "https://reward.hk.test/"},
      {"NV1_SERVER_SET_5_REWARD_IP_URL", "http://10.5.0.1/"},
      {"NV1_SERVER_SET_5_BACKUP_UPLOAD_URL", "https://origin.hk.test/"},
      {"NV1_SERVER_SET_6_URL", "https://hk6.test/"},
      {"NV1_SERVER_SET_10_URL", "https://cn.test/"},
      {"NV1_SERVER_SET_10_REWARD_URL", "https://reward.cn.test/"},
      {"NV1_SERVER_SET_10_BACKUP_UPLOAD_URL", "https://backup.cn.test/"},
      {"NV1_CN_DATA_URL", "https://data.cn.test/"},
  };
};

TEST_F(QxDefineEndpointsTest, ThePayEndpointsComeFromTheirSettingsWhateverTheServerSet) {
  for (int type : {0, 5, 10, 12}) {
    QxDefine::urlType = static_cast<URL_TYPE>(type);
    EXPECT_EQ(QxDefine::GetURLPay(), "http://pay.test:1/py3_nv1_vireo_check_iap");
    EXPECT_EQ(QxDefine::GetURLPay_origin_IP(), "http://10.0.0.1:2/base/py3_nv1_vireo_check_iap");
  }
  // Web request is the transport after a reset, and the switch alone changes it.
  EXPECT_EQ(QxDefine::GetHttpType(), QX_HTTP_TYPE::HTTP_WEB_REQUEST);
  QxDefine::isUseVireoWebRequest = true;
  EXPECT_EQ(QxDefine::GetHttpType(), QX_HTTP_TYPE::VIREO_WEB_REQUEST);
}

TEST_F(QxDefineEndpointsTest, AMissingPaySettingGivesNoEndpointAndIsReportedOnceByName) {
  // Removed after SetUp has set it, so that the other settings stay in place.
  unsetenv("NV1_PAY_SERVER_URL");
  LogCapture capture;
  EXPECT_EQ(QxDefine::GetURLPay(), "");
  EXPECT_EQ(QxDefine::GetURLPay(), "");
  // Two calls leave one error, so an endpoint asked for repeatedly does not flood the log.
  ASSERT_EQ(capture.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(capture.Contains(LogLevel::Error, "NV1_PAY_SERVER_URL"));
}

TEST_F(QxDefineEndpointsTest, TheServerSetsEndpointsFollowUrlType) {
  struct Case {
    int urlType;
    // Held as a function pointer and not as a result, because the getter must run after the loop
    // has set urlType.
    std::string (*getter)();
    const char* endpoint;
  };
  // For set 5 the normal heartbeat goes to the reward host and GetURLHeartbeat_bak to the main
  // host, while set 6 uses its main host for the normal one. The backup upload path also depends
  // on the set: py3_dustmere_outboundData for 5, prod/dustmere_upload for 10.
  const Case cases[] = {
      {0, QxDefine::GetRewardServerUrl, ""},
      {0, QxDefine::GetURLUpload, ""},
      {0, QxDefine::GetURLHeartbeat, ""},
      {0, QxDefine::GetURLHeartbeat_bak, ""},
      {0, QxDefine::GetUserIdRealNameAuthUrl, ""},
      {5, QxDefine::GetRewardServerUrl, "https://reward.hk.test/py3_dustmere_reward"},
      {5, QxDefine::GetRewardServerUrl_ip, "http://10.5.0.1/py3_dustmere_reward"},
      {5, QxDefine::GetURLUpload, "https://hk.test/prod/dustmere_upload"},
      {5, QxDefine::GetURLUpload_backup, "https://origin.hk.test/py3_dustmere_outboundData"},
      {5, QxDefine::GetURLDownload, "https://hk.test/prod/dustmere_download"},
      {5, QxDefine::GetURLLogin, "https://hk.test/prod/dustmere_login"},
      {5, QxDefine::GetURLHeartbeat, "https://reward.hk.test/py3_dustmere_reward"},
      {5, QxDefine::GetURLDelAccount, "https://hk.test/prod/dustmere_del_account"},
      {5, QxDefine::GetURLHeartbeat_bak, "https://hk.test/prod/dustmere_heartbeat"},
      {5, QxDefine::GetUserIdRealNameAuthUrl, ""},
      {6, QxDefine::GetURLHeartbeat, "https://hk6.test/prod/dustmere_heartbeat"},
      {8, QxDefine::GetURLUpload, ""},
      {9, QxDefine::GetURLHeartbeat_bak, ""},
      {10, QxDefine::GetURLUpload_backup, "https://backup.cn.test/prod/dustmere_upload"},
      {10, QxDefine::GetURLHeartbeat, "https://reward.cn.test/py3_dustmere_reward"},
      {10, QxDefine::GetUserIdRealNameAuthUrl, "https://data.cn.test/prod/dustmere_real_name_auth"},
      {11, QxDefine::GetURLUpload, ""},
      {7, QxDefine::GetURLUpload, ""},  // a set whose host is not configured
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.urlType) + " " + c.endpoint);
    QxDefine::urlType = static_cast<URL_TYPE>(c.urlType);
    EXPECT_EQ(c.getter(), c.endpoint);
  }
}

TEST_F(QxDefineEndpointsTest, TheHeartbeatBackupAlternatesBetweenTheMainlandAndTheServerSet) {
  for (int type : {0, 5, 6, 10, 12}) {
    SCOPED_TRACE(type);
    QxDefine::urlType = static_cast<URL_TYPE>(type);
    // With 3 the answer is the heartbeat address on the host of set 10 for each of these types,
    // even for 0, whose own heartbeat getters return nothing.
    EXPECT_EQ(QxDefine::GetURLHeartbeat_bak_v2(3), "https://cn.test/prod/dustmere_heartbeat");
  }
  QxDefine::urlType = URL_TYPE::弃用_默认url;
  // With 2 the choice follows the server set, and this type gets the reward address of set 5.
  EXPECT_EQ(QxDefine::GetURLHeartbeat_bak_v2(2), "https://reward.hk.test/py3_dustmere_reward");
  QxDefine::urlType = URL_TYPE::烬岭_hk正式_url_old_style;
  // Zero falls on the same side as 2.
  EXPECT_EQ(QxDefine::GetURLHeartbeat_bak_v2(0), "https://hk6.test/prod/dustmere_heartbeat");
}

}  // namespace
}  // namespace nv1::game
