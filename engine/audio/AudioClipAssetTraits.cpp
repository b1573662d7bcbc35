/*
 * Passes the request's bytes to AudioClip::Load, with the entry's full path as the source name.
 */
#include "engine/audio/AudioClipAssetTraits.h"

#include "engine/assets/TextAsset.h"

namespace nv1 {

std::shared_ptr<AudioClip> AssetTraits<AudioClip>::Load(const AssetLoadRequest& request) {
  return AudioClip::Load(request.TakeBytes(), AssetNameOf(request.entry.path), request.entry.path);
}

}  // namespace nv1
