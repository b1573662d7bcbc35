/*
 * Writes a demo save in two forms, as plain text and enciphered with a key from the settings,
 * straight into the staging folder without manifest entries.
 */
#include "apps/nv1-pack/LegacySaveStep.h"

#include <nlohmann/json.hpp>

#include "apps/nv1-pack/PackContext.h"
#include "engine/platform/SecureWipe.h"
#include "src/data/Nv1LegacyJsSaveWriter.h"

namespace nv1::pack {

void LegacySaveStep::Run(PackContext& context) {
  const std::filesystem::path source = context.content() / kSource;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(source, ec)) return;
  const std::string text = PackContext::ReadFile(source);
  // Parsed as a check only: the authored text itself is what gets enciphered and written, so its
  // formatting survives.
  const auto doc = nlohmann::ordered_json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) throw PackError(std::string(kSource) + ": not a JSON object");
  std::optional<std::string> key = context.Setting("NV1_LEGACY_SAVE_KEY");
  if (!key) throw PackError("settings/Nv1Settings.json: the setting NV1_LEGACY_SAVE_KEY is missing or empty");
  ScopedWipe<std::string> wipeKey(*key);
  ByteBuffer enciphered;
  try {
    // Runs before either file is written, so a key the encoder rejects leaves no half-made pair.
    // Its exception is rethrown as a PackError naming the setting.
    enciphered = game::Nv1LegacyJsSaveWriter::EncodeEnciphered(text, *key);
  } catch (const std::exception& e) {
    throw PackError(std::string("settings/Nv1Settings.json: NV1_LEGACY_SAVE_KEY: ") + e.what());
  }
  PackContext::WriteFile(context.staging() / kPlainOut, text);
  PackContext::WriteFile(context.staging() / kEncipheredOut, ToByteString(enciphered));
  context.Report(std::string("legacy save: ") + kPlainOut + " and " + kEncipheredOut);
}

}  // namespace nv1::pack
