// The headless --input script reader on arbitrary text. Anything but an InvalidDataError
// escaping Parse is a fault; an accepted script must be in frame order with every frame 1 or
// more, and delivering its events must not fail.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Errors.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  nv1::InputScript script;
  try {
    script = nv1::InputScript::Parse(text, "fuzz.json");
  } catch (const nv1::InvalidDataError&) {
    return 0;
  }
  int previous = 1;
  for (const nv1::ScriptedEvent& event : script.events()) {
    if (event.frame < previous) __builtin_trap();
    previous = event.frame;
  }
  for (size_t i = 0; i < script.events().size() && i < 64; ++i) script.Deliver(script.events()[i].frame);
  (void)script.PauseWithoutResume();
  nv1::Input::ResetForTests();
  return 0;
}
