/*
 * Holds the parts of table reading that do not depend on the row type. The Read template takes the
 * count first, wraps a failing row's error through FailRow, and ends with CheckFullyRead.
 */
#include "src/data/Nv1BinaryTable.h"

#include <exception>

#include "engine/core/Errors.h"
#include "engine/core/TypeName.h"
#include "src/data/Nv1BinaryReaderExtensions.h"

namespace nv1::game {

std::string Nv1BinaryTable::ShortTypeName(const std::type_info& type) {
  const std::string name = DemangledTypeName(type);
  // Drop the namespaces, but not a "::" inside template arguments.
  size_t end = name.find('<');
  // Searching back from the first '<' turns "a::Box<b::C>" into "Box<b::C>" rather than "C>".
  size_t cut = name.rfind("::", end == std::string::npos ? std::string::npos : end);
  return cut == std::string::npos ? name : name.substr(cut + 2);
}

int Nv1BinaryTable::ReadRowCount(Nv1BinaryReader& reader, const std::string& tableName) {
  return Nv1BinaryReaderExtensions::ReadBoundedCount(reader, tableName + " 数据行数量",
                                                     Nv1BinaryReaderExtensions::MaximumRowCount);
}

void Nv1BinaryTable::FailRow(const std::string& tableName, int rowIndex, const std::string& typeName) {
  // Must run inside a catch block, as it nests the exception being handled. The index is
  // zero-based, so row 0 is reported as 1.
  std::throw_with_nested(InvalidDataError("[Nv1Data] 顺序 bytes 读取失败，table=" + tableName +
                                          ", row=" + std::to_string(rowIndex + 1) + ", type=" + typeName));
}

void Nv1BinaryTable::CheckFullyRead(const Nv1BinaryReader& reader, const std::string& tableName) {
  // Leftover bytes mean that the count or a row's field list does not match the body.
  if (reader.Remaining() != 0) {
    throw InvalidDataError("[Nv1Data] 顺序 bytes 末尾存在未消费字节，table=" + tableName +
                           ", remaining=" + std::to_string(reader.Remaining()));
  }
}

}  // namespace nv1::game
