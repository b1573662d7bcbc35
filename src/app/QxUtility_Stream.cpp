/*
 * Reads counted arrays from a ByteReader: a little-endian int32 count, then that many elements,
 * with nested arrays repeating this layout inside. The read methods pass an element reader and its
 * least size to ReadCounted, which gets a checked count from ReadCount and then loops. Array and
 * List forms differ only in a negative count, which throws for the first and gives an empty result
 * for the second. Each call takes its bytes from the caller's reader, so calls must follow the
 * order of the data.
 */
#include "src/app/QxUtility.h"

namespace nv1::game {
namespace {

enum class Form { Array, List };

// The element count, checked against the bytes left (each element needs at least
// minElementBytes) before anything is allocated; -1 for a negative count of a list.
int32_t ReadCount(ByteReader& reader, Form form, size_t minElementBytes) {
  const int32_t count = reader.ReadInt32LittleEndian();
  if (count < 0) {
    if (form == Form::List) return -1;
    throw InvalidDataError("[QxUtility] negative element count " + std::to_string(count));
  }
  // Widened to 64 bits first, so that a large count times the element size cannot overflow. Three
  // 8-byte elements need 24 bytes; with 20 left this throws before any element is read.
  if (static_cast<uint64_t>(count) * minElementBytes > reader.Remaining()) {
    throw EndOfStreamError("[QxUtility] element count " + std::to_string(count) + " needs more than the " +
                           std::to_string(reader.Remaining()) + " bytes left");
  }
  return count;
}

// minElementBytes is a lower bound, not the exact size: a nested array takes at least the 4 bytes
// of its own count, however many elements follow.
template <class T, class ReadOne>
std::vector<T> ReadCounted(ByteReader& reader, Form form, size_t minElementBytes, ReadOne&& readOne) {
  const int32_t count = ReadCount(reader, form, minElementBytes);
  std::vector<T> out;
  // Covers 0 and the -1 of a negative list count; cast to size_t, -1 would ask reserve for a huge
  // size.
  if (count <= 0) return out;
  out.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) out.push_back(readOne(reader));
  return out;
}

int32_t Int(ByteReader& r) { return r.ReadInt32LittleEndian(); }
int64_t Long(ByteReader& r) { return r.ReadInt64LittleEndian(); }
float Float(ByteReader& r) { return r.ReadFloatLittleEndian(); }
double Double(ByteReader& r) { return r.ReadDoubleLittleEndian(); }
std::string String(ByteReader& r) { return r.ReadLengthPrefixedString(); }

// Inner arrays are read as arrays: a negative inner count is invalid data.
template <class T>
std::vector<T> InnerArray(ByteReader& r, size_t elementBytes, T (*readOne)(ByteReader&)) {
  return ReadCounted<T>(r, Form::Array, elementBytes, readOne);
}

// The sizes must match what the element readers take from the stream. A string counts as 1, the
// least its length prefix can take.
std::vector<int32_t> IntArray(ByteReader& r) { return InnerArray<int32_t>(r, 4, Int); }
std::vector<int64_t> LongArray(ByteReader& r) { return InnerArray<int64_t>(r, 8, Long); }
std::vector<float> FloatArray(ByteReader& r) { return InnerArray<float>(r, 4, Float); }
std::vector<std::string> StringArray(ByteReader& r) { return InnerArray<std::string>(r, 1, String); }
std::vector<std::vector<float>> FloatArrayArray(ByteReader& r) {
  return ReadCounted<std::vector<float>>(r, Form::Array, 4, FloatArray);
}

}  // namespace

