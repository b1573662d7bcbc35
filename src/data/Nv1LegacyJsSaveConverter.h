#pragma once
// Turns the earlier edition's save JSON into the text of a current save document, strictly:
// every value with its JSON type and range, every id it names checked against the current game
// data. The first violation aborts the whole conversion with one message naming the field's path;
// nothing is partly converted. Stateless; reads the repository and changes nothing in it.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace nv1::game {

class QxHero;

class Nv1LegacyJsSaveConverter {
 public:
  using Json = nlohmann::ordered_json;

  // "tutorialProgress" values that mean the tutorial is behind the player.
  static constexpr int64_t LegacyTutorialTrainingResumeProgress = 100;
  static constexpr int64_t LegacyTutorialSkippedProgress = 9999;
  static constexpr int64_t LegacyTutorialCompletedProgress = 99999;

  // On success the compact text of the new document and an empty message; on failure an empty
  // text and "旧 JS 存档字段转换失败：" + the first violation.
  static bool TryConvert(std::string_view legacyJson, std::string& currentJson, std::string& errorMessage);

  // The typed readers; each raises InvalidDataError with the field's path.
  // A JSON integer, or a finite float without a fractional part that fits 64 bits, within the
  // range. 2^63 and unsigned integers above 2^63 - 1 do not fit and are not valid integers.
  static int64_t ReadIntValue(const Json& value, int64_t minimumValue, int64_t maximumValue, std::string_view fieldPath);
  static int64_t ReadInt(const Json& owner, std::string_view key, int64_t defaultValue, int64_t minimumValue,
                         int64_t maximumValue, std::string_view fieldPath);
  static int64_t ReadRequiredInt(const Json& owner, std::string_view key, int64_t minimumValue, int64_t maximumValue,
                                 std::string_view fieldPath);
  static bool ReadBool(const Json& owner, std::string_view key, bool defaultValue, std::string_view fieldPath);
  static double ReadDouble(const Json& owner, std::string_view key, double defaultValue, double minimumValue,
                           double maximumValue, std::string_view fieldPath);
  static std::string ReadString(const Json& owner, std::string_view key, std::string_view defaultValue,
                                std::string_view fieldPath);
  static void RequireObject(const Json* value, std::string_view fieldPath);
  static void RequireArray(const Json* value, std::string_view fieldPath);
  // Decimal digits only, 32 bits, above 0.
  static int32_t ParsePositiveIntKey(std::string_view key, std::string_view fieldPath);

 private:
  using HeroLookup = std::map<int32_t, std::shared_ptr<QxHero>>;
  static Json Convert(const Json& legacy);
};

}  // namespace nv1::game
