// The JSON the game parses, on the built package: the package manifest into its entries (what
// start-up does), and the biggest templates and animator controllers parsed as documents by
// nlohmann-json (what their loaders do today), by simdjson alone, and by simdjson then turned
// into the nlohmann document the loaders walk.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/AssetManifest.h"
#include "engine/platform/SimdJson.h"

namespace {

const std::filesystem::path kPackage = NV1_DEMO_PACKAGE;

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

const std::string& ManifestText() {
  static const std::string text = ReadFile(kPackage / "DefaultPackage.manifest.json");
  return text;
}

// The texts of the largest `count` files of `kind` whose path starts with `prefix`.
std::vector<std::string> Largest(const std::string& kind, const std::string& prefix, size_t count) {
  const nv1::AssetManifest manifest = nv1::AssetManifest::Parse(ManifestText(), "manifest");
  std::vector<const nv1::AssetEntry*> picked;
  for (const nv1::AssetEntry& entry : manifest.entries())
    if (entry.kind == kind && entry.path.starts_with(prefix)) picked.push_back(&entry);
  std::sort(picked.begin(), picked.end(), [](auto* a, auto* b) { return a->size > b->size; });
  picked.resize(std::min(count, picked.size()));
  std::vector<std::string> texts;
  for (const nv1::AssetEntry* entry : picked) texts.push_back(ReadFile(kPackage / entry->file));
  return texts;
}

// The sets of files parsed per iteration, by the range argument.
const std::vector<std::string>& Files(int which) {
  static const std::vector<std::string> sets[] = {
      Largest("template", "Assets/QxRes/Prefabs/", 1),         // the biggest screen template
      Largest("template", "Assets/QxRes/FlashGO_nv1/", 20),    // the biggest clip templates
      Largest("animatorController", "Assets/QxRes/FlashGO_nv1/", 20),
  };
  return sets[which];
}

void Label(benchmark::State& state, const std::vector<std::string>& files) {
  size_t bytes = 0;
  for (const std::string& text : files) bytes += text.size();
  state.SetBytesProcessed(int64_t(state.iterations() * bytes));
  static const char* names[] = {"screen template", "20 clip templates", "20 controllers"};
  state.SetLabel(names[state.range(0)]);
}

void BM_ManifestParse(benchmark::State& state) {
  const std::string& text = ManifestText();
  for (auto _ : state) {
    nv1::AssetManifest manifest = nv1::AssetManifest::Parse(text, "manifest");
    benchmark::DoNotOptimize(manifest.entries().data());
  }
  state.SetBytesProcessed(int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_ManifestParse)->Unit(benchmark::kMillisecond);

void BM_DocumentNlohmann(benchmark::State& state) {
  const auto& files = Files(int(state.range(0)));
  for (auto _ : state)
    for (const std::string& text : files) {
      nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text);
      benchmark::DoNotOptimize(doc.size());
    }
  Label(state, files);
}
BENCHMARK(BM_DocumentNlohmann)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_DocumentSimdjson(benchmark::State& state) {
  const auto& files = Files(int(state.range(0)));
  simdjson::dom::parser parser;
  for (auto _ : state)
    for (const std::string& text : files) {
      simdjson::dom::element root;
      benchmark::DoNotOptimize(nv1::ParseJson(parser, text, root));
    }
  Label(state, files);
}
BENCHMARK(BM_DocumentSimdjson)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_DocumentSimdjsonToNlohmann(benchmark::State& state) {
  const auto& files = Files(int(state.range(0)));
  simdjson::dom::parser parser;
  for (auto _ : state)
    for (const std::string& text : files) {
      simdjson::dom::element root;
      nv1::ParseJson(parser, text, root);
      nlohmann::ordered_json doc = nv1::ToOrderedJson(root);
      benchmark::DoNotOptimize(doc.size());
    }
  Label(state, files);
}
BENCHMARK(BM_DocumentSimdjsonToNlohmann)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

}  // namespace
