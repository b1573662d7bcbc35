/*
 * Parses JSON text with simdjson and rebuilds the result as an nlohmann value. ParseJsonDocument
 * runs both steps with a parser of its own. ToJson recurses into array items and object members,
 * copying keys and strings out of the parser's document.
 */
#include "engine/platform/SimdJson.h"

#include <cstdint>
#include <string>

namespace nv1 {

bool ParseJson(simdjson::dom::parser& parser, std::string_view text, simdjson::dom::element& root) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return parser.parse(text.data(), text.size()).get(root) == simdjson::SUCCESS;
}

template <class Json>
Json ToJson(simdjson::dom::element value) {
  using Type = simdjson::dom::element_type;
  switch (value.type()) {
    case Type::ARRAY: {
      Json out = Json::array();
      // The switch has already established the type, so the unchecked getters are allowed here and
      // in the cases below.
      const simdjson::dom::array items = value.get_array().value_unsafe();
      for (simdjson::dom::element item : items) out.push_back(ToJson<Json>(item));
      return out;
    }
    case Type::OBJECT: {
      Json out = Json::object();
      const simdjson::dom::object members = value.get_object().value_unsafe();
      // Assigning through operator[] lets a repeated key overwrite: {"a":1,"a":2} yields a = 2.
      for (simdjson::dom::key_value_pair member : members)
        out[std::string(member.key)] = ToJson<Json>(member.value);
      return out;
    }
    case Type::INT64: {
      // simdjson gives signed integers below 2^63 whatever their sign.
      const int64_t n = value.get_int64().value_unsafe();
      // 7 becomes unsigned and -7 stays signed, the types nlohmann's own parser picks.
      return n >= 0 ? Json(static_cast<uint64_t>(n)) : Json(n);
    }
    case Type::UINT64:
      return value.get_uint64().value_unsafe();
    case Type::DOUBLE:
      return value.get_double().value_unsafe();
    case Type::STRING:
      return std::string(value.get_string().value_unsafe());
    case Type::BOOL:
      return value.get_bool().value_unsafe();
    case Type::NULL_VALUE:
      break;
  }
  return nullptr;
}

template <class Json>
Json ParseJsonDocument(std::string_view text) {
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  if (!ParseJson(parser, text, root)) return Json(Json::value_t::discarded);
  // The copy is complete before parser, which owns what root refers to, is destroyed.
  return ToJson<Json>(root);
}

// A Json type not instantiated here compiles against the header but fails to link.
template nlohmann::json ToJson<nlohmann::json>(simdjson::dom::element);
template nlohmann::ordered_json ToJson<nlohmann::ordered_json>(simdjson::dom::element);
template nlohmann::json ParseJsonDocument<nlohmann::json>(std::string_view);
template nlohmann::ordered_json ParseJsonDocument<nlohmann::ordered_json>(std::string_view);

}  // namespace nv1
