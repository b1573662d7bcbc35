#pragma once
// The row layout of a game-data table, read from content/schemas/<RowType>.json: the tables that
// use it (with their folder, Common or one copy per language) and its fields in file order.
//
//   { "rowType": "QxSkill",
//     "tables": [ { "name": "skill", "folder": "language" } ],
//     "fields": [ { "name": "skillId", "type": "int32" },
//                 { "name": "coolDownTime", "type": "int32", "readAs": "float32" }, ... ] }
//
// Field types: "int32", "float32", "bool", "string", "int32 array", "int32 matrix". A table
// name may end in a placeholder ("t{charId}"): it then stands for the prefix followed by a
// decimal id. "readAs", "enum" and "note" document how the game reads a field.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace nv1::pack {

enum class FieldType { Int32, Float32, Bool, String, Int32Array, Int32Matrix };

enum class TableFolder { Common, Language };

struct FieldSpec {
  std::string name;
  FieldType type = FieldType::Int32;
  bool readAsFloat = false;  // an int32 the game converts to a float
  std::string enumName;
};

struct TableRule {
  std::string name;  // "skill", or "t{charId}" for t1, t2, ...
  TableFolder folder = TableFolder::Common;
  bool Matches(std::string_view tableName) const;
};

struct TableSchema {
  std::string rowType;
  std::string sourceName;  // the schema file, for messages
  std::vector<TableRule> tables;
  std::vector<FieldSpec> fields;

  // Parses one schema document; a document that does not fit is a PackError naming sourceName.
  static TableSchema Parse(const nlohmann::ordered_json& document, const std::string& sourceName);
};

class TableSchemaSet {
 public:
  // Every "*.json" schema of the folder. Two schemas claiming one table name are a PackError.
  static TableSchemaSet Load(const std::filesystem::path& folder, const std::string& folderName);

  void Add(TableSchema schema);
  // The schema and folder rule that list the table, or null when none does.
  const TableSchema* Find(std::string_view tableName, const TableRule** rule = nullptr) const;
  const std::vector<TableSchema>& schemas() const { return schemas_; }

  static std::string_view TypeName(FieldType type);

 private:
  std::vector<TableSchema> schemas_;
};

}  // namespace nv1::pack
