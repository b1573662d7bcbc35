// The one-way shape of the engine and of the game, read off the source tree: what each module of
// the engine and each layer of the game may include, and what of the engine the game may include
// (a module's public header or a header that names).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace nv1 {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = NV1_SOURCE_DIR;

struct Include {
  std::string file;  // relative to the repository
  std::string target;
};

std::vector<Include> IncludesBelow(const std::string& folder) {
  static const std::regex kLine(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])");
  std::vector<Include> out;
  for (const auto& entry : fs::recursive_directory_iterator(kRoot / folder)) {
    const std::string ext = entry.path().extension().string();
    if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
    std::ifstream in(entry.path());
    std::string line;
    std::smatch m;
    while (std::getline(in, line))
      if (std::regex_search(line, m, kLine)) out.push_back({fs::relative(entry.path(), kRoot).string(), m[1]});
  }
  return out;
}

std::string ModuleOf(const std::string& path) {
  // "engine/<module>/..." -> module; anything else -> "".
  if (!path.starts_with("engine/")) return {};
  const size_t slash = path.find('/', 7);
  return slash == std::string::npos ? std::string() : path.substr(7, slash - 7);
}

TEST(ModuleBoundariesTest, EachModuleIncludesOnlyTheModulesBelowIt) {
  // Bottom up; a module may include itself and what is listed before it.
  const std::vector<std::string> order{"core", "platform", "assets", "render", "anim", "ui", "audio"};
  // Modules that stand apart from others at their level.
  const std::map<std::string, std::set<std::string>> apart{{"audio", {"render", "anim", "ui"}},
                                                           {"ui", {"anim"}}};
  for (size_t i = 0; i < order.size(); ++i) {
    std::set<std::string> allowed(order.begin(), order.begin() + std::ptrdiff_t(i) + 1);
    if (apart.contains(order[i]))
      for (const std::string& m : apart.at(order[i])) allowed.erase(m);
    for (const Include& inc : IncludesBelow("engine/" + order[i])) {
      if (inc.target.starts_with("src/") || inc.target.starts_with("apps/"))
        ADD_FAILURE() << inc.file << " includes " << inc.target << ": the engine never includes the game";
      const std::string target = ModuleOf(inc.target);
      if (!target.empty() && !allowed.contains(target))
        ADD_FAILURE() << inc.file << " includes " << inc.target << ": engine/" << order[i] << " sits below engine/"
                      << target;
    }
  }
}

std::string LayerOf(const std::string& path) {
  // "src/<layer>/..." -> layer; anything else -> "".
  if (!path.starts_with("src/")) return {};
  const size_t slash = path.find('/', 4);
  return slash == std::string::npos ? std::string() : path.substr(4, slash - 4);
}

TEST(ModuleBoundariesTest, EachLayerOfTheGameIncludesOnlyTheLayersBelowIt) {
  // Bottom up; a layer may include itself and what is listed before it.
  const std::vector<std::string> order{"app", "data", "anim", "battle", "ui", "online", "battle_ui", "city", "startup"};
  // Layers that stand apart from others at their level: the two screens' folders.
  const std::map<std::string, std::set<std::string>> apart{{"city", {"battle_ui"}}};
  // The ties made on purpose, each one header reached from below: the heroes and enemies the
  // repository loads are characters; the data file holds the current language; the start-up
  // root's static members (MainController, QxMainController) are a facade every layer calls.
  struct Tie {
    std::string from;  // a file, or a layer followed by '/'
    std::string header;
  };
  const std::vector<Tie> ties{{"src/data/QxHero.h", "src/battle/QxChar.h"},
                              {"src/data/QxEnemy.h", "src/battle/QxChar.h"},
                              {"src/app/", "src/data/Nv1DataFile.h"},
                              {"src/", "src/startup/MainController.h"},
                              {"src/", "src/startup/QxMainController.h"}};
  const auto tied = [&](const Include& inc) {
    for (const Tie& tie : ties)
      if (inc.target == tie.header && (inc.file == tie.from || (tie.from.ends_with('/') && inc.file.starts_with(tie.from))))
        return true;
    return false;
  };
  std::set<std::string> layers;
  for (const auto& entry : fs::directory_iterator(kRoot / "src"))
    if (entry.is_directory()) layers.insert(entry.path().filename().string());
  EXPECT_EQ(layers, std::set<std::string>(order.begin(), order.end())) << "every folder of src/ is one layer of the order";
  for (size_t i = 0; i < order.size(); ++i) {
    std::set<std::string> allowed(order.begin(), order.begin() + std::ptrdiff_t(i) + 1);
    if (apart.contains(order[i]))
      for (const std::string& layer : apart.at(order[i])) allowed.erase(layer);
    for (const Include& inc : IncludesBelow("src/" + order[i])) {
      if (inc.target.starts_with("apps/") || inc.target.starts_with("tests/"))
        ADD_FAILURE() << inc.file << " includes " << inc.target << ": the game never includes its programs or tests";
      const std::string target = LayerOf(inc.target);
      if (!target.empty() && !allowed.contains(target) && !tied(inc))
        ADD_FAILURE() << inc.file << " includes " << inc.target << ": src/" << order[i] << " sits below src/" << target;
    }
  }
}

TEST(ModuleBoundariesTest, OnlyRenderPlatformAndAudioReachTheSystemLibraries) {
  const std::vector<std::string> system{"SDL", "openssl/", "curl/", "zlib.h", "fribidi", "ft2build.h"};
  for (const char* folder : {"engine/core", "engine/assets", "engine/anim", "engine/ui", "src"})
    for (const Include& inc : IncludesBelow(folder))
      for (const std::string& library : system)
        if (inc.target.starts_with(library))
          ADD_FAILURE() << inc.file << " includes <" << inc.target << ">: only engine/render, engine/platform and "
                        << "engine/audio talk to the system libraries";
}

TEST(ModuleBoundariesTest, TheGameIncludesOnlyWhatTheModulesPublish) {
  const std::map<std::string, std::string> publicHeader{
      {"core", "Core.h"}, {"platform", "Platform.h"}, {"assets", "Assets.h"}, {"render", "Render.h"},
      {"anim", "Anim.h"}, {"ui", "UI.h"},           {"audio", "Audio.h"}};
  std::set<std::string> published;
  for (const auto& [module, header] : publicHeader) {
    const std::string umbrella = "engine/" + module + "/" + header;
    ASSERT_TRUE(fs::exists(kRoot / umbrella)) << umbrella;
    published.insert(umbrella);
    std::ifstream in(kRoot / umbrella);
    std::string line;
    static const std::regex kLine(R"re(^#include "([^"]+)")re");
    std::smatch m;
    while (std::getline(in, line))
      if (std::regex_search(line, m, kLine)) {
        EXPECT_TRUE(fs::exists(kRoot / m[1].str())) << umbrella << " names " << m[1];
        published.insert(m[1]);
      }
  }
  for (const Include& inc : IncludesBelow("src"))
    if (inc.target.starts_with("engine/") && !published.contains(inc.target))
      ADD_FAILURE() << inc.file << " includes " << inc.target
                    << ", which its module keeps to itself (see engine/<module>/<Module>.h)";
}

}  // namespace
}  // namespace nv1
