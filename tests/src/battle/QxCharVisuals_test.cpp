// The visuals hung on a character, on the real actor player: buffer loops behind and in front
// of the body and lent-buffer loops take their orders inside the character's slice of the main
// band, attached effects tick with the character, and the red hit flash runs on unscaled time.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <new>

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageCompare.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/SoftwareRenderDevice.h"
#include "engine/render/Texture.h"
#include "src/battle/BattleFixture.h"
#include "src/battle/QxElementObject.h"
#include "src/data/QxBufferElementInfo.h"
#include "src/data/QxDataManager.h"

namespace nv1::game {
namespace {

class QxCharVisualsTest : public testing::BattleFixtureTest {
 protected:
  void SetUp() override {
    BattleFixtureTest::SetUp();
    QxDataManager::ResetShareDataManager();
    Row(BUFFER_TYPE::BUFFER_TYPE_STUNE, true);
    Row(BUFFER_TYPE::BUFFER_TYPE_POISON, false);
  }
  void TearDown() override {
    QxDataManager::ResetShareDataManager();
    BattleFixtureTest::TearDown();
  }
  // A buffer-effect row showing "mov_eff_5".
  static void Row(BUFFER_TYPE type, bool isBack) {
    auto row = std::make_shared<QxBufferElementInfo>();
    row->bufferType = type;
    row->aniId = 5;
    row->isBack = isBack;
    QxDataManager::ShareDataManager()->bufferElementInfoDic.Set(type, row);
  }
  static BUFFER_INFO Buffer(BUFFER_TYPE type, float value, int time) { return {type, value, time, BUFFER_OR_DEBUFFER::BUFFER}; }
};

TEST_F(QxCharVisualsTest, BuffersBehindTheBodyInFrontAndLentTakeConsecutiveMainOrders) {
  auto c = AddFighter(4, Vector2(300, 200));
  c->AddBufferByBufferInfo(Buffer(BUFFER_TYPE::BUFFER_TYPE_POISON, 5, 10), false);  // in front
  c->AddBufferByBufferInfo(Buffer(BUFFER_TYPE::BUFFER_TYPE_STUNE, 0, 10), false);   // behind
  auto lent = std::make_shared<QxBuffer>(Buffer(BUFFER_TYPE::BUFFER_HALO_HEAL, 2, 1), 1.0f, c.get(), true);
  c->haloBufferArray = {lent};
  c->EnsureHaloBufferVisual(lent);
  ASSERT_TRUE(c->GetBufferByBufferType(BUFFER_TYPE::BUFFER_TYPE_STUNE)->effectFlashGo);
  EXPECT_EQ(c->GetBufferByBufferType(BUFFER_TYPE::BUFFER_TYPE_STUNE)->effectFlashGo->TopObject()->name(), "buffer_4_8");
  EXPECT_EQ(c->GetWorldMainSortingOrderSpan(), 5);
  world_.SortAllActors();
  EXPECT_EQ(c->GetBufferByBufferType(BUFFER_TYPE::BUFFER_TYPE_STUNE)->effectFlashGo->sortingOrderOffsetValue(), 1000);
  EXPECT_EQ(c->flashGo->sortingOrderOffsetValue(), 1001);
  EXPECT_EQ(c->GetBufferByBufferType(BUFFER_TYPE::BUFFER_TYPE_POISON)->effectFlashGo->sortingOrderOffsetValue(), 1002);
  ASSERT_NE(c->HaloBufferVisualOf(lent.get()), nullptr);
  EXPECT_EQ(c->HaloBufferVisualOf(lent.get())->sortingOrderOffsetValue(), 1004);  // after the bar's 1003

  // A lent buffer no halo lends any more loses its visual at the next render.
  c->CleanHaloBuffer();
  world_.SyncRender();
  EXPECT_TRUE(c->haloBufferEffectFlashGoByBuffer.empty());
  // A replaced buffer's visual goes at once; leaving the world disposes everything.
  auto* old = c->GetBufferByBufferType(BUFFER_TYPE::BUFFER_TYPE_POISON).get();
  c->AddBufferByBufferInfo(Buffer(BUFFER_TYPE::BUFFER_TYPE_POISON, 9, 10), false);
  EXPECT_NE(c->GetBufferByBufferType(BUFFER_TYPE::BUFFER_TYPE_POISON).get(), old);
  EXPECT_TRUE(c->GetBufferByBufferType(BUFFER_TYPE::BUFFER_TYPE_POISON)->effectFlashGo);
  world_.RemoveActorFromWorld(c);
  EXPECT_FALSE(c->flashGo);
  EXPECT_FALSE(c->GetBufferByBufferType(BUFFER_TYPE::BUFFER_TYPE_STUNE)->effectFlashGo);
}

// Hands out the first of two blocks that is free, as a busy heap hands a freed block out again:
// a buffer made after another was freed gets the freed one's address.
template <class T>
struct ReusingBlocks {
  using value_type = T;
  static constexpr size_t kBlockBytes = 512;
  alignas(std::max_align_t) static inline unsigned char blocks[2][kBlockBytes];
  static inline bool used[2] = {false, false};
  ReusingBlocks() = default;
  template <class U>
  ReusingBlocks(const ReusingBlocks<U>&) {}
  T* allocate(size_t n) {
    if (n * sizeof(T) > kBlockBytes) throw std::bad_alloc();
    for (int i = 0; i < 2; ++i) {
      if (!used[i]) {
        used[i] = true;
        return reinterpret_cast<T*>(blocks[i]);
      }
    }
    throw std::bad_alloc();
  }
  void deallocate(T* p, size_t) {
    for (int i = 0; i < 2; ++i) {
      if (reinterpret_cast<unsigned char*>(p) == blocks[i]) used[i] = false;
    }
  }
  template <class U>
  bool operator==(const ReusingBlocks<U>&) const { return true; }
};

// A halo ends and, before the next render trims its look, another halo lends a buffer of another
// kind that the heap puts where the first one was: the new buffer gets its own look, never the
// ended one's.
TEST_F(QxCharVisualsTest, ALentBufferAtAFreedBuffersAddressGetsItsOwnLook) {
  auto c = AddFighter(4, Vector2(300, 200));
  auto heal = std::allocate_shared<QxBuffer>(ReusingBlocks<QxBuffer>{}, Buffer(BUFFER_TYPE::BUFFER_HALO_HEAL, 2, 1),
                                             1.0f, c.get(), true);
  c->haloBufferArray = {heal};
  c->EnsureHaloBufferVisual(heal);
  ASSERT_NE(c->HaloBufferVisualOf(heal.get()), nullptr);
  const void* healAt = heal.get();
  c->CleanHaloBuffer();
  heal.reset();

  auto guard = std::allocate_shared<QxBuffer>(ReusingBlocks<QxBuffer>{},
                                              Buffer(BUFFER_TYPE::BUFFER_TYPE_ADD_HP, 1, 1), 1.0f, c.get(), true);
  c->haloBufferArray = {guard};
  c->EnsureHaloBufferVisual(guard);
  const QxActorFlashGo* look = c->HaloBufferVisualOf(guard.get());
  ASSERT_NE(look, nullptr);
  EXPECT_EQ(look->TopObject()->name(),
            "halo_buffer_4_" + std::to_string(static_cast<int>(BUFFER_TYPE::BUFFER_TYPE_ADD_HP)))
      << (guard.get() == healAt ? "at the freed buffer's address" : "elsewhere");
  world_.SyncRender();
  EXPECT_EQ(c->haloBufferEffectFlashGoByBuffer.size(), 1u) << "the ended halo's look is gone";
}

TEST_F(QxCharVisualsTest, AttachedEffectsTickWithTheCharacterTakeTopOrdersAndLeaveWhenDone) {
  auto c = AddFighter(4, Vector2(300, 200));
  auto once = std::make_shared<QxElementObject>("mov_eff_5", 0, Vector2(300, 260), false, 1.0f);
  auto loop = std::make_shared<QxElementObject>("mov_eff_loop", -1, Vector2(300, 260), false, 1.0f);
  c->AddEffect(once);
  c->AddEffect(loop);
  EXPECT_TRUE(c->IsHaveEffectByName("mov_eff_loop"));
  EXPECT_FALSE(c->IsHaveEffectByName(""));
  Frame();
  EXPECT_EQ(once->flashGo->sortingOrderOffsetValue(), 8000);
  EXPECT_EQ(loop->flashGo->sortingOrderOffsetValue(), 8001);
  EXPECT_TRUE(world_.IsShaking());  // the looping effect shakes, through its character
  c->isHide = true;
  world_.SyncRender();
  EXPECT_FALSE(loop->flashGo->TopObject()->activeSelf());
  c->isHide = false;
  world_.SyncRender();
  EXPECT_TRUE(loop->flashGo->TopObject()->activeSelf());
  Frames(40);
  ASSERT_EQ(c->effectArray.size(), 1u);
  EXPECT_FALSE(once->flashGo);  // disposed when done
  c->SyncAttachedFlashPlaybackState(true, 0.3f);
  EXPECT_TRUE(loop->flashGo->isPaused());
}

TEST_F(QxCharVisualsTest, TwoHitsWithinTheFlashKeepItRedUntilFourThirtiethsAfterTheSecond) {
  auto c = AddFighter(4, Vector2(300, 200), 1000);
  auto hitter = AddFighter(5, Vector2(200, 200), 100, 10);
  c->SetAction_Win();  // busy: hits only flash
  auto redFrames = [&] {
    int n = 0;
    while (c->color.g == 0 && n < 100) {
      Frame(0.3f);  // battle speed does not slow the flash
      world_.SyncRender();
      ++n;
    }
    return n;
  };
  c->BeAttacked(*hitter, 1, false);
  for (int i = 0; i < 4; ++i) {
    Frame();
    world_.SyncRender();
  }
  c->BeAttacked(*hitter, 1, false);
  EXPECT_EQ(c->color.g, 0);
  // 4/30 s at 60 frames a second: 8 frames from the second hit.
  EXPECT_NEAR(redFrames(), 8, 1);
  EXPECT_EQ(c->color.r, 1);
}

// Two fighters mid-fight on the software device, seen at twice their size: the left one in
// its swing, the right one flashing red from the blow with a stun loop behind it and a poison
// loop in front.
TEST_F(QxCharVisualsTest, TwoFightersMidFightMatchTheGolden) {
  auto device = SoftwareRenderDevice::Create(568, 320);
  RenderDevice::SetCurrent(device.get());
  SceneObject* camObject = SceneObject::Create("Main Camera");
  camObject->transform()->SetLocalPosition({560, 320, -10});
  auto* camera = camObject->AddComponent<Camera>();
  camera->SetOrthographicSize(80);
  camera->SetBackgroundColor(Color(0.25f, 0.22f, 0.2f, 1));
  camera->SetMainCamera(true);

  auto left = AddFighter(1, Vector2(500, 280), 100, 20);
  auto right = AddFighter(2, Vector2(620, 300), 1000);
  right->SetAction_Win();
  right->AddBufferByBufferInfo(Buffer(BUFFER_TYPE::BUFFER_TYPE_STUNE, 0, 10), false);
  right->AddBufferByBufferInfo(Buffer(BUFFER_TYPE::BUFFER_TYPE_POISON, 1, 10), false);
  right->GetBufferByBufferType(BUFFER_TYPE::BUFFER_TYPE_POISON)->effectFlashGo->TopObject()->transform()->SetLocalPosition(
      Vector3{20, 30, 0});
  left->SetAction_Attack(right);
  for (int i = 0; i < 9; ++i) {  // up to the first collision frame of the swing
    Frame();
    world_.SyncRender();
  }
  ASSERT_EQ(right->color.g, 0) << "the blow has landed and flashes";

  const std::string out = ::testing::TempDir() + "/nv1_battle_fighters.png";
  RenderPipeline::RequestScreenshot(out);
  RenderPipeline::RenderFrame();
  auto actual = Texture::LoadFile(out);
  const std::string golden = std::string(NV1_FIXTURES_DIR) + "/render/golden_battle_fighters.png";
  if (std::getenv("NV1_UPDATE_GOLDEN")) {
    std::filesystem::copy_file(out, golden, std::filesystem::copy_options::overwrite_existing);
  }
  auto expected = Texture::LoadFile(golden);
  ASSERT_TRUE(expected) << golden;
  ImageCompareResult result = CompareImages(*actual, *expected);
  EXPECT_TRUE(result.matches) << result.Describe() << " (actual: " << out << ")";
  RenderDevice::SetCurrent(nullptr);
}

}  // namespace
}  // namespace nv1::game
