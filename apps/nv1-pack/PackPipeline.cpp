/*
 * Builds a package in a hidden staging folder beside the output and swaps it in by renaming once
 * the steps have all succeeded. Run checks the content folder and the output path, clears what
 * killed runs left, reads the rules into a PackContext and hands that one context to each step in
 * turn. Staging and set-aside folders carry the process id in their names, which is how a later
 * run tells a dead run's folders from a living one's. Exceptions from the steps or the file system
 * end up as the result's error text.
 */
#include "apps/nv1-pack/PackPipeline.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <optional>

#include "apps/nv1-pack/AnimationCheckStep.h"
#include "apps/nv1-pack/CollectStep.h"
#include "apps/nv1-pack/ContentValidateStep.h"
#include "apps/nv1-pack/FontStep.h"
#include "apps/nv1-pack/GenerateStep.h"
#include "apps/nv1-pack/LegacySaveStep.h"
#include "apps/nv1-pack/ManifestStep.h"
#include "apps/nv1-pack/TableStep.h"
#include "apps/nv1-pack/ui/TemplateCheckStep.h"
#include "apps/nv1-pack/ui/UiImageCheckStep.h"
#include "apps/nv1-pack/ui/UiTemplateStep.h"
#include "apps/nv1-pack/anim/AnimGenerateStep.h"

namespace nv1::pack {

namespace {

namespace fs = std::filesystem;

// A missing path or an empty folder may be replaced, and so may a folder holding the marker file.
// A plain file or an unmarked folder with content is refused, so a mistyped output path cannot
// wipe other data.
bool IsReplaceable(const fs::path& out) {
  std::error_code ec;
  if (!fs::exists(out, ec)) return true;
  if (!fs::is_directory(out, ec)) return false;
  if (fs::is_regular_file(out / PackPipeline::kMarkerFile, ec)) return true;
  return fs::is_empty(out, ec);
}

// The process id a leftover's name ends in, when the name is ".<out>.<kind>.<pid>".
std::optional<pid_t> LeftoverPid(const std::string& name, const std::string& prefix) {
  // With prefix ".game.staging.", the name ".game.staging.4711" gives 4711, while
  // ".game.staging.47x" gives nothing. Nine digits at most keep the number within a 32-bit pid.
  if (!name.starts_with(prefix)) return std::nullopt;
  const std::string digits = name.substr(prefix.size());
  if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return std::nullopt;
  return static_cast<pid_t>(std::stol(digits));
}

// Signal 0 delivers nothing and just tests whether the process exists. Failing with EPERM means it
// exists under another user, so ESRCH alone counts as gone.
bool ProcessIsGone(pid_t pid) { return pid != ::getpid() && ::kill(pid, 0) != 0 && errno == ESRCH; }

}  // namespace

void PackPipeline::RemoveLeftovers(const fs::path& out) {
  std::error_code ec;
  const fs::path folder = out.parent_path();
  const std::string staging = "." + out.filename().string() + ".staging.";
  const std::string old = "." + out.filename().string() + ".old.";
  // Paths are gathered first and changed afterwards, because renaming or deleting entries while
  // the iterator walks the folder could make it skip or repeat some.
  std::vector<fs::path> stale;
  for (const auto& entry : fs::directory_iterator(folder, ec)) {
    const std::string name = entry.path().filename().string();
    for (const std::string& prefix : {staging, old})
      if (auto pid = LeftoverPid(name, prefix); pid && ProcessIsGone(*pid)) stale.push_back(entry.path());
  }
  for (const fs::path& path : stale) {
    // Once one old package is back in place the output exists, so further set-aside copies are
    // removed. A failed rename also falls through to removal.
    if (path.filename().string().starts_with(old) && !fs::exists(out, ec)) {
      fs::rename(path, out, ec);
      if (!ec) continue;
    }
    fs::remove_all(path, ec);
  }
}

// A check that opens the staged package needs its manifest on disk, so it belongs after
// ManifestStep.
std::vector<std::unique_ptr<PackStep>> PackPipeline::DefaultSteps() {
  std::vector<std::unique_ptr<PackStep>> steps;
  steps.push_back(std::make_unique<GenerateStep>());
  steps.push_back(std::make_unique<UiTemplateStep>());
  steps.push_back(std::make_unique<AnimGenerateStep>());
  steps.push_back(std::make_unique<CollectStep>());
  steps.push_back(std::make_unique<FontStep>());
  steps.push_back(std::make_unique<AnimRulesStep>());
  steps.push_back(std::make_unique<ContentValidateStep>());
  steps.push_back(std::make_unique<UiImageCheckStep>());
  steps.push_back(std::make_unique<TableStep>());
  steps.push_back(std::make_unique<LegacySaveStep>());
  steps.push_back(std::make_unique<ManifestStep>());
  steps.push_back(std::make_unique<AnimationCheckStep>());
  steps.push_back(std::make_unique<TemplateCheckStep>());
  return steps;
}

PackResult PackPipeline::Run(const PackOptions& options) { return Run(options, DefaultSteps()); }

PackResult PackPipeline::Run(const PackOptions& options, const std::vector<std::unique_ptr<PackStep>>& steps) {
  PackResult result;
  std::error_code ec;
  if (!fs::is_directory(options.content, ec)) {
    result.error = options.content.string() + ": content folder not found";
    return result;
  }
  // The path is made absolute so that it has a parent folder to search and stage in. A trailing
  // slash, as in "/build/pkg/", leaves an empty file name, and taking the parent gives
  // "/build/pkg".
  fs::path out = fs::absolute(options.out).lexically_normal();
  if (out.filename().empty()) out = out.parent_path();
  if (!IsReplaceable(out)) {
    result.error = out.string() + ": exists and is not a package folder; not replacing it";
    return result;
  }
  RemoveLeftovers(out);
  const std::string suffix = "." + std::to_string(::getpid());
  const fs::path staging = out.parent_path() / ("." + out.filename().string() + ".staging" + suffix);
  const fs::path old = out.parent_path() / ("." + out.filename().string() + ".old" + suffix);
  // RemoveLeftovers skips this process's own id, so a staging folder left by an earlier process
  // with the same id is cleared here.
  fs::remove_all(staging, ec);
  PackContext context(options, staging);
  try {
    fs::create_directories(staging);
    const fs::path rulesFile = options.content / "package.json";
    if (!fs::is_regular_file(rulesFile, ec)) throw PackError(rulesFile.string() + ": missing");
    context.rules() = PackRules::Parse(PackContext::ReadFile(rulesFile), "package.json");
    for (const auto& step : steps) step->Run(context);
    // The marker goes in before the swap, so the finished folder is recognised as replaceable by
    // the next run.
    PackContext::WriteFile(staging / kMarkerFile, "written by nv1-pack\n");
    // Between the two renames there is no package at the output path. A run killed there leaves
    // the old folder behind, and the next RemoveLeftovers moves it back.
    if (fs::exists(out, ec)) fs::rename(out, old);
    fs::rename(staging, out);
    fs::remove_all(old, ec);
  } catch (const std::exception& e) {
    fs::remove_all(staging, ec);
    result.error = e.what();
    return result;
  }
  result.ok = true;
  result.report = context.report();
  result.warnings = context.warnings();
  return result;
}

}  // namespace nv1::pack
