/*
 * Follows scripted input from JSON text through parsing to the frames of a headless run. Parse and
 * Load turn bad text, bad events and unreadable paths into InvalidDataError, and
 * PauseWithoutResume searches the parsed events. A parsed script is handed to HeadlessDriver in
 * its options, and a hook in the Update phase writes down what game code would see in each frame.
 * Ticks and frames are counted apart, because a paused tick moves the clock but runs no frame.
 */
#include "engine/platform/InputScript.h"

#include <gtest/gtest.h>

#include "engine/core/Application.h"
#include "engine/core/Errors.h"
#include "engine/core/Screen.h"
#include "engine/core/Time.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/Input.h"
#include "support/EngineFixture.h"
#include "support/TempDirectory.h"

namespace nv1 {
namespace {

class InputScriptTest : public testing::EngineFixture {
 protected:
  // Input is static, so a pointer a script left pressed would otherwise reach the next test. It is
  // cleared before the engine itself is taken down.
  void TearDown() override {
    Input::ResetForTests();
    EngineFixture::TearDown();
  }
};

TEST_F(InputScriptTest, MalformedScriptsNameTheFileAndTheEvent) {
  struct Case {
    const char* json;
    // Looked for as a part of the error text, so the event cases can leave out the file prefix
    // that the first two pin down. Events count from 0: in the pause and touch_up case the second
    // event is at fault and is reported as event 1.
    const char* message;
  } const cases[] = {
      {"{", "[InputScript] s.json: not JSON"},
      {"{\"frame\": 1}", "[InputScript] s.json: the top level must be an array of events"},
      {"[{\"kind\": \"down\", \"x\": 1, \"y\": 2}]", "event 0 needs a frame number of 1 or more"},
      {"[{\"frame\": 0, \"kind\": \"down\", \"x\": 1, \"y\": 2}]", "event 0 needs a frame number of 1 or more"},
      {"[{\"frame\": 1, \"kind\": \"tap\", \"x\": 1, \"y\": 2}]", "event 0 has the unknown kind \"tap\""},
      {"[{\"frame\": 1, \"kind\": \"down\", \"x\": 1}]", "event 0 needs numbers x and y"},
      {"[{\"frame\": 1, \"kind\": \"pause\"}, {\"frame\": 2, \"kind\": \"touch_up\", \"x\": 1, \"y\": 2}]",
       "event 1 needs a finger id from 0 to 1000"},
      {"[{\"frame\": 5, \"kind\": \"pause\"}, {\"frame\": 3, \"kind\": \"resume\"}]",
       "event 1 (resume at frame 3) comes after an event of frame 5; events must be in frame order"},
  };
  for (const Case& c : cases) {
    try {
      InputScript::Parse(c.json, "s.json");
      ADD_FAILURE() << c.json;
    } catch (const InvalidDataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // A path that does not exist raises the same error type as malformed text, so callers need one
  // handler for both.
  EXPECT_THROW(InputScript::Load("/nonexistent/script.json"), InvalidDataError);
  nv1::testing::TempDirectory folder;
  try {
    InputScript::Load(folder.path().string());
    ADD_FAILURE() << "a folder was read as a script";
  } catch (const InvalidDataError& e) {
    EXPECT_NE(std::string(e.what()).find("is a folder, not a script file"), std::string::npos) << e.what();
  }
}

TEST_F(InputScriptTest, APauseThatNoResumeEndsIsFound) {
  struct Case {
    const char* json;
    // The frame of the pause that began the stretch still open at the end. In the last case frame
    // 4 closes the pause of frame 3, frame 7 opens a new one, and the repeated pause at 8 does not
    // move the answer from 7.
    std::optional<int> frame;
  } const cases[] = {
      {"[]", std::nullopt},
      {R"([{"frame": 3, "kind": "pause"}, {"frame": 9, "kind": "resume"}])", std::nullopt},
      {R"([{"frame": 3, "kind": "pause"}])", 3},
      {R"([{"frame": 3, "kind": "pause"}, {"frame": 4, "kind": "resume"}, {"frame": 7, "kind": "pause"},
           {"frame": 8, "kind": "pause"}])", 7},
  };
  for (const Case& c : cases) EXPECT_EQ(InputScript::Parse(c.json, "s.json").PauseWithoutResume(), c.frame) << c.json;
}

TEST_F(InputScriptTest, HeadlessRunDeliversEventsOnTheirFramesAndPausesWithoutFrames) {
  HeadlessDriver::Options options;
  options.script = InputScript::Parse(R"([
      {"frame": 2, "kind": "down", "x": 5, "y": 6},
      {"frame": 3, "kind": "up", "x": 5, "y": 6},
      {"frame": 4, "kind": "pause"},
      {"frame": 7, "kind": "resume"}])",
                                      "inline");
  options.startUtcMilliseconds = 1000;
  HeadlessDriver driver(std::move(options));
  std::vector<std::string> seen;
  // Adds one entry for each frame that reaches Update, so a tick without a frame leaves no trace
  // in the list. The hook holds the list by reference and must not run after this test returns.
  Engine::AddFramePhaseHook(FramePhase::Update, [&] {
    seen.push_back(std::to_string(Time::frameCount()) + (Input::GetPointerDown() ? "D" : "") +
                   (Input::GetPointerUp() ? "U" : ""));
  });
  // Tick 4 runs its frame and pauses in it; ticks 5 to 7 run none (7 resumes); 8 to 10 do.
  EXPECT_EQ(driver.Run(10), 7);
  // Frame numbers do not skip over the pause: tick 8 runs as frame 5 and tick 10 as frame 7. The
  // press and the release each show in one frame only.
  EXPECT_EQ(seen, (std::vector<std::string>{"1", "2D", "3U", "4", "5", "6", "7"}));
  // All ten ticks move the clock, the paused ones included. The integer division gives 10000 / 60
  // = 166, so the clock reads 1166.
  EXPECT_EQ(Clock::NowUtcMilliseconds(), 1000 + 10 * 1000 / 60);
  EXPECT_FALSE(Application::isPaused());
}

TEST_F(InputScriptTest, TurnsOfTheDeviceReachTheScreenOnTheirFrames) {
  HeadlessDriver::Options options;
  options.screen = {1334, 750, 44, 44, false};
  options.script = InputScript::Parse(R"([
      {"frame": 3, "kind": "turn_right"},
      {"frame": 5, "kind": "turn_left"}])",
                                      "inline");
  HeadlessDriver driver(std::move(options));
  std::string seen;
  Engine::AddFramePhaseHook(FramePhase::Update, [&] {
    // Every orientation other than LandscapeRight is written as L, so the string has one letter
    // per frame run.
    seen += Screen::orientation() == ScreenOrientation::LandscapeRight ? 'R' : 'L';
  });
  driver.Run(6);
  // A turn is already visible in the Update of its own frame: frames 3 and 4 read R, and the turn
  // back shows from frame 5 on.
  EXPECT_EQ(seen, "LLRRLL");
  // An unknown direction is refused while parsing, before a driver could run the script.
  EXPECT_THROW(InputScript::Parse(R"([{"frame": 1, "kind": "turn_up"}])", "inline"), InvalidDataError);
}

}  // namespace
}  // namespace nv1
