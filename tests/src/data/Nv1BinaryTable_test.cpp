/*
 * Feeds hand-built bodies to the table reader and checks the rows, or the exact error, that come
 * back. A body is a little-endian int32 row count followed by the rows' fields without tags or
 * separators, so each InitFromBinaryReader must consume just the bytes of its own row. Rows come
 * back as shared pointers. View rows point into storage that lives with their block, so the
 * lifetime tests drop the other handles, and in one case the body too, before they read what is
 * left.
 */
#include "src/data/Nv1BinaryTable.h"

#include <gtest/gtest.h>

#include <optional>
#include <span>
#include <string_view>

#include "engine/core/Errors.h"
#include "engine/platform/ByteReader.h"
#include "engine/platform/ByteWriter.h"
#include "engine/platform/TestBytes.h"
#include "src/data/DataTestKeys.h"
#include "src/data/Nv1BinaryReaderExtensions.h"

namespace nv1::game {
namespace {

using nv1::testing::Hex;
using testing::MessageOf;
using testing::NestedMessage;

// A row with every primitive kind, in this field order.
struct SampleRow : IQxInfo {
  // The tests write no sample row with id -1, so this default shows a row that was never filled.
  int32_t id = -1;
  float rate = 0;
  bool flag = false;
  std::string name;
  std::vector<int32_t> list;
  std::vector<std::vector<int32_t>> grid;
  void InitFromBinaryReader(Nv1BinaryReader& r) override {
    // The order of these reads is the format: nothing in the body names a field, so swapping two
    // of them shifts the bytes of all that follow.
    id = r.ReadInt32();
    rate = r.ReadSingle();
    flag = r.ReadBoolean();
    name = r.ReadString();
    list = Nv1BinaryReaderExtensions::ReadInt32Array(r);
    grid = Nv1BinaryReaderExtensions::ReadInt32Matrix(r);
  }
};

// The same fields kept in the table's storage.
struct SampleViewRow : IQxInfo {
  int32_t id = -1;
  float rate = 0;
  bool flag = false;
  // The view owns nothing: it is valid only while the storage of the row's block lives, which a
  // handle to the row keeps alive.
  std::string_view name;
  std::span<const int32_t> list;
  // The outer elements are themselves spans, so the inner lists and the array of spans over them
  // both need storage that outlives the read.
  std::span<const std::span<const int32_t>> grid;
  void InitFromBinaryReader(Nv1BinaryReader& r) override {
    id = r.ReadInt32();
    rate = r.ReadSingle();
    flag = r.ReadBoolean();
    // The view reads need a reader that has table storage; a reader built directly on a buffer
    // throws InvalidOperationError here.
    name = r.ReadStringView();
    list = Nv1BinaryReaderExtensions::ReadInt32ArrayView(r);
    grid = Nv1BinaryReaderExtensions::ReadInt32MatrixView(r);
  }
};

// std::span has no operator==, so a span is copied into a vector before it is compared.
std::vector<int32_t> ToVector(std::span<const int32_t> values) { return {values.begin(), values.end()}; }

// One row is four bytes, so a body is short to write by hand: n rows take 4 + 4n bytes with the
// count.
struct IntRow : IQxInfo {
  int32_t value = 0;
  void InitFromBinaryReader(Nv1BinaryReader& r) override { value = r.ReadInt32(); }
};

// A row that hands out its own handle, as battle characters do.
struct SelfHandingRow : IQxInfo, std::enable_shared_from_this<SelfHandingRow> {
  int32_t value = 0;
  void InitFromBinaryReader(Nv1BinaryReader& r) override { value = r.ReadInt32(); }
};

// A row that hands out its own handle and keeps a text in table storage.
struct SelfHandingViewRow : IQxInfo, std::enable_shared_from_this<SelfHandingViewRow> {
  std::string_view name;
  void InitFromBinaryReader(Nv1BinaryReader& r) override { name = r.ReadStringView(); }
};

// A row that rejects a value of its own.
struct CheckedRow : IQxInfo {
  // The error is thrown from inside the row read, so the table reader has to wrap it with the
  // table name and row number.
  void InitFromBinaryReader(Nv1BinaryReader& r) override {
    if (r.ReadInt32() < 0) throw InvalidDataError("negative id");
  }
};

// Writes one row in the order in which SampleRow and SampleViewRow read it. Only id and name vary;
// the list is {10, -20} and the grid {{5}, {}}. With an empty name a row takes 38 bytes: 4 + 4 + 1
// for the numbers and the flag, 1 for the name's length, and seven int32 values.
void WriteSample(ByteWriter& w, int32_t id, const std::string& name) {
  w.WriteInt32LittleEndian(id);
  w.WriteFloatLittleEndian(1.5f);
  w.WriteBoolean(true);
  w.WriteLengthPrefixedString(name);
  w.WriteInt32LittleEndian(2);
  w.WriteInt32LittleEndian(10);
  w.WriteInt32LittleEndian(-20);
  // The outer length 2 comes first, then each inner list with its own length: 1 followed by 5,
  // then 0 with nothing after it.
  w.WriteInt32LittleEndian(2);
  w.WriteInt32LittleEndian(1);
  w.WriteInt32LittleEndian(5);
  w.WriteInt32LittleEndian(0);
}

TEST(Nv1BinaryTableTest, ReadsRowsFieldByFieldInFileOrder) {
  ByteWriter w;
  w.WriteInt32LittleEndian(2);
  WriteSample(w, 101, "\xE4\xBD\xA0");
  // The empty name has a list and a grid after it, so a zero length that consumed too much or too
  // little would spoil the fields behind it.
  WriteSample(w, 102, "");
  auto rows = Nv1BinaryTable::Read<SampleRow>(w.Buffer(), "role");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->id, 101);
  EXPECT_EQ(rows[0]->rate, 1.5f);
  EXPECT_TRUE(rows[0]->flag);
  EXPECT_EQ(rows[0]->name, "\xE4\xBD\xA0");
  EXPECT_EQ(rows[0]->list, (std::vector<int32_t>{10, -20}));
  EXPECT_EQ(rows[0]->grid, (std::vector<std::vector<int32_t>>{{5}, {}}));
  EXPECT_EQ(rows[1]->id, 102);
  EXPECT_EQ(rows[1]->name, "");
}

TEST(Nv1BinaryTableTest, RowsKeepTheirTextsAndListsInTheirBlocksStorage) {
  // More rows than one block holds, with texts longer than a string keeps inline.
  const size_t count = Nv1BinaryTable::kRowsPerBlock + 3;
  // With three rows more than a block holds, the first and the last row lie in different blocks.
  ByteWriter w;
  w.WriteInt32LittleEndian(int32_t(count));
  for (size_t i = 0; i < count; ++i) WriteSample(w, int32_t(i), "\xE8\xA1\x97 long enough to leave a string " + std::to_string(i));
  const ByteBuffer body = w.Take();
  std::vector<std::shared_ptr<SampleViewRow>> rows = Nv1BinaryTable::Read<SampleViewRow>(body, "role");
  ASSERT_EQ(rows.size(), count);
  // Only the last row's handle is kept: its block, and the views into it, must stay.
  std::shared_ptr<SampleViewRow> first = rows.front(), kept = rows.back();
  // From here `first` and `kept` are the only handles, each holding its own block.
  rows.clear();
  EXPECT_EQ(first->id, 0);
  EXPECT_EQ(first->name, "\xE8\xA1\x97 long enough to leave a string 0");
  // Lets go of the first block. The checks on `kept` would then read freed memory if its views
  // pointed there.
  first.reset();
  EXPECT_EQ(kept->id, int32_t(count - 1));
  EXPECT_EQ(kept->rate, 1.5f);
  EXPECT_TRUE(kept->flag);
  EXPECT_EQ(kept->name, "\xE8\xA1\x97 long enough to leave a string " + std::to_string(count - 1));
  EXPECT_EQ(ToVector(kept->list), (std::vector<int32_t>{10, -20}));
  ASSERT_EQ(kept->grid.size(), 2u);
  EXPECT_EQ(ToVector(kept->grid[0]), std::vector<int32_t>{5});
  EXPECT_TRUE(kept->grid[1].empty());

  // A damaged text is repaired as the owning read repairs it; empty texts and lists are empty.
  ByteWriter damaged;
  damaged.WriteInt32LittleEndian(1);
  damaged.WriteInt32LittleEndian(3);
  damaged.WriteFloatLittleEndian(0);
  damaged.WriteBoolean(false);
  damaged.WriteBytes(Hex("04 61ff6263"));
  damaged.WriteInt32LittleEndian(0);
  damaged.WriteInt32LittleEndian(0);
  const auto repaired = Nv1BinaryTable::Read<SampleViewRow>(damaged.Buffer(), "role");
  // The text is four bytes in the body but six here, since U+FFFD takes three; the view therefore
  // cannot point at the body's bytes and needs a repaired copy in storage. The literal is split
  // before "bc" because b and c are hex digits and would otherwise extend the \xBD escape.
  EXPECT_EQ(repaired[0]->name, "a\xEF\xBF\xBD" "bc");
  EXPECT_TRUE(repaired[0]->list.empty());
  EXPECT_TRUE(repaired[0]->grid.empty());
}

TEST(Nv1BinaryTableTest, ARowThatHandsOutItsOwnHandleOwnsOne) {
  ByteWriter w;
  w.WriteInt32LittleEndian(3);
  for (int32_t v : {7, 8, 9}) w.WriteInt32LittleEndian(v);
  const auto rows = Nv1BinaryTable::Read<SelfHandingRow>(w.Buffer(), "role");
  ASSERT_EQ(rows.size(), 3u);
  // std::shared_ptr fills a row's weak handle when it takes ownership of that row. An aliasing
  // pointer into a block does not, and lock() would then return null, so such rows need a handle
  // of their own.
  for (const auto& row : rows) EXPECT_EQ(row->weak_from_this().lock(), row) << row->value;
}

TEST(Nv1BinaryTableTest, ARowThatHandsOutItsOwnHandleKeepsItsTextsInItsBlocksStorage) {
  // Two blocks' worth; the body is gone and only the last row is kept.
  const size_t count = Nv1BinaryTable::kRowsPerBlock + 3;
  ByteWriter w;
  w.WriteInt32LittleEndian(int32_t(count));
  for (size_t i = 0; i < count; ++i) w.WriteLengthPrefixedString("a name long enough to leave a string, row " + std::to_string(i));
  // The optional lets the test destroy the body at a chosen point, before any name is read.
  std::optional<ByteBuffer> body = w.Take();
  std::vector<std::shared_ptr<SelfHandingViewRow>> rows = Nv1BinaryTable::Read<SelfHandingViewRow>(*body, "role");
  body.reset();
  ASSERT_EQ(rows.size(), count);
  for (const auto& row : rows) ASSERT_EQ(row->weak_from_this().lock(), row) << row->name;
  const std::shared_ptr<SelfHandingViewRow> last = rows.back();
  rows.clear();
  // With the vector cleared, the weak handle can only lock if `last` itself owns the row.
  EXPECT_EQ(last->weak_from_this().lock(), last);
  EXPECT_EQ(last->name, "a name long enough to leave a string, row " + std::to_string(count - 1));
}

TEST(Nv1BinaryTableTest, AReaderWithoutTableStorageRefusesAViewRead) {
  ByteWriter w;
  w.WriteLengthPrefixedString("name");
  // This reader comes straight from a buffer, not from a table read, so it has nowhere to keep a
  // text that a view could point at.
  Nv1BinaryReader reader(w.Buffer());
  try {
    reader.ReadStringView();
    FAIL() << "accepted";
  } catch (const InvalidOperationError& e) {
    EXPECT_STREQ(e.what(), "[Nv1Data] this reader has no table storage: read owning strings and lists");
  }
}

TEST(Nv1BinaryTableTest, PrimitiveEdgeValues) {
  // A bool byte of 2 is true; invalid UTF-8 reads as U+FFFD.
  auto rows = Nv1BinaryTable::Read<IntRow>(Hex("00000000"), "tips");
  // A count of 0 is a valid table without rows, not an error.
  EXPECT_TRUE(rows.empty());
  // The first 02 is the flag, the second the text's length, and c3 ff the text. In UTF-8 c3 opens
  // a two-byte sequence that ff cannot continue, so each byte is replaced on its own, giving two
  // U+FFFD.
  ByteBuffer data = Hex("02 02c3ff");
  Nv1BinaryReader r(data);
  EXPECT_TRUE(r.ReadBoolean());
  EXPECT_EQ(r.ReadString(), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

// Owning reads and reads into table storage fail alike, before allocating what a count asks.
template <typename Row>
void ExpectMalformedBodiesNameTheTableAndTheRow(const std::string& type) {
  // `message` is the whole outer text. `inner` is the start of the nested error's text, and empty
  // where the error must have none.
  struct Case { const char* what; ByteBuffer body; std::string message; std::string inner; };
  // The prefix of errors raised while a row is read. The row number added to it counts from 1.
  const std::string failed = "[Nv1Data] 顺序 bytes 读取失败，table=role, row=";
  const std::string overrun = "Unable to read beyond the end of the data";
  // Counts are tested on both sides of the limit: 1000001 is refused as out of range, while
  // 1000000 is accepted and fails only when row 1 finds no bytes. A bad row count or leftover
  // bytes belong to no row, so their errors carry neither a row number nor a nested error.
  const Case cases[] = {
      {"count -1", Hex("ffffffff"), "[Nv1Data] role 数据行数量越界，value=-1, maximum=1000000", ""},
      {"count 1000001", Hex("41420f00"), "[Nv1Data] role 数据行数量越界，value=1000001, maximum=1000000", ""},
      {"count 1000000 then no rows", Hex("40420f00"), failed + "1, type=" + type,
       overrun},
      {"two rows declared, one present", Hex("02000000 01000000 0000c03f 01 00 00000000 00000000"),
       failed + "2, type=" + type, overrun},
      {"one extra byte", Hex("01000000 01000000 0000c03f 01 00 00000000 00000000 ff"),
       "[Nv1Data] 顺序 bytes 末尾存在未消费字节，table=role, remaining=1", ""},
      {"string past the end", Hex("01000000 01000000 0000c03f 01 05616263"),
       failed + "1, type=" + type, overrun},
      {"huge string length", Hex("01000000 01000000 0000c03f 01 ffffffff07"),
       failed + "1, type=" + type, overrun},
      {"array length -1", Hex("01000000 01000000 0000c03f 01 00 ffffffff"),
       failed + "1, type=" + type,
       "[Nv1Data] 数组长度越界，value=-1, maximum=1000000"},
      {"matrix outer length 1000001", Hex("01000000 01000000 0000c03f 01 00 00000000 41420f00"),
       failed + "1, type=" + type,
       "[Nv1Data] 二维数组外层长度越界，value=1000001, maximum=1000000"},
      {"matrix inner length -5", Hex("01000000 01000000 0000c03f 01 00 00000000 01000000 fbffffff"),
       failed + "1, type=" + type,
       "[Nv1Data] 数组长度越界，value=-5, maximum=1000000"},
      {"array length 1000000 past the end", Hex("01000000 01000000 0000c03f 01 00 40420f00 01000000"),
       failed + "1, type=" + type, overrun},
      {"matrix outer length 1000000 past the end", Hex("01000000 01000000 0000c03f 01 00 00000000 40420f00 00000000"),
       failed + "1, type=" + type, overrun},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      Nv1BinaryTable::Read<Row>(c.body, "role");
      ADD_FAILURE() << "accepted";
    } catch (const InvalidDataError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
      std::string inner = NestedMessage(e);
      // An empty `inner` compares the full nested text, so an unexpected nested error fails.
      // Otherwise only its beginning is compared, which leaves the reader free to add details.
      EXPECT_EQ(c.inner.empty() ? inner : inner.substr(0, c.inner.size()), c.inner);
    }
  }
}

TEST(Nv1BinaryTableTest, MalformedBodiesNameTheTableAndTheRow) {
  ExpectMalformedBodiesNameTheTableAndTheRow<SampleRow>("SampleRow");
  ExpectMalformedBodiesNameTheTableAndTheRow<SampleViewRow>("SampleViewRow");
}

TEST(Nv1BinaryTableTest, ARowsOwnErrorIsKeptInsideAndTheTypeNamesAnUnnamedTable) {
  // Two rows are declared: 1 passes, and ffffffff is -1, which CheckedRow refuses, hence row=2 in
  // the message.
  ByteBuffer body = Hex("02000000 01000000 ffffffff");
  try {
    Nv1BinaryTable::Read<CheckedRow>(body, "");
    FAIL();
  } catch (const InvalidDataError& e) {
    EXPECT_STREQ(e.what(), "[Nv1Data] 顺序 bytes 读取失败，table=CheckedRow, row=2, type=CheckedRow");
    EXPECT_EQ(NestedMessage(e), "negative id");
  }
  EXPECT_EQ(MessageOf<InvalidDataError>([] { Nv1BinaryTable::Read<IntRow>(Hex("ffffffff"), ""); }),
            "[Nv1Data] IntRow 数据行数量越界，value=-1, maximum=1000000");
}

TEST(Nv1BinaryTableTest, RunningOutWhileReadingTheCountIsTheReadersOwnError) {
  // Zero and three bytes are both short of the four the count needs. No row has been started, so
  // the reader's EndOfStreamError comes through unwrapped.
  for (const char* body : {"", "010000"}) {
    SCOPED_TRACE(body);
    EXPECT_THROW(Nv1BinaryTable::Read<IntRow>(Hex(body), "tips"), EndOfStreamError);
  }
}

}  // namespace
}  // namespace nv1::game
