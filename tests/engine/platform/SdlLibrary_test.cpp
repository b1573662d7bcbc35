// SDL opened at run time: the real library gives every function, and a missing or incomplete
// one leaves the window unopened with an error naming it, without a crash.
#include "engine/platform/SdlLibrary.h"

#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/platform/WindowDriver.h"
#include "support/EngineFixture.h"

namespace nv1 {
namespace {

class SdlLibraryTest : public testing::EngineFixture {
 protected:
  void TearDown() override {
    SdlLibrary::ResetForTests();
    EngineFixture::TearDown();
  }
  static std::unique_ptr<WindowDriver> OpenWindow() {
    WindowDriver::Options options;
    options.screen = {200, 100, 0, 0};
    return std::make_unique<WindowDriver>(options);
  }
};

TEST_F(SdlLibraryTest, TheLibraryGivesEveryFunctionOnce) {
  SdlLibrary::ResetForTests();
  EXPECT_FALSE(SdlLibrary::LoadStarted());
  std::string error;
  const SdlFunctions* sdl = SdlLibrary::Load(&error);
  ASSERT_NE(sdl, nullptr) << error;
  EXPECT_TRUE(SdlLibrary::LoadStarted());
#define NV1_SDL_CHECK(name) EXPECT_NE(reinterpret_cast<const void*>(sdl->name), nullptr) << "SDL_" #name;
  NV1_SDL_FUNCTIONS(NV1_SDL_CHECK)
#undef NV1_SDL_CHECK
  EXPECT_EQ(sdl->GetError, &SDL_GetError) << "the library the tests link is the one opened";
  EXPECT_EQ(SdlLibrary::Load(), sdl);
  EXPECT_EQ(&SdlLibrary::Loaded(), sdl);
}

TEST_F(SdlLibraryTest, AMissingOrIncompleteLibraryOpensNoWindowAndNamesIt) {
  struct Case {
    const char* fileName;
    const char* reason;
  };
  const Case cases[] = {
      {"libnv1-no-such-sdl-library.so.0", "does not load"},
      // A library that opens but is not SDL: the first function looked up is missing.
      {"libz.so.1", "has no SDL_InitSubSystem"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fileName);
    SdlLibrary::ResetForTests(c.fileName);
    const std::string expected = std::string("the SDL library ") + c.fileName + " " + c.reason;
    try {
      OpenWindow();
      ADD_FAILURE() << "a window opened without the library";
    } catch (const InvalidOperationError& e) {
      EXPECT_NE(std::string(e.what()).find("SDL could not start its video: " + expected), std::string::npos)
          << e.what();
    }
    std::string error;
    EXPECT_EQ(SdlLibrary::Load(&error), nullptr);
    EXPECT_NE(error.find(expected), std::string::npos) << error;

    SdlLibrary::ResetForTests();
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    EXPECT_NE(OpenWindow()->window(), nullptr);
  }
}

}  // namespace
}  // namespace nv1
