#include "src/data/Nv1BinaryTable.h"

#include <cxxabi.h>

#include <cstdlib>
#include <exception>
#include <memory>

#include "engine/core/Errors.h"
#include "src/data/Nv1BinaryReaderExtensions.h"

namespace nv1::game {

std::string Nv1BinaryTable::ShortTypeName(const std::type_info& type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                   std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // Drop the namespaces, but not a "::" inside template arguments.
  size_t end = name.find('<');
  size_t cut = name.rfind("::", end == std::string::npos ? std::string::npos : end);
  return cut == std::string::npos ? name : name.substr(cut + 2);
}

int Nv1BinaryTable::ReadRowCount(Nv1BinaryReader& reader, const std::string& tableName) {
  return Nv1BinaryReaderExtensions::ReadBoundedCount(reader, tableName + " 数据行数量",
                                                     Nv1BinaryReaderExtensions::MaximumRowCount);
}

void Nv1BinaryTable::FailRow(const std::string& tableName, int rowIndex, const std::string& typeName) {
  std::throw_with_nested(InvalidDataError("[Nv1Data] 顺序 bytes 读取失败，table=" + tableName +
                                          ", row=" + std::to_string(rowIndex + 1) + ", type=" + typeName));
}

void Nv1BinaryTable::CheckFullyRead(const Nv1BinaryReader& reader, const std::string& tableName) {
  if (reader.Remaining() != 0) {
    throw InvalidDataError("[Nv1Data] 顺序 bytes 末尾存在未消费字节，table=" + tableName +
                           ", remaining=" + std::to_string(reader.Remaining()));
  }
}

}  // namespace nv1::game
