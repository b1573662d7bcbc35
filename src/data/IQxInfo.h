#pragma once
// The interface of every game-data row. A row type also has a constructor without arguments
// that leaves it ready to be filled (lists empty, defaults set); the table reader creates each
// row with it and then calls InitFromBinaryReader, which reads the row's fields in file order.
#include <concepts>

#include "src/data/Nv1BinaryReader.h"

namespace nv1::game {

class IQxInfo {
 public:
  virtual ~IQxInfo() = default;
  virtual void InitFromBinaryReader(Nv1BinaryReader& reader) = 0;
};

// What Nv1BinaryTable::Read and Nv1DataFile::LoadInfoList accept as a row type.
template <typename T>
concept Nv1TableRow = std::derived_from<T, IQxInfo> && std::default_initializable<T>;

}  // namespace nv1::game
