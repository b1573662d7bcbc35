/*
 * Builds one controller from a JSON list of clips, kept in file order, with each clip's position
 * passed along to label it in errors.
 */
#include "engine/anim/AnimatorControllerAssetTraits.h"

#include "engine/assets/JsonAssetReader.h"
#include "engine/assets/TextAsset.h"

namespace nv1 {

std::shared_ptr<AnimatorController> AssetTraits<AnimatorController>::Load(const AssetLoadRequest& request) {
  JsonAssetReader reader(request, kTypeName, {"clips"});
  const nlohmann::json* clips = reader.Find("clips");
  if (!clips || !clips->is_array()) reader.Fail("\"clips\" must be a list of clips");
  std::vector<std::shared_ptr<AnimationClip>> loaded;
  // An empty list passes the check above and gives a controller without clips.
  for (size_t i = 0; i < clips->size(); ++i)
    loaded.push_back(AnimationClip::FromJson((*clips)[i], reader.path() + " clips[" + std::to_string(i) + "]"));
  return std::make_shared<AnimatorController>(AssetNameOf(request.entry.path), std::move(loaded));
}

}  // namespace nv1
