// Four lay-outs of the shared dialog drawn on the software device from the real package, in
// English and in Arabic, each in its own words, images and font as the game shows them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/ImageCompare.h"
#include "engine/render/SoftwareRenderDevice.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasDrawing.h"
#include "engine/ui/UISystem.h"
#include "src/data/Nv1DataFile.h"
#include "src/ui/Nv1DialogView.h"
#include "support/EngineFixture.h"
#include "support/GoldenImage.h"
#include "support/LanguagePackage.h"

namespace nv1::game {
namespace {

// The type selects the language to start the package in; the code goes into the image names and
// the test names, so changing it also changes which golden files are looked up.
struct Language {
  Qx_Language_Type type;
  const char* code;
};

class Nv1DialogViewGoldenTest : public nv1::testing::EngineFixture, public ::testing::WithParamInterface<Language> {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The first size equals the device made in ExpectGolden. Change the two together, or the
    // picture no longer fits its target.
    package_.Start(GetParam().type, {667, 375}, {1334, 750});
    SceneObject* copy = package_.Open("Nv1DialogView");
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can use dialog_
    // without checking it.
    ASSERT_NE(copy, nullptr);
    dialog_ = copy->GetComponent<Nv1DialogView>();
    ASSERT_TRUE(dialog_->Initialize());
  }
  void TearDown() override {
    package_.Stop();
    EngineFixture::TearDown();
  }
  static std::string T(const char* key) { return testing::LanguagePackage::T(key); }

  // Steps the engine first so that the changes made by the Show call are settled, then draws the
  // canvases, saves the picture and compares that file with the stored one. Call it after the
  // dialog is shown.
  void ExpectGolden(const std::string& layout) {
    StepFrames();
    auto device = SoftwareRenderDevice::Create(667, 375);
    // A fixed opaque background gives the see-through parts of the dialog the same colours to
    // blend with on each run.
    device->Clear(Color(0.2f, 0.3f, 0.35f, 1));
    CanvasDrawing::DrawAll(*device);
    auto actual = device->ReadPixels(nullptr);
    // For the notice in Arabic this gives dialog_notice_AR.png, so each layout needs one golden
    // image per language.
    const std::string name = "dialog_" + layout + "_" + GetParam().code + ".png";
    const std::string out = ::testing::TempDir() + "/nv1_" + name;
    actual->SavePng(out);
    nv1::testing::ExpectMatchesGolden(out, "ui/" + name);
  }

  testing::LanguagePackage package_;
  Nv1DialogView* dialog_ = nullptr;
};

TEST_P(Nv1DialogViewGoldenTest, Notice) {
  dialog_->ShowNotice(T("MMV_TIP_WAREHOUSE_FULL_TITLE"), T("MMV_TIP_WAREHOUSE_FULL_DETAILS"));
  ExpectGolden("notice");
}

TEST_P(Nv1DialogViewGoldenTest, Bribe) {
  // Both actions are empty because nothing is pressed; only the look of the title, message and
  // price matters.
  dialog_->ShowConfirm(T("TIP_BRIBE_TITLE"), T("TIP_BRIBE_DETAILS"), 800, nullptr, "", [] {}, [] {});
  ExpectGolden("bribe");
}

TEST_P(Nv1DialogViewGoldenTest, ItemPreview) {
  std::shared_ptr<Sprite> icon;
  // Loaded from the started package. Failing here names the real cause, rather than leaving a
  // golden mismatch from a dialog without its icon.
  ASSERT_TRUE(QxUtility::QxTryLoadUiSprite("icon_money_3", icon));
  dialog_->ShowConfirm(T("CV_BUYORSELL_VIEW_BUY"), "", 120, icon, T("RPV_HP"), [] {}, [] {}, true,
                       Nv1DialogLayoutMode::ItemBuy, 3);
  ExpectGolden("preview");
}

// The buy row reads in the language's direction: "Pay", the coin, the price and "to buy this
// item?" from left to right in English, from right to left in Arabic.
TEST_P(Nv1DialogViewGoldenTest, TheBuyRowReadsInTheLanguagesDirection) {
  std::shared_ptr<Sprite> icon;
  ASSERT_TRUE(QxUtility::QxTryLoadUiSprite("icon_money_3", icon));
  dialog_->ShowConfirm(T("CV_BUYORSELL_VIEW_BUY"), "", 120, icon, T("RPV_HP"), [] {}, [] {}, true,
                       Nv1DialogLayoutMode::ItemBuy, 3);
  StepFrames();
  // Holds the horizontal centres in reading order, not in screen order. English should give rising
  // values such as 10, 20, 30, 40, and Arabic falling ones.
  std::vector<float> centres;
  for (const char* name : {"CostTitle", "CostCoin", "CostValue", "CostSuffix"}) {
    SceneObject* part = dialog_->sceneObject()->Find(std::string("DialogRoot/Panel/CostRow/") + name);
    ASSERT_NE(part, nullptr) << name;
    // A hidden part may keep an old position, so its place in the row would prove nothing.
    ASSERT_TRUE(part->activeInHierarchy()) << name;
    const Rect r = part->rectTransform()->rect();
    // The middle of the local rectangle is taken to world space, so parts with different pivots or
    // parents can still be compared.
    centres.push_back(part->transform()->TransformPoint({r.x + r.width / 2, 0, 0}).x);
  }
  const bool rightToLeft = GetParam().type == Qx_Language_Type::Arabic;
  for (size_t i = 1; i < centres.size(); ++i)
    EXPECT_EQ(centres[i] < centres[i - 1], rightToLeft) << "part " << i << " of the row";
}

TEST_P(Nv1DialogViewGoldenTest, NotEnough) {
  dialog_->ShowNotEnoughCurrency(T("CV_NO_ENOUGH_MONEY_VIEW_TITLE"), T("CV_NO_ENOUGH_TITLE_VIEW_YOU_NNED"),
                                 T("CV_NO_ENOUGH_TITLE_VIEW_DETAILS"), 500, Nv1BankCurrencyType::Money, [] {});
  ExpectGolden("notenough");
}

// The cross product of the tests and two languages; the code becomes the suffix, as in
// Languages/Nv1DialogViewGoldenTest.Notice/EN. Suffixes must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Languages, Nv1DialogViewGoldenTest,
                         ::testing::Values(Language{Qx_Language_Type::English, "EN"}, Language{Qx_Language_Type::Arabic, "AR"}),
                         [](const ::testing::TestParamInfo<Language>& info) { return std::string(info.param.code); });

}  // namespace
}  // namespace nv1::game
