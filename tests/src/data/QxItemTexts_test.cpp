// Item effect texts in the current language, from the fixture package's text tables.
#include <gtest/gtest.h>

#include "src/app/QxGameLocaleString.h"
#include "src/data/QxItem.h"
#include "src/data/RepositoryFixturePackage.h"

namespace nv1::game {
namespace {

// Checks the sentence an item shows for its special effect, using real text tables in two
// languages. The base fixture brings up the package first, then the loaded strings are reset so
// that each test reads them afresh; teardown runs in the opposite order.
class QxItemTextsTest : public testing::RepositoryFixturePackageTest {
 protected:
  void SetUp() override {
    RepositoryFixturePackageTest::SetUp();
    QxGameLocaleString::ResetForTests();
  }
  void TearDown() override {
    QxGameLocaleString::ResetForTests();
    RepositoryFixturePackageTest::TearDown();
  }
  // The cast lets a test pass numbers such as -1 and 5, which have no effect text and must give an
  // empty string.
  static std::string Details(int32_t itemBuffer, int32_t itemBufferValue) {
    QxItem item;
    item.itemBuffer = static_cast<ITEM_BUFFER>(itemBuffer);
    item.itemBufferValue = itemBufferValue;
    return item.GetIdentifyDetails();
  }
};

TEST_F(QxItemTextsTest, AnEffectIsDescribedWithItsValueAndPercentSigns) {
  struct Case { const char* language; int32_t itemBuffer; int32_t value; const char* text; };
  // The value fills each number slot, twice for effect 2. A negative value keeps its sign behind
  // the text's own plus, giving "+-7".
  const Case cases[] = {
      {"EN", 0, 2, "Restores 2% of max HP every second."},
      {"EN", 1, 15, "Defence +15 against normal attacks."},
      {"EN", 2, 15, "Skill cooldowns 15% shorter (15%)."},
      // The revival text has no number: it is shown as it stands, "%%" and "%d" included.
      {"EN", 3, 1, "Gets back up once, %d%% sure."},
      {"EN", 4, -7, "Attack +-7."},
      {"EN", -1, 5, ""},
      {"EN", 5, 5, ""},
      {"FR", 0, 3, "Rend 3% des PV max par seconde."},
      {"FR", 1, 15, ""},
      {"FR", 4, 7, "Attack +7."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.language << " effect " << c.itemBuffer);
    // The strings are not reset between cases, so a language switch must show in the next lookup.
    Nv1DataFile::SetCurrentLanguage(c.language);
    EXPECT_EQ(Details(c.itemBuffer, c.value), c.text);
  }
  EXPECT_EQ(QxItem::FormatLocalizedIntegerDetails("NO_SUCH_TEXT", 3), "NO_SUCH_TEXT");
}

}  // namespace
}  // namespace nv1::game
