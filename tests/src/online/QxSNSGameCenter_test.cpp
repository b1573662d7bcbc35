// The game service's reports: the pending-report file and its merge, the queue that reports one
// task at a time once signed in, and the local game service that stands for the platform's.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/platform/LocalGameService.h"
#include "src/online/Nv1LocalGameServicePlatform.h"
#include "src/online/QxSNSGameCenter.h"
#include "src/online/QxSNSGameCenterData.h"
#include "src/online/QxSNSInfoManager.h"
#include "support/EngineFixture.h"
#include "support/TempDirectory.h"

namespace nv1::game {
namespace {

namespace fs = std::filesystem;

using testing::ReadText;

// Gives each test its own temporary directory as the persistent data path, so the pending-report
// file of one test cannot reach another. QxSNSGameCenter is reset both before and after, because
// its platform, queue and flags are static and outlive the fixture object.
class GameServiceTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    QxSNSGameCenter::ResetForTests();
    Application::SetPersistentDataPath(data_.path().string());
  }
  void TearDown() override {
    QxSNSGameCenter::ResetForTests();
    // The temporary folder is removed with the fixture object, after TearDown, so the path into it
    // is dropped first.
    Application::SetPersistentDataPath("");
    EngineFixture::TearDown();
  }
  fs::path FilePath() const { return data_ / QxSNSGameCenterData::SaveFileName; }
  // Parses the file afresh on each call, so a check sees what is on disk and not a copy in memory.
  // If the text does not parse, the EXPECT records the failure and the caller gets empty data
  // instead of an access to an empty optional.
  QxSNSGameCenterData Stored() const {
    auto data = QxSNSGameCenterData::FromJson(ReadText(FilePath()));
    EXPECT_TRUE(data.has_value());
    return data.value_or(QxSNSGameCenterData{});
  }

  testing::TempDirectory data_;
};

// ---- the file and its merge ----------------------------------------------------------------

