/*
 * Validates the JSON rows of a table and serializes them into a binary body. EncodeBody and
 * CheckRows share one walk, EncodeRows, which takes a writer that may be null: with a null writer
 * the same checks run and nothing is written, so checking and encoding cannot drift apart.
 * EncodeRows matches each row's keys against the schema in order and passes each value to
 * WriteField, which checks it before writing it. A failure is thrown as a PackError, in most cases
 * through a RowPlace that describes the row. The remaining functions build the table's paths and
 * wrap a finished body.
 */
#include "apps/nv1-pack/TableEncoder.h"

#include <cmath>
#include <limits>

#include "apps/nv1-pack/PackContext.h"
#include "engine/platform/ByteWriter.h"
#include "src/data/Nv1DataCodec.h"
#include "src/data/Nv1DataFile.h"

namespace nv1::pack {

namespace {

using Json = nlohmann::ordered_json;

// Names the place of a failure: the file, the row and, when known, the row's key (its first field).
struct RowPlace {
  // The references and the pointer are borrowed from the caller, so a RowPlace must not outlive
  // the row loop that builds it.
  const std::string& sourceName;
  size_t row;  // 1-based
  const Json* object;
  const TableSchema& schema;

  std::string Describe() const {
    std::string text = sourceName + " row " + std::to_string(row);
    // This also runs for rows that failed the object check, so the shape is tested before the key
    // lookup. With a leading integer field the result reads like "tables/EN/skill.json row 3
    // (skillId 12)".
    if (object && object->is_object() && !schema.fields.empty()) {
      auto key = object->find(schema.fields.front().name);
      if (key != object->end() && key->is_number_integer())
        text += " (" + schema.fields.front().name + " " + std::to_string(key->get<int64_t>()) + ")";
    }
    return text;
  }
  // The noreturn mark is what lets Int32Of end in a call to Fail without a return statement.
  [[noreturn]] void Fail(const std::string& field, const std::string& why) const {
    throw PackError(Describe() + ": field \"" + field + "\": " + why);
  }
};

std::string Shown(const Json& value) {
  std::string text = value.dump();
  // A longer dump is cut to 37 bytes plus three dots, which keeps messages at 40 bytes.
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

int32_t Int32Of(const Json& value, const RowPlace& place, const std::string& field, const char* what = "an int32") {
  if (value.is_number_integer()) {
    // Unsigned values are compared as uint64_t, because one above the int64_t range would turn
    // negative if read as signed and could slip past the bounds. So 2147483648 is reported as out
    // of range, while 1.0 is not an integer in JSON terms and gets the "found" message.
    if (value.is_number_unsigned()) {
      const uint64_t v = value.get<uint64_t>();
      if (v <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return static_cast<int32_t>(v);
    } else {
      const int64_t v = value.get<int64_t>();
      if (v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max())
        return static_cast<int32_t>(v);
    }
    place.Fail(field, std::string("expected ") + what + ", " + Shown(value) + " is out of range");
  }
  place.Fail(field, std::string("expected ") + what + ", found " + Shown(value));
}

float Float32Of(const Json& value, const RowPlace& place, const std::string& field) {
  if (!value.is_number()) place.Fail(field, "expected a number, found " + Shown(value));
  const double v = value.get<double>();
  // The range is checked before the cast, as converting a double outside the float range is
  // undefined. Integers are accepted too, and precision beyond float32 is rounded away without an
  // error.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
    place.Fail(field, "expected a float32, " + Shown(value) + " is out of range");
  return static_cast<float>(v);
}

void CheckCount(size_t count, const RowPlace& place, const std::string& field) {
  if (count > static_cast<size_t>(TableEncoder::kMaximumArrayLength))
    place.Fail(field, "holds " + std::to_string(count) + " entries, more than the game reads");
}

void WriteInt32Array(ByteWriter* out, const Json& value, const RowPlace& place, const std::string& field) {
  if (!value.is_array()) place.Fail(field, "expected an int32 array, found " + Shown(value));
  // The count is checked before it is narrowed to int32, so the cast below cannot overflow. The
  // array [5, 7] is written as 2, 5, 7, and an empty one as a single 0.
  CheckCount(value.size(), place, field);
  if (out) out->WriteInt32LittleEndian(static_cast<int32_t>(value.size()));
  for (const Json& element : value) {
    const int32_t v = Int32Of(element, place, field, "an array of int32");
    if (out) out->WriteInt32LittleEndian(v);
  }
}

// The schema's readAsFloat flag plays no part here: such a field is still checked and written as
// an int32.
void WriteField(ByteWriter* out, const FieldSpec& spec, const Json& value, const RowPlace& place) {
  switch (spec.type) {
    case FieldType::Int32: {
      const int32_t v = Int32Of(value, place, spec.name);
      if (out) out->WriteInt32LittleEndian(v);
      break;
    }
    case FieldType::Float32: {
      const float v = Float32Of(value, place, spec.name);
      if (out) out->WriteFloatLittleEndian(v);
      break;
    }
    case FieldType::Bool:
      if (!value.is_boolean()) place.Fail(spec.name, "expected true or false, found " + Shown(value));
      if (out) out->WriteBoolean(value.get<bool>());
      break;
    case FieldType::String: {
      if (!value.is_string()) place.Fail(spec.name, "expected a string, found " + Shown(value));
      const std::string& text = value.get_ref<const std::string&>();
      if (text.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max()))
        place.Fail(spec.name, "the text is too long");
      if (out) out->WriteLengthPrefixedString(text);
      break;
    }
    case FieldType::Int32Array:
      WriteInt32Array(out, value, place, spec.name);
      break;
    case FieldType::Int32Matrix:
      if (!value.is_array()) place.Fail(spec.name, "expected an int32 matrix (array of arrays), found " + Shown(value));
      CheckCount(value.size(), place, spec.name);
      if (out) out->WriteInt32LittleEndian(static_cast<int32_t>(value.size()));
      // Each inner array carries its own count, so the inner lengths may differ: [[1, 2], []] is
      // written as 2, 2, 1, 2, 0.
      for (const Json& inner : value) WriteInt32Array(out, inner, place, spec.name);
      break;
  }
}

void EncodeRows(ByteWriter* out, const TableSchema& schema, const Json& rows, const std::string& sourceName) {
  if (!rows.is_array()) throw PackError(sourceName + ": a table source is a JSON array of rows");
  if (rows.size() > static_cast<size_t>(TableEncoder::kMaximumRowCount))
    throw PackError(sourceName + ": " + std::to_string(rows.size()) + " rows, more than the game reads");
  if (out) out->WriteInt32LittleEndian(static_cast<int32_t>(rows.size()));
  for (size_t i = 0; i < rows.size(); ++i) {
    const Json& row = rows[i];
    RowPlace place{sourceName, i + 1, &row, schema};
    if (!row.is_object()) throw PackError(place.Describe() + ": a row is a JSON object");
    // The body has no names, so a field in the wrong place would be read as its neighbour.
    auto it = row.begin();
    // Row and schema are walked in step, which relies on ordered_json keeping the keys in the
    // order of the source text.
    for (const FieldSpec& spec : schema.fields) {
      if (it == row.end()) place.Fail(spec.name, "missing");
      if (it.key() != spec.name) {
        // Separates a misplaced field from an absent one. If the schema wants id then name and the
        // row starts with name, the message says "out of order" when id follows later and
        // "missing" when it does not.
        if (row.contains(spec.name)) place.Fail(spec.name, "out of order: \"" + it.key() + "\" comes before it");
        place.Fail(spec.name, "missing (found \"" + it.key() + "\" in its place)");
      }
      WriteField(out, spec, it.value(), place);
      ++it;
    }
    // All schema fields have been matched by now, so whatever remains is surplus; the first such
    // key is reported.
    if (it != row.end()) place.Fail(it.key(), "not a field of " + schema.rowType);
  }
}

}  // namespace

ByteBuffer TableEncoder::EncodeBody(const TableSchema& schema, const Json& rows, const std::string& sourceName) {
  ByteWriter out;
  EncodeRows(&out, schema, rows, sourceName);
  return out.Take();
}

void TableEncoder::CheckRows(const TableSchema& schema, const Json& rows, const std::string& sourceName) {
  EncodeRows(nullptr, schema, rows, sourceName);
}

std::string TableEncoder::RelativePath(const std::string& folder, const std::string& tableName) {
  return folder + "/" + tableName + ".dat.bytes";
}

std::string TableEncoder::PackagePath(const std::string& folder, const std::string& tableName) {
  return std::string(game::Nv1DataFile::GameDataAssetDirectory) + "/" + RelativePath(folder, tableName);
}

// The path given here should come from RelativePath with the same folder and table name that
// PackagePath gets, so that the container and its place in the package agree.
ByteBuffer TableEncoder::EncodeContainer(ByteSpan body, const std::string& relativePath) {
  return game::Nv1DataCodec::Encode(body, relativePath);
}

}  // namespace nv1::pack
