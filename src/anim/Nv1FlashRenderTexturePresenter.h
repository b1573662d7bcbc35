#pragma once
// Shows a converted animation inside an interface rectangle: the animation lives at a far-away
// spot of the world of its own (slot n at (100000 + 10000·n, 100000 + 10000·n)), an orthographic
// camera there renders it into a render texture of the rectangle's pixel size (one world unit per
// texture pixel, cleared to transparent), and the raw image on this object shows the texture
// with the premultiplied material. Content is either one template played once (its command-stop
// frames freeze it) or a hosted actor player the caller drives.
//
// Slots follow one another for the run and are never handed out twice while their presenter
// lives; only when the next slot's origin would pass the float precision limit (2^23: a float
// step there is half a texture pixel, and a long session would jitter) does a presenter take the
// lowest slot that no live presenter holds.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace nv1 {
class Camera;
class Material;
class RawImage;
class RenderTexture;
}  // namespace nv1

namespace nv1::game {

class Nv1FlashTimelineStopController;
class QxActorFlashGo;

class Nv1FlashRenderTexturePresenter final : public Component {
  NV1_COMPONENT(Nv1FlashRenderTexturePresenter)

 public:
  static constexpr int DefaultRenderWidth = 1334;
  static constexpr int DefaultRenderHeight = 750;
  static constexpr int MinimumRenderTextureSize = 16;
  static constexpr float RenderWorldOffset = 100000;
  static constexpr float RenderWorldStride = 10000;
  static constexpr float RenderCameraZ = -10;
  static constexpr float RenderFlashZ = 0;
  static constexpr const char* PremultipliedRawImageShaderResourcePath = "Nv1FlashPremultipliedRawImage";
  // Origins of the content must stay below this for sub-pixel float precision.
  static constexpr float RenderWorldPrecisionLimit = 8388608;  // 2^23

  using ConfigureCallback = std::function<void(SceneObject* flashObject)>;

  Nv1FlashRenderTexturePresenter();
  ~Nv1FlashRenderTexturePresenter() override;

  void Initialize(const Template* flashTemplate, const std::string& instanceName, float pixelsPerWorldUnit,
                  int sortingOrderOffset, float backgroundVerticalScale,
                  const std::vector<std::string>& verticallyScaledRootNames, Vector2 flashRenderOffset,
                  float flashRootScale, const ConfigureCallback& configureFlashObject = nullptr);
  QxActorFlashGo* InitializeActorHost(const std::string& instanceName, float pixelsPerWorldUnit, int sortingOrderOffset,
                                      Vector2 flashRenderOffset, float flashRootScale);
  void PrepareForReplacement();
  void ReplayCurrentSingleFlash();
  void RefreshRenderTexture();
  void ResetSingleFlashStopControllers();
  void ClearSingleFlashStopControllers() { singleFlashStopControllers.clear(); }
  void ReleaseRenderTexture();
  void ReleasePremultipliedRawImageMaterial();

  // ceil of the rectangle's size (1334 x 750 for a side that is not positive), each at least 16;
  // 1334 x 750 without a rectangle.
  Vector2Int CalculateRenderTextureSize() const;
  static Vector3 CalculateFlashScale(float pixelsPerWorldUnit, float flashRootScale);
  // Multiplies the local y position and y scale of the first direct child of each name.
  static void ApplyVerticalStretchToNamedChildren(SceneObject* flashObject, float backgroundVerticalScale,
                                                  const std::vector<std::string>& verticallyScaledRootNames);

  SceneObject* flashObject() const { return flashObject_.get(); }
  QxActorFlashGo* actorFlashGo() const { return actorFlashGo_.get(); }
  Camera* renderCamera() const { return renderCamera_.get(); }
  SceneObject* renderRootObject() const { return renderRootObject_.get(); }
  const std::shared_ptr<RenderTexture>& renderTexture() const { return renderTexture_; }
  Vector2Int currentRenderTextureSize() const { return currentRenderTextureSize_; }
  Vector2 renderWorldOrigin() const { return renderWorldOrigin_; }
  bool isInitialized() const { return isInitialized_; }
  const std::vector<Ref<Nv1FlashTimelineStopController>>& stopControllers() const { return singleFlashStopControllers; }

  // Tests: the slot sequence starts again from `nextSlot`.
  static void ResetRenderSlotsForTests(int nextSlot = 0);

 protected:
  void OnRectTransformDimensionsChange() override;
  void OnDestroy() override;

 private:
  void EnsureRenderChain(const std::string& instanceName);
  Vector2 ResolveRenderWorldOrigin();
  void ApplyPremultipliedRawImageMaterial();
  void ConfigureRenderCameraSize();
  void ConfigureSingleFlashStopControllers();
  void DestroySingleFlash();
  void DisposeActor();

  Ref<RawImage> rawImage_;
  std::shared_ptr<RenderTexture> renderTexture_;
  std::shared_ptr<Material> premultipliedRawImageMaterial_;
  bool shaderMissingLogged_ = false;
  Ref<Camera> renderCamera_;
  Ref<SceneObject> renderRootObject_;
  Ref<SceneObject> flashObject_;
  std::unique_ptr<QxActorFlashGo> actorFlashGo_;
  Vector2Int currentRenderTextureSize_;
  std::vector<Ref<Nv1FlashTimelineStopController>> singleFlashStopControllers;
  bool isInitialized_ = false;
  Vector2 renderWorldOrigin_;
  bool hasRenderWorldOrigin_ = false;
  int renderWorldSlot_ = -1;
};

}  // namespace nv1::game
