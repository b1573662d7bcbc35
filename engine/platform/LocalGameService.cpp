/*
 * Each request becomes an answer posted to the main-thread dispatcher, and its effect happens when
 * that answer runs, not at the call. For a report, the answer first goes through Record, which
 * reads the JSON log, appends the report and replaces the file, and then calls the completion. No
 * list is cached: Reports reads the file again on each call, and Leaderboards and Achievements
 * reduce its result to one best value per id. Sign-in state and options live in a shared State,
 * which pending answers hold weakly.
 */
#include "engine/platform/LocalGameService.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/AtomicFile.h"
#include "engine/core/FileDescriptor.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadDispatcher.h"
#include "engine/core/Time.h"

namespace nv1 {

namespace {

using Json = nlohmann::ordered_json;

}  // namespace

struct LocalGameService::State {
  std::filesystem::path folder;
  LocalGameServiceOptions options;
  bool authenticated = false;
};

LocalGameService::LocalGameService(std::filesystem::path folder, LocalGameServiceOptions options)
    : state_(std::make_shared<State>()) {
  state_->folder = std::move(folder);
  state_->options = std::move(options);
}

LocalGameService::~LocalGameService() = default;

bool LocalGameService::IsAuthenticated() const { return state_->authenticated; }
const std::string& LocalGameService::PlayerId() const { return state_->options.playerId; }
std::filesystem::path LocalGameService::LogPath() const { return state_->folder / LogFileName; }

// The due time is the current real time plus the option's delay: asked at 12.0 s with a delay of
// 1.5 s, the answer is due at 13.5 s. A delay of 0 still goes through the dispatcher.
void LocalGameService::Answer(std::function<void()> answer) {
  // The answer holds the service weakly: one that arrives after the service is gone is dropped.
  std::weak_ptr<State> alive = state_;
  MainThreadDispatcher::PostWhenDue(Time::realtimeSinceStartupAsDouble() + state_->options.answerDelaySeconds,
              [alive, answer = std::move(answer)] {
                if (alive.lock()) answer();
              });
}

// IsAuthenticated keeps its old value until the answer runs. The completion is called without a
// check, so it must hold a callable.
void LocalGameService::Authenticate(std::function<void(bool, std::string)> completed) {
  std::weak_ptr<State> weak = state_;
  Answer([weak, completed = std::move(completed)] {
    // This strong reference keeps the State alive through the completion, even if the callback
    // destroys the service.
    auto state = weak.lock();
    // Set before the completion runs, so a callback that asks IsAuthenticated sees the new result.
    state->authenticated = state->options.signInSucceeds;
    completed(state->authenticated, state->authenticated ? std::string() : "the local game service refused sign-in");
  });
}

void LocalGameService::ReportScore(int64_t score, const std::string& leaderboardId, std::function<void(bool)> completed) {
  // The player and the outcome are fixed here, at the call; only the writing waits for the answer.
  Report report{"score", PlayerId(), leaderboardId, double(score), state_->options.reportsSucceed};
  // Capturing this relies on the check in Answer: the lambda runs only while the State, owned by
  // the service, still exists.
  Answer([this, report, completed = std::move(completed)] {
    // Recorded before the completion, so a callback that reads Reports or Leaderboards finds this
    // report already in the log.
    Record(report);
    completed(report.succeeded);
  });
}

void LocalGameService::ReportProgress(const std::string& achievementId, double percentComplete,
                                      std::function<void(bool)> completed) {
  Report report{"achievement", PlayerId(), achievementId, percentComplete, state_->options.reportsSucceed};
  Answer([this, report, completed = std::move(completed)] {
    Record(report);
    completed(report.succeeded);
  });
}

namespace {

// An empty list means there is no log yet, while nullopt means a file is there but cannot be used.
// Record depends on the difference, because it moves the file aside only for nullopt.
std::optional<std::vector<LocalGameService::Report>> ReadLog(const std::filesystem::path& path) {
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) return std::vector<LocalGameService::Report>{};
  try {
    const FileBytes bytes = FileDescriptor::ReadFile(path.string());
    const std::string_view view = bytes.chars();
    const Json doc = Json::parse(view.begin(), view.end(), nullptr, /*allow_exceptions=*/false);
    // Text that does not parse gives a discarded value, which is not an object and so ends here
    // too. The contains check must come first, since operator[] on a const object needs the key to
    // exist.
    if (!doc.is_object() || !doc.contains("reports") || !doc["reports"].is_array()) return std::nullopt;
    std::vector<LocalGameService::Report> out;
    for (const Json& e : doc["reports"]) {
      if (!e.is_object()) continue;
      LocalGameService::Report r;
      // A missing key takes the default, but a key of the wrong type throws, and the catch below
      // then rejects the whole log rather than this one entry.
      r.kind = e.value("kind", "");
      r.playerId = e.value("playerId", "");
      r.id = e.value("id", "");
      r.value = e.value("value", 0.0);
      r.succeeded = e.value("outcome", "") == "reported";
      out.push_back(std::move(r));
    }
    return out;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

}  // namespace

// Rewrites the whole log for each report, so the cost grows with its length. Entries that ReadLog
// skipped are not carried over.
void LocalGameService::Record(Report report) {
  const std::filesystem::path path = LogPath();
  auto reports = ReadLog(path);
  if (!reports) {
    // Kept for a person to look at; the log starts again.
    std::error_code ec;
    std::filesystem::rename(path, path.string() + ".unreadable", ec);
    Log::Warning("[LocalGameService] the report log could not be read and was moved to " + path.string() +
                 ".unreadable");
    reports.emplace();
  }
  reports->push_back(std::move(report));
  Json list = Json::array();
  for (const Report& r : *reports) {
    Json entry{{"kind", r.kind}, {"playerId", r.playerId}, {"id", r.id}};
    // Scores are written as whole numbers, so 1200 appears as 1200 and not 1200.0; percentages
    // keep their fraction.
    if (r.kind == "score") {
      entry["value"] = static_cast<int64_t>(r.value);
    } else {
      entry["value"] = r.value;
    }
    entry["outcome"] = r.succeeded ? "reported" : "failed";
    list.push_back(std::move(entry));
  }
  const std::string text = Json{{"reports", std::move(list)}}.dump(1);
  // A failed write is only logged. The completion still gets the outcome chosen by the options.
  if (auto failure = AtomicFile::Replace(
          path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size())))
    Log::Error("[LocalGameService] the report log could not be written: " + failure->step + " " + failure->path);
}

std::vector<LocalGameService::Report> LocalGameService::Reports() const {
  return ReadLog(LogPath()).value_or(std::vector<Report>{});
}

std::vector<LocalGameService::LeaderboardEntry> LocalGameService::Leaderboards() const {
  std::vector<LeaderboardEntry> out;
  for (const Report& r : Reports()) {
    // The log may hold reports of other player ids from runs with other options, so each entry is
    // matched against the current player.
    if (r.kind != "score" || !r.succeeded || r.playerId != PlayerId()) continue;
    auto it = std::find_if(out.begin(), out.end(), [&](const LeaderboardEntry& e) { return e.leaderboardId == r.id; });
    if (it == out.end()) {
      out.push_back({r.id, static_cast<int64_t>(r.value)});
    } else {
      // Confirmed scores of 300, 500 and 400 on one board leave a single entry with 500, in the
      // place where the 300 put it.
      it->bestScore = std::max(it->bestScore, static_cast<int64_t>(r.value));
    }
  }
  return out;
}

std::vector<LocalGameService::AchievementEntry> LocalGameService::Achievements() const {
  std::vector<AchievementEntry> out;
  for (const Report& r : Reports()) {
    if (r.kind != "achievement" || !r.succeeded || r.playerId != PlayerId()) continue;
    auto it =
        std::find_if(out.begin(), out.end(), [&](const AchievementEntry& e) { return e.achievementId == r.id; });
    if (it == out.end()) {
      out.push_back({r.id, r.value});
    } else {
      // Progress never goes down: reports of 40, 100 and 60 give 100.
      it->percentComplete = std::max(it->percentComplete, r.value);
    }
  }
  return out;
}

}  // namespace nv1