TEST_F(GameServiceTest, TheMergeKeepsTheHighestUnconfirmedValuePerPlayerAndBoard) {
  struct Case {
    const char* what;
    QxSNSLeaderboardInfo submitted;
    int64_t reported;  // the score to report
  };
  // The rows run in order against one file, so each expects what the earlier ones left: 30 is
  // stored, 20 gets 30 back, 45 replaces it, and the last two rows add entries of their own.
  // Moving a row changes the expected values.
  const std::vector<Case> cases{
      {"a first score is stored", {"p1", "arena", 30}, 30},
      {"a lower one reports the stored higher", {"p1", "arena", 20}, 30},
      {"an equal one reports the stored one", {"p1", "arena", 30}, 30},
      {"a higher one replaces it", {"p1", "arena", 45}, 45},
      {"another player's is its own entry", {"p2", "arena", 5}, 5},
      {"another board is its own entry", {"p1", "gang", 7}, 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QxSNSInfoManager::AddLeaderboardInfo(c.submitted).score, c.reported) << c.what;
  const QxSNSGameCenterData stored = Stored();
  // Six submissions leave three entries, in the order in which their player and board pairs first
  // appeared: p1/arena, p2/arena, p1/gang. The 45 took over the slot of the 30, which is why index
  // 0 holds it.
  ASSERT_EQ(stored.mLeaderboard.size(), 3u);
  EXPECT_EQ(stored.mLeaderboard[0].score, 45);
  EXPECT_EQ(stored.mLeaderboard[1].playerID, "p2");
  EXPECT_EQ(stored.mLeaderboard[2].lbTitleId, "gang");

  // Without its ids an entry is returned as it is and the file is not touched.
  const std::string before = ReadText(FilePath());
  EXPECT_EQ(QxSNSInfoManager::AddLeaderboardInfo({"", "arena", 99}).score, 99);
  EXPECT_EQ(ReadText(FilePath()), before);

  // Removal needs the same score; an achievement is removed within 0.01 percent.
  QxSNSInfoManager::DeleteLeaderboardInfo({"p1", "arena", 30});
  // The stored score is 45 by now. A confirmation of the older 30 must not remove a higher value
  // that is still unconfirmed, so the count stays at 3 until the delete with 45.
  EXPECT_EQ(Stored().mLeaderboard.size(), 3u);
  QxSNSInfoManager::DeleteLeaderboardInfo({"p1", "arena", 45});
  EXPECT_EQ(Stored().mLeaderboard.size(), 2u);
  // 99.995 and 100 differ by 0.005, which is inside the tolerance, so the percentage need not come
  // back as exactly the same double.
  QxSNSInfoManager::AddAchievementInfo({"p1", "title.a", 99.995});
  QxSNSInfoManager::DeleteAchievementInfo({"p1", "title.a", 100});
  EXPECT_TRUE(Stored().mAchievement.empty());
}

TEST_F(GameServiceTest, MalformedEntriesOfTheFileAreDroppedWithoutCrashingTheMerge) {
  // Of the seven leaderboard elements just p9's is usable: the others are null, a bare number, an
  // entry without board and score, a score given as text, and two numbers beyond the range of
  // int64_t (the second is 2^64 - 1). Of the three achievements the last is the good one.
  data_.Write(QxSNSGameCenterData::SaveFileName,
              R"({"mLeaderboard":[null, 3, {"playerID":"p1"}, {"playerID":"p1","lbTitleId":"arena","score":"x"},)"
              R"( {"playerID":"p1","lbTitleId":"arena","score":1e300}, {"playerID":"p1","lbTitleId":"arena","score":18446744073709551615},)"
              R"( {"playerID":"p9","lbTitleId":"arena","score":12}],)"
              R"( "mAchievement":[null, {"achTitleId":"t"}, {"playerID":"p1","achTitleId":"t","percentComplete":50}]})");
  // The bad entries name the same player and board as this submission. Had one been read as a
  // score, for example 1e300 clamped to the largest integer, the merge would have answered with it
  // instead of 8.
  EXPECT_EQ(QxSNSInfoManager::AddLeaderboardInfo({"p1", "arena", 8}).score, 8);
  const QxSNSGameCenterData stored = Stored();
  ASSERT_EQ(stored.mLeaderboard.size(), 2u) << "the other player's good entry stays, the new one is added";
  EXPECT_EQ(stored.mLeaderboard[0].playerID, "p9");
  EXPECT_EQ(stored.mLeaderboard[1].score, 8);
  ASSERT_EQ(stored.mAchievement.size(), 1u);
  EXPECT_EQ(stored.mAchievement[0].percentComplete, 50);
  // A missing list reads as empty; null reads as empty data.
  EXPECT_TRUE(QxSNSGameCenterData::FromJson(R"({"mAchievement":[]})")->mLeaderboard.empty());
  EXPECT_TRUE(QxSNSGameCenterData::FromJson("null").has_value());
  // A root of another kind gives no value at all, which lets a caller tell a wrong file from an
  // empty one.
  EXPECT_FALSE(QxSNSGameCenterData::FromJson("[1]").has_value());
}

TEST_F(GameServiceTest, AnUnreadableFileIsKeptAsideAndNeverSavedOver) {
  // The text begins with a complete object holding a score of 90 and goes on with stray
  // characters, so the parser has to reject what follows the object. Nothing is salvaged from it:
  // the merge below answers 20, not 90.
  const std::string damaged = R"({"mLeaderboard":[{"playerID":"p1","lbTitleId":"arena","score":90}]   garbage)";
  data_.Write(QxSNSGameCenterData::SaveFileName, damaged);
  EXPECT_EQ(QxSNSInfoManager::AddLeaderboardInfo({"p1", "arena", 20}).score, 20);
  EXPECT_EQ(ReadText(FilePath().string() + ".unreadable"), damaged) << "the damaged file is kept as it was";
  ASSERT_EQ(Stored().mLeaderboard.size(), 1u);

  // A second damaged file goes beside the first, not over it.
  data_.Write(QxSNSGameCenterData::SaveFileName, "{");
  QxSNSInfoManager::AddLeaderboardInfo({"p1", "arena", 25});
  EXPECT_EQ(ReadText(FilePath().string() + ".unreadable"), damaged);
  EXPECT_EQ(ReadText(FilePath().string() + ".unreadable.1"), "{");
}

TEST_F(GameServiceTest, AFileThatCouldNeitherBeReadNorMovedAsideIsNotReplaced) {
  // A folder in the file's place can be neither parsed nor renamed over the taken aside names.
  fs::create_directories(FilePath());
  // Takes .unreadable for n = 0 and .unreadable.1 to .unreadable.999 for the rest, so the search
  // for a free name runs out. If that search ever tries more names, this loop has to grow with it,
  // or the folder would be moved aside after all.
  for (int n = 0; n < 1000; ++n)
    data_.Write(QxSNSGameCenterData::SaveFileName + std::string(".unreadable") + (n ? "." + std::to_string(n) : ""), "x");
  QxSNSInfoManager::AddLeaderboardInfo({"p1", "arena", 20});
  EXPECT_TRUE(fs::is_directory(FilePath())) << "what is there stays";
  // A direct save reports the refusal through its result, so a caller can tell that nothing was
  // written.
  EXPECT_FALSE(QxSNSGameCenterData::SaveGameCenterData({}));
}

// ---- the queue, on a scripted platform -----------------------------------------------------

class ScriptedPlatform final : public IQxSNSPlatform {
 public:
  bool IsLocalUserAuthenticated() const override { return authenticated; }
  std::string LocalUserId() const override { return "player-1"; }
  // Keeps the callback without calling it, so the test decides when and how the sign-in ends. A
  // further call before SignIn replaces the callback kept here.
  void Authenticate(std::function<void(bool, std::string)> completed) override { signIn = std::move(completed); }
  // Notes the report as text and keeps its callback for Answer. The list of reports is never
  // trimmed and so is the history of what was sent, while pending holds just the reports still
  // open.
  void ReportScore(int64_t score, const std::string& board, std::function<void(bool)> completed) override {
    reports.push_back(board + "=" + std::to_string(score));
    pending.push_back(std::move(completed));
  }
  void ReportProgress(const std::string& id, double percent, std::function<void(bool)> completed) override {
    // The cast cuts off the fraction, so 40.7 would be noted as 40.
    reports.push_back(id + "=" + std::to_string(int(percent)));
    pending.push_back(std::move(completed));
  }
  void ShowLeaderboardUI() override { ++leaderboardScreens; }
  // Plays a platform whose screen cannot open, to test what the caller does with an exception.
  void ShowAchievementsUI() override { throw std::runtime_error("no screen"); }

  // Ends the sign-in begun by Authenticate, which must have been called before. The flag is set
  // first because the callback may ask for it at once, and the callback is moved out so that a new
  // sign-in started from inside it can store its own.
  void SignIn(bool success) {
    authenticated = success;
    auto done = std::move(signIn);
    done(success, success ? "" : "refused");
  }
  // Settles the oldest open report; there must be one. The callback leaves the list before it
  // runs, because a finished report makes the queue send its next task, and that pushes onto
  // pending from inside the call.
  void Answer(bool success) {
    auto done = std::move(pending.front());
    pending.erase(pending.begin());
    done(success);
  }

  bool authenticated = false;
  std::function<void(bool, std::string)> signIn;
  std::vector<std::string> reports;
  std::vector<std::function<void(bool)>> pending;
  int leaderboardScreens = 0;
};

TEST_F(GameServiceTest, AFailedReportKeepsItsValueSoALowerLaterScoreReportsItAgain) {
  auto platform = std::make_shared<ScriptedPlatform>();
  // The player counts as signed in from the start, so the first score goes out inside SubmitScore
  // and SignIn is not needed.
  platform->authenticated = true;
  QxSNSGameCenter::SetPlatform(platform);
  QxSNSGameCenter::Login();

  QxSNSGameCenter::SubmitScore(30, "com.qxgames.nv.arena");
  QxSNSGameCenter::SubmitScore(20, "com.qxgames.nv.arena");
  ASSERT_EQ(platform->reports, std::vector<std::string>{"com.qxgames.nv.arena=30"}) << "one report at a time";
  // The failure frees the queue, which sends the second task before Answer returns. Its 20 gives
  // way to the 30 that is still in the file.
  platform->Answer(false);
  ASSERT_EQ(platform->reports.back(), "com.qxgames.nv.arena=30") << "the stored 30 is reported for the 20";
  ASSERT_EQ(Stored().mLeaderboard.size(), 1u) << "the failed value stays in the file";
  platform->Answer(true);
  EXPECT_TRUE(Stored().mLeaderboard.empty()) << "the confirmed value leaves the file";

  // With no stored 30 left to outrank it, the same 20 now goes out as itself. The file remembers
  // unconfirmed values, not the player's best score.
  QxSNSGameCenter::SubmitScore(20, "com.qxgames.nv.arena");
  EXPECT_EQ(platform->reports.back(), "com.qxgames.nv.arena=20");
  platform->Answer(true);
  EXPECT_FALSE(QxSNSGameCenter::isProcessingTask());
}

TEST_F(GameServiceTest, SubmissionsWaitForASignInThatFailedUntilALaterOneSucceeds) {
  auto platform = std::make_shared<ScriptedPlatform>();
  QxSNSGameCenter::SetPlatform(platform);
  QxSNSGameCenter::Login();
  QxSNSGameCenter::SubmitAchievement("title.first");
  platform->SignIn(false);
  EXPECT_TRUE(platform->reports.empty());
  EXPECT_EQ(QxSNSGameCenter::taskQueue().size(), 1u);

  QxSNSGameCenter::SubmitScore(12, "com.qxgames.nv.gang");  // starts a new sign-in
  // The refused sign-in must not leave the queue believing that one is still under way, or this
  // submission would start none and both tasks would go on waiting.
  ASSERT_TRUE(platform->signIn);
  platform->SignIn(true);
  // The achievement was submitted without a percentage and goes out as 100.
  ASSERT_EQ(platform->reports, std::vector<std::string>{"title.first=100"}) << "in order, one at a time";
  platform->Answer(true);
  EXPECT_EQ(platform->reports.back(), "com.qxgames.nv.gang=12");
  platform->Answer(true);
  EXPECT_TRUE(QxSNSGameCenter::taskQueue().empty());
  EXPECT_TRUE(Stored().mLeaderboard.empty());
  EXPECT_TRUE(Stored().mAchievement.empty());
}

TEST_F(GameServiceTest, AnAnswerAfterShutdownChangesNeitherTheFileNorTheFlags) {
  auto platform = std::make_shared<ScriptedPlatform>();
  platform->authenticated = true;
  QxSNSGameCenter::SetPlatform(platform);
  QxSNSGameCenter::Login();
  QxSNSGameCenter::SubmitScore(30, "com.qxgames.nv.arena");
  const std::string before = ReadText(FilePath());
  QxSNSGameCenter::Shutdown();
  // The test still holds the platform, so the old callback can be called after Shutdown. A success
  // would normally remove the 30 from the file; here it has to be ignored, and the score stays
  // there unconfirmed.
  platform->Answer(true);
  EXPECT_EQ(ReadText(FilePath()), before);
  EXPECT_FALSE(QxSNSGameCenter::isProcessingTask());
  EXPECT_FALSE(QxSNSGameCenter::isLogin());
}

TEST_F(GameServiceTest, DashboardsOpenOnlyWhenSignedInAndAFailingScreenIsLogged) {
  auto platform = std::make_shared<ScriptedPlatform>();
  QxSNSGameCenter::SetPlatform(platform);
  LogCapture log;
  QxSNSGameCenter::LaunchDashboard();
  EXPECT_EQ(platform->leaderboardScreens, 0);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "[QxSNSGameCenter] 平台玩家尚未认证，暂不能打开排行榜。"));
  EXPECT_TRUE(platform->signIn) << "a sign-in was started";
  platform->SignIn(true);
  QxSNSGameCenter::LaunchDashboard();
  // A count of 1 shows that the request refused earlier was dropped, not replayed once the sign-in
  // succeeded.
  EXPECT_EQ(platform->leaderboardScreens, 1);
  // The exception from the platform ends inside this call and its text closes the log line; if it
  // escaped, the test would fail here.
  QxSNSGameCenter::LoadAchievements();
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[QxSNSGameCenter] 无法打开成就：no screen"));
}

