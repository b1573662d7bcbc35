#pragma once
// JSON read with simdjson's document parser, for files where parsing is a measured cost.
//
//   simdjson::dom::parser parser;
//   simdjson::dom::element root;
//   if (!ParseJson(parser, text, root)) ...;   // bad syntax, bad UTF-8, a text that ends early
//
// It accepts what nlohmann::json::parse accepts (RFC 8259, UTF-8 checked, surrogate pairs, one
// optional UTF-8 byte order mark), except an integer past 64 bits, which nlohmann reads as a
// float and simdjson refuses.
#include <string_view>

#include <nlohmann/json.hpp>
#include <simdjson.h>

namespace nv1 {

// Parses `text` into `parser`'s document; false on any error. `root` stays valid until the
// parser parses again or goes.
bool ParseJson(simdjson::dom::parser& parser, std::string_view text, simdjson::dom::element& root);

// The value as nlohmann would have parsed it into a `Json` (nlohmann::json or
// nlohmann::ordered_json): a repeated key keeps its last value (and, ordered, its first place),
// digits alone are unsigned, a '-' makes them signed, a fraction or an exponent a float.
template <class Json>
Json ToJson(simdjson::dom::element value);

inline nlohmann::ordered_json ToOrderedJson(simdjson::dom::element value) {
  return ToJson<nlohmann::ordered_json>(value);
}

// The text parsed as nlohmann::json::parse(text, nullptr, false) would (a discarded value for
// text it refuses), through simdjson.
template <class Json>
Json ParseJsonDocument(std::string_view text);

}  // namespace nv1
