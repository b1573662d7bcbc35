#pragma once
// Strict reading of the save document's values. The writer only ever writes integers that fit
// 32 bits, booleans and decimal member names, so anything else means the file was damaged or
// altered: it is refused whole (InvalidDataError) rather than read as a different state.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace nv1::game {

class Nv1SaveJsonValueReader {
 public:
  using Json = nlohmann::ordered_json;

  // The key's value, `absent` when the object lacks it. A value of another JSON kind (a
  // float, a string, an integer beyond 32 bits) is an InvalidDataError naming the key.
  static int32_t ReadInt(const Json& obj, std::string_view key, int32_t absent = 0);
  static int64_t ReadLong(const Json& obj, std::string_view key, int64_t absent = 0);
  static bool ReadBool(const Json& obj, std::string_view key, bool absent = false);
  // Any JSON number; absent or null reads as `absent`. Another kind is an InvalidDataError
  // "存档字段 " + key + " 不是数字。".
  static double ReadDouble(const Json& obj, std::string_view key, double absent = 0);
  // A JSON string; absent reads as `absent`, another kind is an InvalidDataError.
  static std::string ReadString(const Json& obj, std::string_view key, std::string_view absent = {});
  // A JSON integer that fits 32 bits; `what` names it in the error.
  static int32_t ToInt(const Json& value, std::string_view what);
  // An array of such integers; absent reads as empty.
  static std::vector<int32_t> ReadIntArray(const Json& obj, std::string_view key);
  // The key's object or array, none when absent; another kind is an InvalidDataError.
  static const Json* FindObject(const Json& obj, std::string_view key);
  static const Json* FindArray(const Json& obj, std::string_view key);
  // A member name that must be a decimal integer of 32 bits ("-" allowed, nothing else around
  // the digits); `key` names the member's object in the error.
  static int32_t ParseIdName(std::string_view name, std::string_view key);

  // The error every refusal raises: "[GameData] 存档字段无效：" + what.
  [[noreturn]] static void Fail(std::string_view what);
};

}  // namespace nv1::game