// ---- the local game service ----------------------------------------------------------------

TEST_F(GameServiceTest, TheLocalServiceAnswersOnLaterFramesAndLogsEachReportWithItsOutcome) {
  LocalGameServiceOptions options;
  options.answerDelaySeconds = 0.5;
  auto platform = std::make_shared<Nv1LocalGameServicePlatform>(data_.path().string(), options);
  QxSNSGameCenter::SetPlatform(platform);
  QxSNSGameCenter::Login();
  EXPECT_TRUE(QxSNSGameCenter::isAuthenticating()) << "the answer never comes inside the call";
  // At 60 frames a second these 20 frames are 0.33 s, short of the 0.5 s delay; the next 20 bring
  // the total to 0.67 s.
  StepFrames(20);
  EXPECT_TRUE(QxSNSGameCenter::isAuthenticating()) << "not before its delay";
  StepFrames(20);
  ASSERT_TRUE(QxSNSGameCenter::IsLogin());
  EXPECT_EQ(QxSNSGameCenter::GetCurrentPlayerID(), "local-player");

  QxSNSGameCenter::SubmitScore(7, "com.qxgames.nv.arena");
  QxSNSGameCenter::SubmitAchievement("title.first", 40);
  // The reports go out one after the other and each waits its own 0.5 s, about 60 frames together;
  // 80 leave a margin.
  StepFrames(80);
  const auto reports = platform->service().Reports();
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0].kind, "score");
  EXPECT_EQ(reports[0].id, "com.qxgames.nv.arena");
  EXPECT_EQ(reports[0].value, 7);
  EXPECT_TRUE(reports[0].succeeded);
  EXPECT_EQ(reports[1].kind, "achievement");
  EXPECT_TRUE(Stored().mLeaderboard.empty()) << "confirmed reports leave the pending file";
  ASSERT_EQ(platform->service().Leaderboards().size(), 1u);
  EXPECT_EQ(platform->service().Leaderboards()[0].bestScore, 7);
}

