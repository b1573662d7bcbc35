/*
 * Parses a settings resource once and hands out its members by type. Open is the only way to get a
 * reader, so every lookup works on a JSON object whose type marker has matched. The Read overloads
 * share one pattern: Find the member, leave the field untouched if it is absent, and Fail on a
 * wrong kind before assigning.
 */
#include "src/app/QxSO_SettingsReader.h"

#include <limits>

#include "engine/core/Errors.h"

namespace nv1::game {

std::optional<QxSO_SettingsReader> QxSO_SettingsReader::Open(const AssetLoadRequest& request,
                                                             std::string_view typeName) {
  const std::string source = request.entry.path;
  // With exceptions off, bad syntax yields a discarded value, which is then reported as
  // InvalidDataError with the resource path.
  auto document = nlohmann::ordered_json::parse(request.bytes.begin(), request.bytes.end(), nullptr, false);
  if (document.is_discarded() || !document.is_object())
    throw InvalidDataError("[QxSO] " + source + ": not a JSON object");
  auto type = document.find("$type");
  // A missing or non-text marker counts as another asset type, not as an error.
  if (type == document.end() || !type->is_string() || type->get<std::string>() != typeName) return std::nullopt;
  return QxSO_SettingsReader(std::move(document), source);
}

// The pointer refers into this reader's document, so it must not outlive the reader. A member set
// to JSON null is still found, and therefore fails the kind checks in Read.
const nlohmann::ordered_json* QxSO_SettingsReader::Find(std::string_view member) const {
  auto it = document_.find(std::string(member));
  return it == document_.end() ? nullptr : &*it;
}

void QxSO_SettingsReader::Fail(std::string_view member, std::string_view expected) const {
  throw InvalidDataError("[QxSO] " + source_ + ": \"" + std::string(member) + "\" must be " + std::string(expected));
}

void QxSO_SettingsReader::Read(std::string_view member, bool& field) const {
  const auto* value = Find(member);
  if (!value) return;
  if (!value->is_boolean()) Fail(member, "true or false");
  field = value->get<bool>();
}

void QxSO_SettingsReader::Read(std::string_view member, int32_t& field) const {
  const auto* value = Find(member);
  if (!value) return;
  if (!value->is_number_integer()) Fail(member, "a whole number");
  constexpr int64_t kMin = std::numeric_limits<int32_t>::min();
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  // The parser stores non-negative integers as unsigned, so each form is compared in its own type:
  // 3000000000 exceeds 2147483647 and fails, as does -3000000000 below kMin.
  const bool inRange = value->is_number_unsigned() ? value->get<uint64_t>() <= uint64_t(kMax)
                                                   : value->get<int64_t>() >= kMin && value->get<int64_t>() <= kMax;
  if (!inRange) Fail(member, "a 32-bit whole number");
  field = static_cast<int32_t>(value->get<int64_t>());
}

void QxSO_SettingsReader::Read(std::string_view member, std::string& field) const {
  const auto* value = Find(member);
  if (!value) return;
  if (!value->is_string()) Fail(member, "a text");
  field = value->get<std::string>();
}

}  // namespace nv1::game
