/*
 * Reads table schemas from JSON and finds the one that describes a given table.
 * TableSchemaSet::Load parses the files in sorted order with TableSchema::Parse and passes each
 * result to Add, which uses Find to refuse a table name that is already taken. Find asks each rule
 * through TableRule::Matches, which accepts either an exact name or a prefix followed by a decimal
 * id. Any document that does not fit raises a PackError that names its source, so a bad schema
 * stops the whole load.
 */
#include "apps/nv1-pack/TableSchema.h"

#include <algorithm>
#include <set>

#include "apps/nv1-pack/PackContext.h"

namespace nv1::pack {

namespace {

// Used in both directions: Parse looks up the type by name and TypeName the name by type. A new
// FieldType needs an entry here, or schemas cannot use it and TypeName gives "?".
constexpr std::pair<std::string_view, FieldType> kTypes[] = {
    {"int32", FieldType::Int32},        {"float32", FieldType::Float32},
    {"bool", FieldType::Bool},          {"string", FieldType::String},
    {"int32 array", FieldType::Int32Array}, {"int32 matrix", FieldType::Int32Matrix},
};

std::string RequireString(const nlohmann::ordered_json& object, const char* key, const std::string& where) {
  auto it = object.find(key);
  // Absent, of another type and empty all lead to the same message, so callers can use the result
  // without further checks.
  if (it == object.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
    throw PackError(where + ": \"" + key + "\" must be a non-empty string");
  return it->get<std::string>();
}

std::string OptionalString(const nlohmann::ordered_json& object, const char* key, const std::string& where) {
  auto it = object.find(key);
  // An absent key and an empty string look the same to the caller; only a value of another type is
  // an error.
  if (it == object.end()) return {};
  if (!it->is_string()) throw PackError(where + ": \"" + key + "\" must be a string");
  return it->get<std::string>();
}

// "t{charId}" -> prefix "t"; a plain name has no placeholder.
bool SplitPlaceholder(std::string_view name, std::string_view& prefix) {
  // Only the opening brace counts; the text after it is not examined. The prefix is a view into
  // name and is valid only as long as that string is.
  const size_t open = name.find('{');
  if (open == std::string_view::npos) return false;
  prefix = name.substr(0, open);
  return true;
}

}  // namespace

bool TableRule::Matches(std::string_view tableName) const {
  std::string_view prefix;
  if (!SplitPlaceholder(name, prefix)) return tableName == name;
  // Demands at least one character after the prefix. Without this, "t" would match "t{charId}",
  // because all_of is true for an empty range.
  if (tableName.size() <= prefix.size() || tableName.substr(0, prefix.size()) != prefix) return false;
  std::string_view id = tableName.substr(prefix.size());
  // The game names these tables with the id in plain decimal digits, so "t01" is never read.
  if (id.size() > 1 && id[0] == '0') return false;
  // For "t{charId}", the table t12 leaves the id 12 and matches, as does t0, while tx fails here.
  return std::all_of(id.begin(), id.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Keys that are not looked up here, such as "note", are ignored without an error.
TableSchema TableSchema::Parse(const nlohmann::ordered_json& document, const std::string& sourceName) {
  if (!document.is_object()) throw PackError(sourceName + ": not a JSON object");
  TableSchema schema;
  schema.sourceName = sourceName;
  schema.rowType = RequireString(document, "rowType", sourceName);
  auto tables = document.find("tables");
  if (tables == document.end() || !tables->is_array() || tables->empty())
    throw PackError(sourceName + ": \"tables\" must be a non-empty array");
  for (const auto& table : *tables) {
    if (!table.is_object()) throw PackError(sourceName + ": every entry of \"tables\" must be an object");
    TableRule rule;
    rule.name = RequireString(table, "name", sourceName);
    const std::string folder = RequireString(table, "folder", sourceName);
    if (folder == "Common") rule.folder = TableFolder::Common;
    else if (folder == "language") rule.folder = TableFolder::Language;
    else throw PackError(sourceName + ": table " + rule.name + ": folder must be \"Common\" or \"language\"");
    schema.tables.push_back(std::move(rule));
  }
  auto fields = document.find("fields");
  if (fields == document.end() || !fields->is_array() || fields->empty())
    throw PackError(sourceName + ": \"fields\" must be a non-empty array");
  std::set<std::string> seen;
  for (const auto& field : *fields) {
    if (!field.is_object()) throw PackError(sourceName + ": every entry of \"fields\" must be an object");
    FieldSpec spec;
    spec.name = RequireString(field, "name", sourceName);
    // The second member of insert's result is false when the name was already in the set.
    if (!seen.insert(spec.name).second) throw PackError(sourceName + ": field \"" + spec.name + "\" is listed twice");
    const std::string type = RequireString(field, "type", sourceName);
    auto known = std::find_if(std::begin(kTypes), std::end(kTypes), [&](const auto& t) { return t.first == type; });
    if (known == std::end(kTypes))
      throw PackError(sourceName + ": field \"" + spec.name + "\": unknown type \"" + type + "\"");
    spec.type = known->second;
    const std::string readAs = OptionalString(field, "readAs", sourceName);
    if (!readAs.empty()) {
      // The only accepted combination is "float32" on an int32 field; any other non-empty readAs
      // is refused rather than ignored.
      if (readAs != "float32" || spec.type != FieldType::Int32)
        throw PackError(sourceName + ": field \"" + spec.name + "\": only an int32 can be read as float32");
      spec.readAsFloat = true;
    }
    spec.enumName = OptionalString(field, "enum", sourceName);
    schema.fields.push_back(std::move(spec));
  }
  return schema;
}

TableSchemaSet TableSchemaSet::Load(const std::filesystem::path& folder, const std::string& folderName) {
  TableSchemaSet set;
  std::error_code ec;
  // The error_code overload does not throw, so a missing folder ends up as a PackError like the
  // other failures.
  if (!std::filesystem::is_directory(folder, ec)) throw PackError(folderName + ": missing");
  std::vector<std::filesystem::path> files;
  for (const auto& item : std::filesystem::directory_iterator(folder))
    if (item.is_regular_file() && item.path().extension() == ".json") files.push_back(item.path());
  // Directory iteration has no defined order. Sorting fixes the order of the schemas, and with it
  // which of two conflicting files is named as the earlier one.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    const std::string sourceName = folderName + "/" + file.filename().string();
    // With exceptions switched off, the parser returns a discarded value for bad JSON, which is
    // tested next.
    auto document = nlohmann::ordered_json::parse(PackContext::ReadFile(file), nullptr, false);
    if (document.is_discarded()) throw PackError(sourceName + ": not valid JSON");
    set.Add(TableSchema::Parse(document, sourceName));
  }
  return set;
}

// All rules are checked before the schema is stored, so a refused schema leaves the set unchanged.
void TableSchemaSet::Add(TableSchema schema) {
  for (const TableRule& rule : schema.tables)
    if (const TableSchema* other = Find(rule.name))
      throw PackError(schema.sourceName + ": table " + rule.name + " is already described by " + other->sourceName);
  schemas_.push_back(std::move(schema));
}

// The first match in insertion order wins. Comparing the raw name as well lets Add find a
// placeholder rule such as "t{charId}", which Matches alone would reject. The returned pointers
// refer to elements of schemas_, so a later Add can invalidate them. When nothing matches, rule is
// left untouched.
const TableSchema* TableSchemaSet::Find(std::string_view tableName, const TableRule** rule) const {
  for (const TableSchema& schema : schemas_)
    for (const TableRule& candidate : schema.tables)
      if (candidate.Matches(tableName) || candidate.name == tableName) {
        if (rule) *rule = &candidate;
        return &schema;
      }
  return nullptr;
}

std::string_view TableSchemaSet::TypeName(FieldType type) {
  for (const auto& [name, value] : kTypes)
    if (value == type) return name;
  return "?";
}

}  // namespace nv1::pack