// An empty array on the stream means the default; a negative count still throws.
std::vector<int32_t> QxUtility::ReadIntArray(ByteReader& reader, const std::vector<int32_t>& defaultValue) {
  std::vector<int32_t> values = IntArray(reader);
  return values.empty() ? defaultValue : values;
}
std::vector<int32_t> QxUtility::ReadIntList(ByteReader& reader) {
  return ReadCounted<int32_t>(reader, Form::List, 4, Int);
}
std::vector<int64_t> QxUtility::ReadLongArray(ByteReader& reader) { return LongArray(reader); }
// ReadCounted returns the same empty vector for 0 and for a negative count, so this method calls
// ReadCount itself to tell them apart.
std::vector<int64_t> QxUtility::ReadLongList(ByteReader& reader, const std::vector<int64_t>& defaultValue) {
  // Only a count of 0 gives the default; a negative count gives an empty list.
  const int32_t count = ReadCount(reader, Form::List, 8);
  if (count == 0) return defaultValue;
  std::vector<int64_t> out;
  for (int32_t i = 0; i < count; ++i) out.push_back(Long(reader));
  return out;
}
std::vector<float> QxUtility::ReadFloatArray(ByteReader& reader, const std::vector<float>& defaultValue) {
  std::vector<float> values = FloatArray(reader);
  return values.empty() ? defaultValue : values;
}
std::vector<double> QxUtility::ReadDoubleArray(ByteReader& reader) { return InnerArray<double>(reader, 8, Double); }
std::vector<std::string> QxUtility::ReadStringArray(ByteReader& reader) { return StringArray(reader); }

std::vector<std::vector<int32_t>> QxUtility::ReadIntArrayArray(ByteReader& reader) {
  return ReadCounted<std::vector<int32_t>>(reader, Form::Array, 4, IntArray);
}
// Only the outer count may be negative here, since IntArray reads each row in Array form.
std::vector<std::vector<int32_t>> QxUtility::ReadIntArrayList(ByteReader& reader) {
  return ReadCounted<std::vector<int32_t>>(reader, Form::List, 4, IntArray);
}
std::vector<std::vector<int64_t>> QxUtility::ReadLongArrayArray(ByteReader& reader) {
  return ReadCounted<std::vector<int64_t>>(reader, Form::Array, 4, LongArray);
}
std::vector<std::vector<int64_t>> QxUtility::ReadLongArrayList(ByteReader& reader) {
  return ReadCounted<std::vector<int64_t>>(reader, Form::List, 4, LongArray);
}
std::vector<std::vector<float>> QxUtility::ReadFloatArrayArray(ByteReader& reader) { return FloatArrayArray(reader); }
// Each level has its own count: one block of one row of two floats takes 3 * 4 + 2 * 4 = 20 bytes.
std::vector<std::vector<std::vector<float>>> QxUtility::ReadFloatArrayArrayArray(ByteReader& reader) {
  return ReadCounted<std::vector<std::vector<float>>>(reader, Form::Array, 4, FloatArrayArray);
}
std::vector<std::vector<std::string>> QxUtility::ReadStringArrayArray(ByteReader& reader) {
  return ReadCounted<std::vector<std::string>>(reader, Form::Array, 4, StringArray);
}
std::vector<std::vector<std::string>> QxUtility::ReadStringArrayList(ByteReader& reader) {
  return ReadCounted<std::vector<std::string>>(reader, Form::List, 4, StringArray);
}

// Stored empty text cannot be told from a missing value; both give the default.
std::string QxUtility::ReadStringWithDefault(ByteReader& reader, std::string_view defaultValue) {
  std::string text = reader.ReadLengthPrefixedString();
  return text.empty() ? std::string(defaultValue) : text;
}

// The Integer style allows white space around the number but no comma, point or exponent: " 12 "
// gives 12, while "1,200" throws.
int32_t QxUtility::ReadIntFromString(ByteReader& reader) {
  const std::string text = reader.ReadLengthPrefixedString();
  if (auto v = ParseNumber<int32_t>(text, NumberStyle::Integer)) return *v;
  throw FormatError("[QxUtility] not an integer: \"" + text + "\"");
}

// Only 1 is true; other non-zero values such as 2 or -1 are false.
bool QxUtility::ReadBoolFromInt(ByteReader& reader) { return reader.ReadInt32LittleEndian() == 1; }

// The whole array is read even if it holds more than two floats, so the reader ends up behind it.
// One float alone gives the full default.
Vector2 QxUtility::ReadVector2(ByteReader& reader, Vector2 defaultValue) {
  const std::vector<float> v = FloatArray(reader);
  return v.size() < 2 ? defaultValue : Vector2{v[0], v[1]};
}

// Zeros are skipped, so they don't set bit 0: the values 0, 2 and 4 give 4 + 16 = 20.
int32_t QxUtility::ReadBitFromIntArray(ByteReader& reader) { return IntArrayToBitMask(ReadIntArray(reader), true); }

}  // namespace nv1::game
