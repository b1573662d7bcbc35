/*
 * Turns members of a parsed JSON object into C++ values: a missing member gives the fallback, and
 * a present one of the wrong kind throws. ReadInt and ReadIntArray share ToInt for the range
 * check, and ReadIntArray finds its array through FindArray. FindObject and FindArray return
 * pointers into the caller's document, which must outlive them and stay unmodified while they are
 * used.
 */
#include "src/data/Nv1SaveJsonValueReader.h"

#include <charconv>
#include <limits>
#include <string>

#include "engine/core/Errors.h"

namespace nv1::game {

void Nv1SaveJsonValueReader::Fail(std::string_view what) {
  throw InvalidDataError("[GameData] 存档字段无效：" + std::string(what));
}

int32_t Nv1SaveJsonValueReader::ToInt(const Json& value, std::string_view what) {
  // The unsigned case comes first because is_number_integer is true for unsigned values too, and
  // reading 18446744073709551615 as signed would give -1 and pass the range test. 2147483647 is
  // accepted, 2147483648 refused.
  if (value.is_number_unsigned()) {
    const uint64_t v = value.get<uint64_t>();
    if (v <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return static_cast<int32_t>(v);
  } else if (value.is_number_integer()) {
    const int64_t v = value.get<int64_t>();
    if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max()) {
      return static_cast<int32_t>(v);
    }
  }
  Fail(what);
}

int32_t Nv1SaveJsonValueReader::ReadInt(const Json& obj, std::string_view key, int32_t absent) {
  auto it = obj.find(key);
  // Only a missing key gives the fallback; an explicit null goes on to ToInt and is refused.
  if (it == obj.end()) return absent;
  return ToInt(*it, key);
}

int64_t Nv1SaveJsonValueReader::ReadLong(const Json& obj, std::string_view key, int64_t absent) {
  auto it = obj.find(key);
  if (it == obj.end()) return absent;
  if (it->is_number_unsigned()) {
    const uint64_t v = it->get<uint64_t>();
    if (v <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return static_cast<int64_t>(v);
  } else if (it->is_number_integer()) {
    return it->get<int64_t>();
  }
  Fail(key);
}

bool Nv1SaveJsonValueReader::ReadBool(const Json& obj, std::string_view key, bool absent) {
  auto it = obj.find(key);
  if (it == obj.end()) return absent;
  // The numbers 0 and 1 are not taken as booleans.
  if (!it->is_boolean()) Fail(key);
  return it->get<bool>();
}

double Nv1SaveJsonValueReader::ReadDouble(const Json& obj, std::string_view key, double absent) {
  auto it = obj.find(key);
  // Unlike the other readers here, this one treats null as absent.
  if (it == obj.end() || it->is_null()) return absent;
  if (!it->is_number()) throw InvalidDataError("存档字段 " + std::string(key) + " 不是数字。");
  return it->get<double>();
}

std::string Nv1SaveJsonValueReader::ReadString(const Json& obj, std::string_view key, std::string_view absent) {
  auto it = obj.find(key);
  if (it == obj.end()) return std::string(absent);
  if (!it->is_string()) Fail(key);
  return it->get<std::string>();
}

std::vector<int32_t> Nv1SaveJsonValueReader::ReadIntArray(const Json& obj, std::string_view key) {
  std::vector<int32_t> values;
  const Json* array = FindArray(obj, key);
  if (array == nullptr) return values;
  values.reserve(array->size());
  // One bad element refuses the whole array, and the error names the array's key, not the
  // position.
  for (const Json& element : *array) values.push_back(ToInt(element, key));
  return values;
}

const Nv1SaveJsonValueReader::Json* Nv1SaveJsonValueReader::FindObject(const Json& obj, std::string_view key) {
  auto it = obj.find(key);
  if (it == obj.end()) return nullptr;
  if (!it->is_object()) Fail(key);
  return &*it;
}

const Nv1SaveJsonValueReader::Json* Nv1SaveJsonValueReader::FindArray(const Json& obj, std::string_view key) {
  auto it = obj.find(key);
  if (it == obj.end()) return nullptr;
  if (!it->is_array()) Fail(key);
  return &*it;
}

int32_t Nv1SaveJsonValueReader::ParseIdName(std::string_view name, std::string_view key) {
  int32_t value = 0;
  const char* end = name.data() + name.size();
  auto [ptr, ec] = std::from_chars(name.data(), end, value);
  // from_chars stops at the first character it cannot use, so "12a" yields 12 but leaves ptr short
  // of end and is refused. "2147483648" sets ec, and a leading "+" or space fails too. Leading
  // zeros pass, so "007" and "7" give the same value.
  if (name.empty() || ec != std::errc() || ptr != end) Fail(std::string(key) + "." + std::string(name));
  return value;
}

}  // namespace nv1::game
