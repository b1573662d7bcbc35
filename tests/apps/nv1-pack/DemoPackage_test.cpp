// The game's own package, as the build makes it from content/: the repository fills from it in
// every language, each with its own words and the same game.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/assets/BuiltinResources.h"
#include "engine/assets/PackageManager.h"
#include "engine/assets/PackageSettings.h"
#include "support/PackageTables.h"
#include "support/TempDirectory.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Random.h"
#include "apps/nv1-pack/TableSources.h"
#include "src/data/Nv1DataCodec.h"
#include "src/data/Nv1DataFile.h"
#include "src/data/QxDataManager.h"
#include "src/data/QxHero.h"
#include "src/data/TalentPoint.h"

namespace nv1::pack {
namespace {

using game::Nv1DataCodec;
using game::Nv1DataFile;
using game::QxDataManager;

// Reads a table as it stands in the content folder, so expected counts and words follow the
// content when it is edited. Malformed JSON throws and fails the calling test.
nlohmann::ordered_json Source(const std::string& folder, const std::string& table) {
  return nlohmann::ordered_json::parse(
      testing::ReadText(std::filesystem::path(NV1_SOURCE_DIR) / "content/tables" / folder / (table + ".json")));
}

// Starts each test from reset managers and a package opened offline from the built folder. The
// order matters: initialise, ask for the version, load that version's manifest, install the table
// keys, and then read the tables.
class DemoPackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PackageManager::ResetForTests();
    BuiltinResources::ResetForTests();
    QxDataManager::ResetShareDataManager();
    // A fixed seed keeps random draws the same from run to run.
    nv1::Random::Seed(3);
    PackageManager::UsePackageFolder(NV1_DEMO_PACKAGE);
    AssetPackage& package = PackageManager::CreatePackage("DefaultPackage");
    Drain(*package.InitializeAsync(PackagePlayMode::Offline));
    // The operation is kept in a variable because its result, the version, is needed after it has
    // finished.
    auto version = package.RequestPackageVersionAsync();
    Drain(*version);
    Drain(*package.UpdatePackageManifestAsync(version->packageVersion()));
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
    // half-opened package; TearDown still runs.
    ASSERT_TRUE(package.IsValid()) << "the demo package did not come up";
    // The game reads its table keys from the package's settings, as here.
    game::testing::InstallTableKeysFromSettings();
    game::testing::ReadTablesFromDefaultPackage();
  }
  void TearDown() override {
    QxDataManager::ResetShareDataManager();
    Nv1DataFile::ResetForTests();
    Nv1DataCodec::ResetForTests();
    PackageManager::ResetForTests();
    BuiltinResources::ResetForTests();
    nv1::Random::Reset();
  }
  // Steps the package manager until the operation is done, at most 10000 times, which is about 167
  // seconds of simulated time. Reaching the limit is not reported here; SetUp's IsValid check
  // follows the last call.
  static void Drain(const AssetOperation& operation) {
    for (int i = 0; i < 10000 && !operation.IsDone(); ++i) PackageManager::Update(1.0f / 60.0f);
  }
};

TEST_F(DemoPackageTest, RepositoryLoadsEveryLanguageWithItsOwnTexts) {
  for (const std::string& language : TableSources::LanguageFolders()) {
    SCOPED_TRACE(language);
    // The language is chosen before the shared manager is reset and filled, so InitAllData runs on
    // a fresh manager with this language already set.
    Nv1DataFile::SetCurrentLanguage(language);
    QxDataManager::ResetShareDataManager();
    auto repository = QxDataManager::ShareDataManager();
    ASSERT_NO_THROW(repository->InitAllData());

    EXPECT_EQ(repository->streetDic.Count(), 8u);
    EXPECT_EQ(repository->GetArenaArray().size(), 2u);
    // Row counts are held to the EN tables whatever the language under test, which is what makes a
    // translation the same game: a row dropped from one language shows up as a differing count.
    EXPECT_EQ(repository->enemyDic.Count(), Source("EN", "enemy").size());
    EXPECT_EQ(repository->skillDic.Count(), Source("EN", "skill").size());
    EXPECT_EQ(repository->itemDic.Count(), Source("EN", "i").size());
    EXPECT_EQ(repository->achievementArray.size(), Source("EN", "ac").size());
    EXPECT_EQ(repository->iapArray.size(), Source("Common", "iap").size());
    ASSERT_NE(repository->GetSummonById(9), nullptr) << "the tamer's dog";
    // Every stage fights: its waves are all there.
    for (const auto& stage : Source("EN", "world"))
      ASSERT_FALSE(repository->GetStageById(stage["stageId"].get<int>())->totalEnemyGroup.empty()) << stage["stageId"];

    // The words are the language's own, read from its own folder.
    EXPECT_EQ(repository->GetStageById(101)->name, Source(language, "world")[0]["name"]);
    // The id must belong to the first row of the source table, since the name is compared with row
    // 0; reordering that table breaks this check.
    EXPECT_EQ(repository->GetItemById(311101)->name, Source(language, "i")[0]["name"]);
    auto tip = repository->GetTipsByIndex(0);
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->content, Source(language, "tips")[0]["content"]);
    EXPECT_NE(repository->GetArenaRewardItem(5, 1), nullptr) << "the first arena's first threshold pays an item";

    // The hero and talent tables read through the game's row readers.
    auto heroes = Nv1DataFile::LoadInfoList<game::QxHero>("role");
    ASSERT_TRUE(heroes.has_value());
    ASSERT_EQ(heroes->size(), 8u);
    // Character ids do not follow list positions: the second hero has id 3. The talent table's
    // name is therefore built from charId, giving "t3" for that hero, and its row count is
    // compared with the Common source.
    EXPECT_EQ((*heroes)[0]->charId, 1);
    EXPECT_EQ((*heroes)[1]->charId, 3);
    EXPECT_EQ((*heroes)[0]->name, Source(language, "role")[0]["name"]);
    for (const auto& hero : *heroes) {
      auto talents = Nv1DataFile::LoadInfoList<game::TalentPoint>("t" + std::to_string(hero->charId));
      ASSERT_TRUE(talents.has_value()) << hero->charId;
      EXPECT_EQ(talents->size(), Source("Common", "t" + std::to_string(hero->charId)).size());
    }
  }
}

}  // namespace
}  // namespace nv1::pack
