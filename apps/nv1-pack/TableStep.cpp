/*
 * Runs the table stage of packing: it loads and checks the table sources, sets the codec's keys
 * from the settings, then encodes each table and adds it to the package. The keys have to be set
 * before the first container is encoded. Problems in the sources are reported before the settings
 * are even read.
 */
#include "apps/nv1-pack/TableStep.h"

#include "apps/nv1-pack/PackContext.h"
#include "apps/nv1-pack/TableEncoder.h"
#include "apps/nv1-pack/TableSources.h"
#include "engine/core/Errors.h"
#include "engine/platform/SecureWipe.h"
#include "src/data/Nv1DataCodec.h"

namespace nv1::pack {

namespace {

constexpr const char* kSettingsFile = "settings/Nv1Settings.json";

std::string RequireSetting(const PackContext& context, const char* name) {
  std::optional<std::string> value = context.Setting(name);
  if (!value) throw PackError(std::string(kSettingsFile) + ": the setting " + name + " is missing or empty");
  return *value;
}

}  // namespace

void TableStep::Run(PackContext& context) {
  std::error_code ec;
  // Returning this early means that content without tables does not need the key settings either.
  if (!std::filesystem::is_directory(context.content() / TableSources::kTablesFolder, ec)) return;
  TableSources tables = TableSources::Load(context.content());
  try {
    // Elements of a braced list are evaluated from left to right, so when several settings are
    // missing, the first one listed here is reported.
    game::Nv1DataCodec::SetKeys({RequireSetting(context, "NV1_TABLE_ENCRYPTION_MASTER_KEY"),
                                 RequireSetting(context, "NV1_TABLE_AUTHENTICATION_MASTER_KEY"),
                                 RequireSetting(context, "NV1_TABLE_ENCRYPTION_DOMAIN"),
                                 RequireSetting(context, "NV1_TABLE_AUTHENTICATION_DOMAIN")});
  } catch (const ArgumentError& e) {
    // The codec names the key it refused, never its value; say which setting holds it.
    std::string message = std::string(kSettingsFile) + ": " + e.what();
    // Maps the codec's parameter name, if the message contains one, to the setting a user can
    // edit. A message without a known name is passed on with just the file name in front.
    for (const auto& [codecName, setting] : {std::pair{"EncryptionMasterKeyBase64", "NV1_TABLE_ENCRYPTION_MASTER_KEY"},
                                             std::pair{"AuthenticationMasterKeyBase64", "NV1_TABLE_AUTHENTICATION_MASTER_KEY"},
                                             std::pair{"EncryptionKeyDomain", "NV1_TABLE_ENCRYPTION_DOMAIN"},
                                             std::pair{"AuthenticationKeyDomain", "NV1_TABLE_AUTHENTICATION_DOMAIN"}})
      if (message.find(codecName) != std::string::npos) {
        message += " (setting " + std::string(setting) + ")";
        break;
      }
    throw PackError(message);
  }
  for (const TableSource& source : tables.sources()) {
    ByteBuffer body = TableEncoder::EncodeBody(*source.schema, source.rows, source.sourceName);
    // Declared after body and therefore destroyed before it, at the end of each pass and also when
    // encoding throws, while the buffer still exists.
    ScopedWipe<ByteBuffer> wipeBody(body);
    ByteBuffer container = TableEncoder::EncodeContainer(body, TableEncoder::RelativePath(source.folder, source.name));
    context.AddPackageFile(TableEncoder::PackagePath(source.folder, source.name), "text", ToByteString(container));
  }
  context.Report("tables: " + std::to_string(tables.sources().size()) + " tables encoded");
}

}  // namespace nv1::pack
