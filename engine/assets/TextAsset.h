#pragma once
// Assets whose content is their bytes.
//  - TextAsset: a "text" entry (".bytes", ".strings", ".txt" files); the bytes exactly as stored,
//    no decoding and no byte-order-mark stripping, so tables and text tables read what was packed.
//  - RawFileAsset: any entry's bytes, whatever its kind (the raw-file loads).
//  - JsonAsset: a "settings" entry parsed as JSON with its key order kept.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetTraits.h"

namespace nv1 {

class TextAsset {
 public:
  TextAsset(std::string name, std::vector<uint8_t> bytes) : name_(std::move(name)), bytes_(std::move(bytes)) {}
  const std::string& name() const { return name_; }
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::string_view text() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }

 private:
  std::string name_;
  std::vector<uint8_t> bytes_;
};

class RawFileAsset : public TextAsset {
 public:
  using TextAsset::TextAsset;
};

class JsonAsset {
 public:
  JsonAsset(std::string name, nlohmann::ordered_json document) : name_(std::move(name)), document_(std::move(document)) {}
  const std::string& name() const { return name_; }
  const nlohmann::ordered_json& document() const { return document_; }

 private:
  std::string name_;
  nlohmann::ordered_json document_;
};

// The asset name of a path: its last segment without the extension ("bt_ok" for ".../bt_ok.png";
// "Localizable.strings" for ".../Localizable.strings.bytes").
std::string AssetNameOf(std::string_view path);

template <>
struct AssetTraits<TextAsset> {
  static constexpr std::string_view kTypeName = "TextAsset";
  static bool AcceptsKind(std::string_view kind) { return kind == "text"; }
  static std::shared_ptr<TextAsset> Load(const AssetLoadRequest& request);
};

template <>
struct AssetTraits<RawFileAsset> {
  static constexpr std::string_view kTypeName = "RawFile";
  static bool AcceptsKind(std::string_view) { return true; }
  static std::shared_ptr<RawFileAsset> Load(const AssetLoadRequest& request);
};

template <>
struct AssetTraits<JsonAsset> {
  static constexpr std::string_view kTypeName = "JsonAsset";
  static bool AcceptsKind(std::string_view kind) { return kind == "settings"; }
  // Bytes that are not JSON are an InvalidDataError naming the path and the parser's place.
  static std::shared_ptr<JsonAsset> Load(const AssetLoadRequest& request);
};

}  // namespace nv1
