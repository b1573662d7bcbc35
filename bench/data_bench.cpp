// Game-data table load: a 100,000-row table in its container, decoded (verify + decrypt),
// read into rows, and both together as the repository does at start-up; rows with owning
// strings and lists, and rows keeping them in the table's storage. Then the demo package's own
// tables read into the game's own rows, as start-up and a new player state read them. Reports
// MB/s of the containers' bytes.
#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/platform/ByteWriter.h"
#include "engine/platform/SecureWipe.h"
#include "src/data/Nv1BinaryReaderExtensions.h"
#include "src/data/Nv1BinaryTable.h"
#include "src/data/Nv1DataCodec.h"
#include "src/data/Nv1DataFile.h"
#include "src/data/QxDataManager.h"
#include "bench/LateGameState.h"

namespace nv1::game {
namespace {

constexpr int kRows = 100000;
constexpr const char* kPath = "EN/enemy.dat.bytes";

// A row shaped like a character record: ids, a name, stats, flags and skill lists; with owning
// strings and lists, or keeping them in the table's storage.
template <bool InStorage>
struct BenchRowOf : IQxInfo {
  using Text = std::conditional_t<InStorage, std::string_view, std::string>;
  using List = std::conditional_t<InStorage, std::span<const int32_t>, std::vector<int32_t>>;
  using Grid = std::conditional_t<InStorage, std::span<const std::span<const int32_t>>, std::vector<std::vector<int32_t>>>;
  int32_t id = 0, job = 0, hp = 0, ap = 0, dp = 0;
  float speed = 0, range = 0;
  bool boss = false;
  Text name, flashName;
  List skills;
  Grid drops;
  static Text ReadText(Nv1BinaryReader& r) {
    if constexpr (InStorage) return r.ReadStringView();
    else return r.ReadString();
  }
  void InitFromBinaryReader(Nv1BinaryReader& r) override {
    id = r.ReadInt32();
    name = ReadText(r);
    flashName = ReadText(r);
    job = r.ReadInt32();
    hp = r.ReadInt32();
    ap = r.ReadInt32();
    dp = r.ReadInt32();
    speed = r.ReadSingle();
    range = r.ReadSingle();
    boss = r.ReadBoolean();
    if constexpr (InStorage) {
      skills = Nv1BinaryReaderExtensions::ReadInt32ArrayView(r);
      drops = Nv1BinaryReaderExtensions::ReadInt32MatrixView(r);
    } else {
      skills = Nv1BinaryReaderExtensions::ReadInt32Array(r);
      drops = Nv1BinaryReaderExtensions::ReadInt32Matrix(r);
    }
  }
};
using BenchRow = BenchRowOf<false>;
using BenchViewRow = BenchRowOf<true>;

struct Table {
  ByteBuffer body;
  ByteBuffer container;
  Table() {
    // Benchmark keys only.
    Nv1DataCodec::SetKeys({"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=",
                           "ICEiIyQlJicoKSorLC0uLzAxMjM0NTY3ODk6Ozw9Pj8=", "bench-enc", "bench-auth"});
    ByteWriter w;
    w.WriteInt32LittleEndian(kRows);
    for (int i = 0; i < kRows; ++i) {
      w.WriteInt32LittleEndian(10000 + i);
      w.WriteLengthPrefixedString("\xE8\xA1\x97\xE5\xA4\xB4\xE6\xB7\xB7\xE6\xB7\xB7 " + std::to_string(i));
      w.WriteLengthPrefixedString("enemy_street_thug");
      for (int v : {i % 9 + 1, 1200 + i % 300, 80 + i % 40, 30 + i % 20}) w.WriteInt32LittleEndian(v);
      w.WriteFloatLittleEndian(2.5f);
      w.WriteFloatLittleEndian(120.0f);
      w.WriteBoolean(i % 50 == 0);
      w.WriteInt32LittleEndian(3);
      for (int s : {101, 102, 103}) w.WriteInt32LittleEndian(s + i % 7);
      w.WriteInt32LittleEndian(2);
      for (int d = 0; d < 2; ++d) {
        w.WriteInt32LittleEndian(2);
        w.WriteInt32LittleEndian(500 + d);
        w.WriteInt32LittleEndian(30);
      }
    }
    body = w.Take();
    container = Nv1DataCodec::Encode(body, kPath);
  }
};

const Table& TheTable() {
  static Table table;
  return table;
}

void BM_DecodeContainer(benchmark::State& state) {
  const Table& t = TheTable();
  for (auto _ : state) {
    ByteBuffer plain = Nv1DataCodec::Decode(t.container, kPath);
    benchmark::DoNotOptimize(plain.data());
    SecureWipe::Wipe(plain);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(t.container.size()));
}
BENCHMARK(BM_DecodeContainer)->Unit(benchmark::kMillisecond);

template <typename Row>
void BM_ReadRows(benchmark::State& state) {
  const Table& t = TheTable();
  for (auto _ : state) {
    auto rows = Nv1BinaryTable::Read<Row>(t.body, "enemy");
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(t.body.size()));
}
BENCHMARK_TEMPLATE(BM_ReadRows, BenchRow)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_ReadRows, BenchViewRow)->Unit(benchmark::kMillisecond);

template <typename Row>
void BM_DecodeAndReadTable(benchmark::State& state) {
  const Table& t = TheTable();
  for (auto _ : state) {
    ByteBuffer plain = Nv1DataCodec::Decode(t.container, kPath);
    auto rows = Nv1BinaryTable::Read<Row>(plain, "enemy");
    SecureWipe::Wipe(plain);
    benchmark::DoNotOptimize(rows.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(t.container.size()));
  state.counters["rows"] = kRows;
  state.counters["MB"] = static_cast<double>(t.container.size()) / 1e6;
}
BENCHMARK_TEMPLATE(BM_DecodeAndReadTable, BenchRow)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_DecodeAndReadTable, BenchViewRow)->Unit(benchmark::kMillisecond);

// The demo package's tables in memory: the containers start-up fetches, kept so that the load
// below measures decode and rows, not the package's file reads.
struct PackageTables {
  std::map<std::string, std::shared_ptr<const ByteBuffer>, std::less<>> files;
  size_t bytes = 0;
  bool ok = false;
  PackageTables() {
    if (!bench::OpenDemoRepository(NV1_DEMO_PACKAGE)) return;
    // Every table the repository and a new player state read, captured as they are fetched.
    Nv1DataFile::SetAssetLoader([this](const std::string& path, std::shared_ptr<const ByteBuffer>& out) {
      AssetHandle handle = PackageManager::CreatePackage("DefaultPackage").LoadAssetSync<TextAsset>(path);
      auto text = handle.AssetObject<TextAsset>();
      if (!text) return false;
      out = std::make_shared<const ByteBuffer>(text->bytes());
      handle.Release();
      if (files.emplace(path, out).second) bytes += out->size();
      return true;
    });
    LoadAll();
    Nv1DataFile::SetAssetLoader([this](const std::string& path, std::shared_ptr<const ByteBuffer>& out) {
      auto found = files.find(path);
      if (found == files.end()) return false;
      out = found->second;
      return true;
    });
    ok = true;
  }
  // The repository afresh (buffer visuals, regions, skills, enemies, items, item groups, stages
  // and waves, store products, titles, summons, tips, arena rewards), then the hero roster with
  // its talent tables.
  static std::optional<std::vector<std::shared_ptr<QxHero>>> LoadAll() {
    QxDataManager::ResetShareDataManager();
    QxDataManager::ShareDataManager()->InitAllData();
    return QxDataManager::LoadHeroData();
  }
};

const PackageTables* ThePackageTables(benchmark::State& state) {
  static PackageTables tables;
  if (!tables.ok) state.SkipWithError("the demo package does not come up");
  return tables.ok ? &tables : nullptr;
}

void ReportTables(benchmark::State& state, const PackageTables& tables) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(tables.bytes));
  state.counters["tables"] = static_cast<double>(tables.files.size());
  state.counters["KB"] = static_cast<double>(tables.bytes) / 1e3;
}

