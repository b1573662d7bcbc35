// The shop on the built game and package, played headless by scripted input as a user would:
// the first stage won (which restocks the shop), then, with money to spend, the crossing bar's
// shop button, the first stock place, the transaction button, yes in the confirmation and back;
// the save on disk holds the item in the warehouse, the money less its price and the buy total.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/CityRunFixture.h"
#include "e2e/CityScript.h"
#include "e2e/Nv1Process.h"
#include "support/SaveFile.h"

namespace nv1 {
namespace {

namespace fs = std::filesystem;
using testing::Nv1Process;
using testing::Nv1Run;

class ShopScreenE2eTest : public nv1::testing::CityRunFixture {
 protected:
  static void ExpectCleanRun(const Nv1Run& run) {
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string log = run.err + run.out;
    EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
  }
};

TEST_F(ShopScreenE2eTest, AStockItemIsBoughtIntoTheWarehouseAndTheSaveAgrees) {
  ExpectCleanRun(Nv1Process::Run({"--headless", "--seed", "7", "--frames", std::to_string(testing::kFirstStageRunFrames),
                                  "--data-dir", Data().string(), "--input",
                                  testing::WriteCityScript(scratch_ / "first-win.json", true)}));
  nlohmann::json save = ReadSave();
  // Places are keyed by their index; an empty place is left out.
  const nlohmann::json stocked = save.value("shop", nlohmann::json::object()).value("0", nlohmann::json());
  ASSERT_TRUE(stocked.is_object()) << "the first win restocks the shop: " << save.value("shop", nlohmann::json()).dump();
  const int itemId = stocked.value("itemId", 0);
  ASSERT_NE(itemId, 0);
  const nlohmann::json warehouseBefore = save.value("item", nlohmann::json::object());
  // The training screen is still to come: its tutorial is marked learned so that the whole bar
  // is open, and the player has money.
  save["tutorial_record"] = save.value("tutorial_record", 0) | 3;
  save["money"] = 5000;
  save["totalBuyMoneyNum"] = 0;
  nv1::testing::WriteSaveDocument(SavePath(), save);

  testing::CityInput buy = testing::CityInput::FromTheTitle();
  const int at = testing::kMapLiveFrame;
  buy.BuyFirstStock(at);
  const std::string script = buy.Write(scratch_ / "buy.json");
  ExpectCleanRun(Nv1Process::Run({"--headless", "--seed", "7", "--frames", std::to_string(at + 290), "--data-dir",
                                  Data().string(), "--input", script}));

  save = ReadSave();
  EXPECT_FALSE(save.value("shop", nlohmann::json::object()).contains("0")) << "the stock place is empty";
  std::string found;
  const nlohmann::json warehouse = save.value("item", nlohmann::json::object());
  for (const auto& [index, slot] : warehouse.items())
    if (!warehouseBefore.contains(index) && slot.value("itemId", 0) == itemId) found = index;
  ASSERT_FALSE(found.empty()) << "the item is in the warehouse: " << warehouse.dump();
  EXPECT_EQ(found, "1") << "the first free place, after the first win's prize";
  EXPECT_TRUE(warehouse[found].value("isIdentify", false));
  const int price = save.value("totalBuyMoneyNum", 0);
  EXPECT_GT(price, 0);
  EXPECT_EQ(save.value("money", 0), 5000 - price);
}

}  // namespace
}  // namespace nv1
