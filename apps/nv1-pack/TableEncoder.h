#pragma once
// Turns the JSON rows of a table source into the table body the game's row reader reads
// (a row count, then each row's fields in file order, little-endian) and wraps the body in
// its "NV1DAT" container. A row that does not fit its schema is a PackError naming the table
// file, the row (1-based) and the field.
#include <string>

#include <nlohmann/json.hpp>

#include "apps/nv1-pack/TableSchema.h"
#include "engine/platform/Bytes.h"

namespace nv1::pack {

class TableEncoder {
 public:
  // The game's bounds on a table body (its row reader refuses larger counts).
  static constexpr int64_t kMaximumRowCount = 1000000;
  static constexpr int64_t kMaximumArrayLength = 1000000;

  // Checks every row against the schema and writes the body.
  static ByteBuffer EncodeBody(const TableSchema& schema, const nlohmann::ordered_json& rows,
                               const std::string& sourceName);
  // Only the checks of EncodeBody.
  static void CheckRows(const TableSchema& schema, const nlohmann::ordered_json& rows, const std::string& sourceName);

  // "EN/skill.dat.bytes": the path the container is bound to.
  static std::string RelativePath(const std::string& folder, const std::string& tableName);
  // "Assets/QxRes/GameData/EN/skill.dat.bytes".
  static std::string PackagePath(const std::string& folder, const std::string& tableName);
  // The container of a body at its relative path (the codec's keys must be set).
  static ByteBuffer EncodeContainer(ByteSpan body, const std::string& relativePath);
};

}  // namespace nv1::pack
