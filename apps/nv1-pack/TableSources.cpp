/*
 * Loads the table sources of a content folder and checks them against their schemas. Load reads
 * the schemas first, then checks the names of the table folders, and finally goes through the
 * files of each folder in sorted order, tying each one to its schema before parsing and checking
 * its rows. The first problem is thrown as a PackError, so a caller gets either a complete set or
 * none. Each source keeps a pointer into the schema set held by the same object.
 */
#include "apps/nv1-pack/TableSources.h"

#include <algorithm>

#include "apps/nv1-pack/PackContext.h"
#include "apps/nv1-pack/TableEncoder.h"

namespace nv1::pack {

const std::vector<std::string>& TableSources::LanguageFolders() {
  static const std::vector<std::string> folders = {"EN", "SC", "TC", "JA", "KO", "FR", "DE", "PT", "ES", "ID", "AR"};
  return folders;
}

TableSources TableSources::Load(const std::filesystem::path& content) {
  namespace fs = std::filesystem;
  TableSources tables;
  // The schemas must be complete before the first lookup, since adding one later could move the
  // elements that the sources point to. Moving the whole TableSources keeps these pointers valid,
  // but a copy's sources would still point into the original.
  tables.schemas_ = TableSchemaSet::Load(content / kSchemasFolder, kSchemasFolder);
  std::vector<fs::path> folders;
  for (const auto& item : fs::directory_iterator(content / kTablesFolder)) {
    const std::string where = std::string(kTablesFolder) + "/" + item.path().filename().string();
    // is_directory follows symbolic links, so a link to a folder needs the separate test.
    if (!item.is_directory() || item.is_symlink()) throw PackError(where + ": only folders belong here");
    const std::string folder = item.path().filename().string();
    const auto& languages = LanguageFolders();
    if (folder != "Common" && std::find(languages.begin(), languages.end(), folder) == languages.end())
      throw PackError(where + ": not \"Common\" or a language folder code");
    folders.push_back(item.path());
  }
  // Sorting makes the order of the sources, and which error comes first, independent of the file
  // system.
  std::sort(folders.begin(), folders.end());
  for (const fs::path& folderPath : folders) {
    const std::string folder = folderPath.filename().string();
    std::vector<fs::path> files;
    for (const auto& item : fs::directory_iterator(folderPath)) {
      const std::string where = std::string(kTablesFolder) + "/" + folder + "/" + item.path().filename().string();
      if (!item.is_regular_file() || item.is_symlink() || item.path().extension() != ".json")
        throw PackError(where + ": not a table source (tables are .json files)");
      files.push_back(item.path());
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      TableSource source;
      source.folder = folder;
      source.name = file.stem().string();
      source.sourceName = std::string(kTablesFolder) + "/" + folder + "/" + file.filename().string();
      const TableRule* rule = nullptr;
      // A non-null result means that rule was set too, which the folder checks below depend on.
      source.schema = tables.schemas_.Find(source.name, &rule);
      if (!source.schema)
        throw PackError(source.sourceName + ": no schema in " + kSchemasFolder + "/ lists the table " + source.name);
      // A rule for Common accepts just that folder, and a language rule accepts any folder but
      // that one. So skill, declared with folder "language", is fine in EN and refused in Common.
      if (rule->folder == TableFolder::Common && folder != "Common")
        throw PackError(source.sourceName + ": the table " + source.name + " is shared by every language; it belongs in " +
                        kTablesFolder + "/Common");
      if (rule->folder == TableFolder::Language && folder == "Common")
        throw PackError(source.sourceName + ": the table " + source.name +
                        " has one copy per language; it belongs in a language folder");
      source.rows = nlohmann::ordered_json::parse(PackContext::ReadFile(file), nullptr, false);
      if (source.rows.is_discarded()) throw PackError(source.sourceName + ": not valid JSON");
      // Checked at load time so that errors surface before any table is encoded. The rows can
      // still be changed through the non-const accessors, and EncodeBody checks them again.
      TableEncoder::CheckRows(*source.schema, source.rows, source.sourceName);
      tables.sources_.push_back(std::move(source));
    }
  }
  return tables;
}

const TableSource* TableSources::Find(std::string_view folder, std::string_view name) const {
  for (const TableSource& source : sources_)
    if (source.folder == folder && source.name == name) return &source;
  return nullptr;
}

TableSource* TableSources::Find(std::string_view folder, std::string_view name) {
  // Dropping const is allowed here because this overload is called on a non-const object that owns
  // the sources.
  return const_cast<TableSource*>(static_cast<const TableSources*>(this)->Find(folder, name));
}

}  // namespace nv1::pack
