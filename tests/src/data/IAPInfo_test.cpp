/*
 * Builds one product row from a spec, reads it back through the table reader and compares it field
 * by field. The integer fields hold different values, so two of them read in swapped order show up
 * as a mismatch.
 */
#include "src/data/IAPInfo.h"

#include <gtest/gtest.h>

#include "src/data/GameDataTestPackage.h"
#include "src/data/Nv1BinaryTable.h"

namespace nv1::game {
namespace {

TEST(IAPInfoTest, AProductRowIsReadInFileOrder) {
  const testing::IapSpec spec{.id = 221,
                              .dollor = 4.99f,
                              .price91 = 30,
                              .cp = 500,
                              .money = 8000,
                              .productIdentity = "lanternside.bundle",
                              .productIdentity91 = "bundle91",
                              .discountRate = 20,
                              .pictureId = 5,
                              .scale = 90,
                              .promotion = 1,
                              .isFirstPurchaseDouble = true,
                              .firstPurchaseBonusMoney = 800,
                              .firstPurchaseBonusCp = 50};
  // `p` below refers to the object this handle holds, so the handle has to stay in scope until the
  // last check.
  const auto row = testing::ReadOne<IAPInfo>(spec, "iap");
  const IAPInfo& p = *row;
  EXPECT_EQ(p.id, 221);
  // An exact comparison: it passes only if 4.99f comes back without any rounding.
  EXPECT_EQ(p.dollor, 4.99f);
  EXPECT_EQ(p.price91, 30);
  EXPECT_EQ(p.cp, 500);
  EXPECT_EQ(p.money, 8000);
  EXPECT_EQ(p.productIdentity, "lanternside.bundle");
  EXPECT_EQ(p.productIdentity91, "bundle91");
  EXPECT_EQ(p.discountRate, 20);
  EXPECT_EQ(p.pictureId, 5);
  EXPECT_EQ(p.scale, 90);
  EXPECT_EQ(p.promotion, 1);
  EXPECT_TRUE(p.isFirstPurchaseDouble);
  EXPECT_EQ(p.firstPurchaseBonusMoney, 800);
  EXPECT_EQ(p.firstPurchaseBonusCp, 50);
}

}  // namespace
}  // namespace nv1::game
