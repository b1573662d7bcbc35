/*
 * Parses an asset's bytes into one JSON object and checks its keys on construction, so a loader
 * sees only keys it listed. The loader then fetches members with Find, decides what a null means,
 * and converts values with Number, Integer or Vector, whose "what" text names the value in the
 * error. Failed checks end in Fail, which throws.
 */
#include "engine/assets/JsonAssetReader.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Errors.h"
#include "engine/platform/SimdJson.h"

namespace nv1 {
namespace {
// "[Type] ", built by appending (g++ 12 warns falsely on a literal + temporary string).
std::string Tag(std::string_view typeName) {
  std::string tag = "[";
  tag += typeName;
  tag += "] ";
  return tag;
}
}  // namespace

JsonAssetReader::JsonAssetReader(const AssetLoadRequest& request, std::string_view typeName,
                                 std::initializer_list<std::string_view> keys)
    : tag_(Tag(typeName)), path_(request.entry.path) {
  doc_ = ParseJsonDocument<nlohmann::json>(
      std::string_view(reinterpret_cast<const char*>(request.bytes.data()), request.bytes.size()));
  // Must precede the loop, since it.key() is valid only on an object. Fail can already name the
  // file because tag_ and path_ are set before the body.
  if (doc_.is_discarded() || !doc_.is_object()) Fail("not a JSON object");
  for (auto it = doc_.begin(); it != doc_.end(); ++it)
    if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) Fail("unknown key \"" + it.key() + "\"");
}

const nlohmann::json* JsonAssetReader::Find(std::string_view key) const {
  // The returned pointer points into doc_, so it must not outlive the reader.
  auto it = doc_.find(key);
  return it == doc_.end() ? nullptr : &*it;
}

float JsonAssetReader::Number(const nlohmann::json& value, const std::string& what) const {
  if (!value.is_number() || !std::isfinite(value.get<double>())) Fail(what + " must be a finite number, not " + value.dump());
  return value.get<float>();
}

int JsonAssetReader::Integer(const nlohmann::json& value, const std::string& what, int min, int max) const {
  // The test is on the JSON type, so 3.0 is refused where 3 is accepted.
  if (!value.is_number_integer() || value.get<int64_t>() < min || value.get<int64_t>() > max)
    Fail(what + " must be a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", not " +
         value.dump());
  return int(value.get<int64_t>());
}

Vector4 JsonAssetReader::Vector(const nlohmann::json& value, const std::string& what) const {
  if (!value.is_array() || value.size() != 4) Fail(what + " must be [x, y, z, w], not " + value.dump());
  return {Number(value[0], what), Number(value[1], what), Number(value[2], what), Number(value[3], what)};
}

void JsonAssetReader::Fail(const std::string& what) const { throw InvalidDataError(tag_ + path_ + ": " + what); }

}  // namespace nv1
