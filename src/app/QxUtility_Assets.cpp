// The asset loaders of QxUtility: package paths from asset names, readiness checks, interface
// templates, audio clips by name, localised interface images and the load-scope wrappers.
#include "engine/audio/AudioClipAssetTraits.h"
#include "engine/render/SpriteAssetTraits.h"
#include "src/app/Nv1LanguageFontService.h"
#include "src/app/Nv1LocalizedImageContract.h"
#include "src/app/QxUtility.h"
#include "src/data/Nv1DataFile.h"

namespace nv1::game {

void QxUtility::ApplyCurrentFontToHierarchy(SceneObject* root) { Nv1LanguageFontService::ApplyCurrentFontToHierarchy(root); }

std::string QxUtility::QxBuildUiPrefabPath(std::string_view prefabName) {
  return std::string(UiPrefabAssetDirectory) + "/" + std::string(prefabName) + ".prefab";
}

std::shared_ptr<Template> QxUtility::QxLoadUiPrefab(std::string_view prefabName) {
  return QxLoadRes<Template>(QxBuildUiPrefabPath(prefabName));
}

// A null template, or one without a root object, is logged and gives nullptr, so callers must
// check the result. The font is applied to the new copy, after it has been parented.
SceneObject* QxUtility::QxInstantiateUiPrefab(const Template* prefab, SceneObject* parent, bool worldPositionStays) {
  if (!prefab || !prefab->root()) {
    Log::Error("[QxUtility] 无法实例化 uGUI prefab：prefab 为空。");
    return nullptr;
  }
  SceneObject* copy = Instantiate(*prefab, parent, worldPositionStays);
  ApplyCurrentFontToHierarchy(copy);
  return copy;
}

// Adds no extension; the caller passes it as part of the name, as QxLoadAudioClip does.
std::string QxUtility::QxBuildMusicPath(std::string_view audioName) {
  return std::string(AudioAssetDirectory) + "/" + std::string(audioName);
}

// The .mp3 file wins when both formats exist, and .wav is tried only after it fails. When neither
// loads, a warning is logged and the result is null.
std::shared_ptr<AudioClip> QxUtility::QxLoadAudioClip(std::string_view audioName) {
  std::shared_ptr<AudioClip> clip;
  if (QxTryLoadRes<AudioClip>(QxBuildMusicPath(std::string(audioName) + ".mp3"), clip)) return clip;
  if (QxTryLoadRes<AudioClip>(QxBuildMusicPath(std::string(audioName) + ".wav"), clip)) return clip;
  Log::Warning("QxUtility 音频缺失: " + std::string(audioName));
  return nullptr;
}

// The output is cleared first, so an early return never leaves the sprite of a previous call in
// it.
bool QxUtility::QxTryLoadUiSprite(std::string_view spriteName, std::shared_ptr<Sprite>& sprite) {
  sprite.reset();
  if (spriteName.empty()) return false;
  // Both Chinese languages read the traditional-Chinese images.
  const std::string& language = Nv1DataFile::CurrentLanguage();
  const std::string folder = language == "SC" ? "TC" : language;
  const std::string name(spriteName);
  const std::string path = std::string(UiImageAssetDirectory) + "/" + folder + "/" + name + ".png";
  // English skips this attempt because the last line builds the very same path. For "SC" the
  // folder is "TC", so TC/name.png is tried before EN/name.png.
  if (folder != "EN" && QxTryLoadRes<Sprite>(path, sprite)) return true;
  // Images under the exact-match contract must not fall back to English: the miss is logged as an
  // error and reported as failure.
  if (Nv1LocalizedImageContract::RequiresExactLocalizedUiSprite(folder, name)) {
    Log::Error("[Nv1LocalizedImage] 当前语言必须精确命中的图片缺失：" + path);
    return false;
  }
  return QxTryLoadRes<Sprite>(std::string(UiImageAssetDirectory) + "/EN/" + name + ".png", sprite);
}

// False means that the service was not ready and no scope was opened.
bool QxUtility::QxBeginAssetLoadScope(std::string_view scopeName) {
  if (!IsReady()) return false;
  quillboxService->BeginAssetLoadScope(scopeName);
  return true;
}

void QxUtility::QxEndAssetLoadScope(std::string_view scopeName) {
  if (IsReady()) quillboxService->EndAssetLoadScope(scopeName);
}

// When the service is not ready there is nothing to release, so the caller gets a finished task it
// can await as usual.
Task<> QxUtility::QxReleaseAssetLoadScopeAsync(std::string scopeName) {
  if (!IsReady()) return Task<>::CompletedTask();
  return quillboxService->ReleaseAssetLoadScopeAsync(std::move(scopeName));
}

}  // namespace nv1::game
