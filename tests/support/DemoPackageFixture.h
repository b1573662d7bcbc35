#pragma once
// Tests on the package the build makes from content/ (the test program defines NV1_DEMO_PACKAGE
// and depends on nv1_package): a fresh engine with its modules and the game's components, and
// the asset service brought up on the package, as start-up does.
#include <memory>

#include "engine/EngineModules.h"
#include "src/app/QxUtility.h"
#include "src/startup/Nv1GameComponents.h"
#include "support/EngineFixture.h"
#include "support/QuillboxTestService.h"

namespace nv1::testing {

class DemoPackageFixture : public EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    EngineModules::Install();
    game::Nv1GameComponents::Register();
    service_ = game::testing::StartQuillboxService(NV1_DEMO_PACKAGE);
  }
  void TearDown() override {
    game::QxUtility::Configure(nullptr);
    service_.reset();
    EngineFixture::TearDown();
  }

  std::shared_ptr<game::Nv1QuillboxService> service_;
};

}  // namespace nv1::testing
