#pragma once
// The game-data table sources of a content folder: tables/<folder>/<name>.json, where <folder>
// is "Common" or a language's folder code. Loading checks that each file is listed by a schema,
// sits in the folder its schema asks for and fits the schema row by row (TableEncoder), so
// later steps can read the rows by field name.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "apps/nv1-pack/TableSchema.h"

namespace nv1::pack {

struct TableSource {
  std::string folder;      // "Common" or a folder code
  std::string name;        // table name, as the game asks for it
  std::string sourceName;  // "tables/EN/skill.json", for messages
  const TableSchema* schema = nullptr;
  nlohmann::ordered_json rows;
};

class TableSources {
 public:
  static constexpr const char* kTablesFolder = "tables";
  static constexpr const char* kSchemasFolder = "schemas";
  // The eleven language folders, in the order of the language picker.
  static const std::vector<std::string>& LanguageFolders();

  // Reads the schemas and every table source (sorted by folder and name).
  static TableSources Load(const std::filesystem::path& content);

  const TableSchemaSet& schemas() const { return schemas_; }
  std::vector<TableSource>& sources() { return sources_; }
  const std::vector<TableSource>& sources() const { return sources_; }
  const TableSource* Find(std::string_view folder, std::string_view name) const;
  TableSource* Find(std::string_view folder, std::string_view name);

 private:
  TableSchemaSet schemas_;
  std::vector<TableSource> sources_;
};

}  // namespace nv1::pack
