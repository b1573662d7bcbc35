/*
 * Turns a table name into a relative path, fetches the file stored there and passes both bytes and
 * path to the container codec, since the path takes part in verification. The language folder and
 * the optional replacement loader share one function-local static, which the setters change and
 * each load reads, with no lock. A missing file gives an empty optional, while a damaged or
 * unencrypted one raises.
 */
#include "src/data/Nv1DataFile.h"

#include "engine/assets/TextAsset.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "src/app/Nv1LanguageSettings.h"
#include "src/app/QxUtility.h"
#include "src/data/Nv1DataCodec.h"

namespace nv1::game {
namespace {

struct State {
  std::string currentLanguage = "EN";
  Nv1DataFile::AssetLoader loader;
};

State& GetState() {
  static State state;
  return state;
}

bool TryLoad(const std::string& assetPath, std::shared_ptr<const ByteBuffer>& bytes) {
  bytes.reset();
  if (assetPath.empty()) return false;
  // An installed loader replaces the asset service completely: its false is final, and the damage
  // check below is not reached.
  if (const auto& loader = GetState().loader) return loader(assetPath, bytes);
  std::shared_ptr<TextAsset> text;
  if (!QxUtility::QxTryLoadRes<TextAsset>(assetPath, text)) {
    // Only a table the package does not hold is missing; one it holds but cannot read is damage.
    if (QxUtility::QxIsListedRes(assetPath))
      throw InvalidDataError("[Nv1Data] 数据表文件已损坏，无法读取，path=" + assetPath + "：" + QxUtility::QxLastLoadError());
    return false;
  }
  // The asset's own bytes, kept alive by the asset: no copy of the file.
  bytes = std::shared_ptr<const ByteBuffer>(text, &text->bytes());
  return true;
}

}  // namespace

const std::string& Nv1DataFile::CurrentLanguage() { return GetState().currentLanguage; }

void Nv1DataFile::SetCurrentLanguage(std::string folderCode) { GetState().currentLanguage = std::move(folderCode); }

const std::set<std::string, std::less<>>& Nv1DataFile::LocalizedFileNameSet() {
  static const std::set<std::string, std::less<>> names = {"ac", "enemy", "i", "role", "skill", "summon", "tips", "world"};
  return names;
}

void Nv1DataFile::SetAssetLoader(AssetLoader loader) { GetState().loader = std::move(loader); }

void Nv1DataFile::ResetForTests() { GetState() = State{}; }

std::optional<ByteBuffer> Nv1DataFile::LoadBytes(std::string_view fileName) {
  const std::string name(fileName);
  const bool localized = LocalizedFileNameSet().contains(fileName);
  const std::string folder = localized ? CurrentLanguage() : "Common";
  // With language "PT", "skill" becomes "PT/skill.dat.bytes"; a name outside the set goes to
  // "Common/" whatever the language.
  std::string relativePath = folder + "/" + name + ".dat.bytes";
  std::string assetPath = std::string(GameDataAssetDirectory) + "/" + relativePath;

  std::shared_ptr<const ByteBuffer> asset;
  if (!TryLoad(assetPath, asset)) {
    // Tested before the fallback, so a language that must ship its own tables never silently gets
    // English rows.
    if (Nv1LanguageSettings::RequiresExactLocalizationResources(folder)) {
      Log::Error("[Nv1LocalizedData] 正式新增语言数据表缺失：language=" + folder + "，path=" + assetPath);
      return std::nullopt;
    }
    // "Common" has no second place to look, and for "EN" the fallback would repeat the same path.
    if (folder == "Common" || folder == "EN") return std::nullopt;
    // The English copy verifies under its own path.
    relativePath = "EN/" + name + ".dat.bytes";
    assetPath = std::string(GameDataAssetDirectory) + "/" + relativePath;
    if (!TryLoad(assetPath, asset)) return std::nullopt;
  }
  // A replacement loader may report success with null bytes, which counts as no table.
  if (!asset) return std::nullopt;
  if (!Nv1DataCodec::HasEncryptedContainerHeader(*asset)) {
    throw InvalidDataError("[Nv1Data] 正式数据表不是认证加密格式，path=" + relativePath);
  }
  return Nv1DataCodec::Decode(*asset, relativePath);
}

}  // namespace nv1::game