// The load as start-up does it: the previous iteration's repository and heroes are let go
// outside the timed part.
void BM_DecodeAndReadGameTables(benchmark::State& state) {
  const PackageTables* tables = ThePackageTables(state);
  if (!tables) return;
  std::optional<std::vector<std::shared_ptr<QxHero>>> heroes;
  for (auto _ : state) {
    state.PauseTiming();
    heroes.reset();
    QxDataManager::ResetShareDataManager();
    state.ResumeTiming();
    heroes = PackageTables::LoadAll();
    benchmark::DoNotOptimize(heroes);
  }
  ReportTables(state, *tables);
}
BENCHMARK(BM_DecodeAndReadGameTables)->Unit(benchmark::kMicrosecond);

// The integrity check and decryption of the same 23 files alone, each under the path the game
// decodes it by: the share of the load above that is cryptography.
void BM_DecodeGameTablesOnly(benchmark::State& state) {
  const PackageTables* tables = ThePackageTables(state);
  if (!tables) return;
  const size_t prefix = Nv1DataFile::GameDataAssetDirectory.size() + 1;
  for (auto _ : state) {
    for (const auto& [path, bytes] : tables->files) {
      ByteBuffer plain = Nv1DataCodec::Decode(*bytes, std::string_view(path).substr(prefix));
      benchmark::DoNotOptimize(plain.data());
      SecureWipe::Wipe(plain);
    }
  }
  ReportTables(state, *tables);
}
BENCHMARK(BM_DecodeGameTablesOnly)->Unit(benchmark::kMicrosecond);

// The same with the rows let go inside the timed part, as the 100,000-row figures above do.
void BM_DecodeReadAndDropGameTables(benchmark::State& state) {
  const PackageTables* tables = ThePackageTables(state);
  if (!tables) return;
  for (auto _ : state) benchmark::DoNotOptimize(PackageTables::LoadAll());
  ReportTables(state, *tables);
}
BENCHMARK(BM_DecodeReadAndDropGameTables)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace nv1::game