TEST_F(GameServiceTest, TheLocalServiceCanRefuseSignInAndReports) {
  LocalGameServiceOptions options;
  options.signInSucceeds = false;
  auto refusing = std::make_shared<Nv1LocalGameServicePlatform>(data_.path().string(), options);
  QxSNSGameCenter::SetPlatform(refusing);
  // Login is not called here: submitting a score starts the sign-in by itself.
  QxSNSGameCenter::SubmitScore(9, "com.qxgames.nv.arena");
  StepFrames(2);
  EXPECT_FALSE(QxSNSGameCenter::IsLogin());
  EXPECT_EQ(QxSNSGameCenter::taskQueue().size(), 1u) << "the score waits for a sign-in";

  // Clears the waiting score along with the flags, so the second half begins with an empty queue
  // and its platform gets exactly one report.
  QxSNSGameCenter::ResetForTests();
  options.signInSucceeds = true;
  options.reportsSucceed = false;
  auto failing = std::make_shared<Nv1LocalGameServicePlatform>(data_.path().string(), options);
  QxSNSGameCenter::SetPlatform(failing);
  QxSNSGameCenter::SubmitScore(9, "com.qxgames.nv.arena");
  StepFrames(4);
  ASSERT_EQ(failing->service().Reports().size(), 1u);
  EXPECT_FALSE(failing->service().Reports()[0].succeeded);
  EXPECT_TRUE(failing->service().Leaderboards().empty()) << "a failed report reaches no dashboard";
  ASSERT_EQ(Stored().mLeaderboard.size(), 1u) << "and its value waits in the pending file";
  EXPECT_EQ(Stored().mLeaderboard[0].score, 9);
}

TEST_F(GameServiceTest, ALocalServiceGoneBeforeItsAnswerDropsIt) {
  bool answered = false;
  {
    // The service lives just inside this block and is destroyed before any frame runs, while its
    // answer is still due.
    LocalGameService service(data_.path(), {});
    service.ReportScore(5, "board", [&](bool) { answered = true; });
  }
  StepFrames(3);
  EXPECT_FALSE(answered);
  // An unanswered report leaves no trace in the log file either, since a report is logged with its
  // outcome.
  EXPECT_FALSE(fs::exists(data_ / LocalGameService::LogFileName));
}

}  // namespace
}  // namespace nv1::game
