#pragma once
// The small animation templates of tests/fixtures/anim/content, packed once per test program by
// the real nv1-pack and served through the game's asset service, as start-up serves the demo's:
//   mov_fixture_tree  16 frames, one-shot: root -> body (mirrored, shearing) -> arm, head, torso
//   mov_stand_char1   10 frames, looping
//   mov_atk_1_char1   16 frames (0.8 s): collisions at 4 and 9, world stop 6 to 8, shake 10 to 11,
//                     sounds "sound_401" at 4 and "sound_402" (loop 2) at 12
//   mov_loading       30 frames, command stops at 12 and 25
// and a battle fighter (animation id 7, each clip drawn with char1_body) with its effects:
//   mov_stand_char7   10 frames, looping, source size 60 x 150;   mov_run_char7 8 frames, looping
//   mov_atk_1_char7   12 frames: collisions at 2, 5 and 8;        mov_atk_3_char7 12 frames: 3 and 7
//   mov_hit_char7 4, mov_fall_char7 6, mov_getup_char7 4, mov_win_char7 10 frames, one-shot;
//   mov_hit_char7_r, the hit's own left-facing variant (no other clip has one)
//   mov_eff_stop      10 frames, one-shot: collision at 2, world stop 3 to 9 (its last frame), shake 3 to 5
//   mov_eff_loop      8 frames, looping, shaking throughout;      mov_eff_5 6 frames, one-shot
//   skills: mov_skill_1_char7 12 frames, collisions at 2, 5 and 8; mov_skill_2_char7 8 frames,
//   none; mov_skill_3_char7 10 frames: 3; mov_skill_5_char7 10 frames, looping (the halo stand);
//   mov_skill_9_char7 10 frames: 3 and 6 (a strike's field effect); mov_eff_30 8 frames: 2
//   projectiles: mov_flyitem_1 4 frames, looping; mov_flyitem_2 10 frames, one-shot: collision
//   at 4; mov_flyitem_3 6 frames, one-shot, none
// Sprites char1_body, char1_head, char1_wp with variants +3 (and char1_wp+5), and an anchor
// catalogue with char1_wp (10, 20) and char1_wp+5 (12, 17).
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "apps/nv1-pack/PackPipeline.h"
#include "engine/EngineModules.h"
#include "engine/anim/Animator.h"
#include "src/anim/Nv1FlashAvatarRuntimeUtility.h"
#include "src/startup/Nv1GameComponents.h"
#include "src/app/QxUtility.h"
#include "support/EngineFixture.h"
#include "support/QuillboxTestService.h"
#include "support/TempDirectory.h"

namespace nv1::game::testing {

inline const std::filesystem::path& AnimFixturePackageFolder() {
  static nv1::testing::TempDirectory folder;
  static const bool packed = [] {
    pack::PackOptions options;
    options.content = std::filesystem::path(NV1_FIXTURES_DIR) / "anim/content";
    options.out = folder.path() / "package";
    pack::PackResult result = pack::PackPipeline::Run(options);
    EXPECT_TRUE(result.ok) << result.error;
    return result.ok;
  }();
  (void)packed;
  static const std::filesystem::path package = folder.path() / "package";
  return package;
}

class AnimFixtureTest : public nv1::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    const std::filesystem::path& folder = AnimFixturePackageFolder();
    EngineModules::Install();
    Nv1GameComponents::Register();
    Nv1FlashAvatarRuntimeUtility::ResetForTests();
    service_ = StartQuillboxService(folder);
  }
  void TearDown() override {
    Nv1FlashAvatarRuntimeUtility::ResetForTests();
    QxUtility::Configure(nullptr);
    service_.reset();
    PackageManager::ResetForTests();
    EngineFixture::TearDown();
  }
  static std::shared_ptr<const Template> Load(std::string_view name) {
    auto loaded = QxUtility::QxLoadFlashGoPrefab(name);
    EXPECT_TRUE(loaded) << name;
    return loaded;
  }
  std::shared_ptr<Nv1QuillboxService> service_;
};

}  // namespace nv1::game::testing
