#pragma once
// The battle's result modals on their real templates from the package: a 667 x 375 screen with
// a canvas scaled from the 1334 x 750 design and a modal root as the battle display gives it,
// the recording mixer for the sounds, the language switch, taps on a modal's close button, the
// look-ups of its parts by name, the frames its presentation takes, and the drawing of the
// screen compared with a golden image.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioMixer.h"
#include "engine/audio/RecordingAudioMixer.h"
#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/SoftwareRenderDevice.h"
#include "engine/render/Sprite.h"
#include "engine/ui/CanvasDrawing.h"
#include "engine/ui/PointerEventData.h"
#include "src/data/MusicManager.h"
#include "src/app/Nv1LanguageFontService.h"
#include "src/app/Nv1LanguageSettings.h"
#include "src/app/QxGameLocaleString.h"
#include "src/ui/Nv1BattleModalViewController.h"
#include "support/DemoPackageFixture.h"
#include "support/GoldenImage.h"
#include "support/TempDirectory.h"

namespace nv1::game::testing {

class BattleModalTest : public nv1::testing::DemoPackageFixture {
 protected:
  void SetUp() override {
    DemoPackageFixture::SetUp();
    ASSERT_TRUE(service_->IsInitialized());
    AudioMixer::ResetForTests();
    recorder_ = std::dynamic_pointer_cast<RecordingAudioMixer>(AudioMixer::Current());
    MusicManager::ResetForTests();
    MusicManager::ShareMusicManager();
    Screen::SetSize(667, 375);
    SceneObject* canvas = SceneObject::Create("Canvas", nullptr, TransformKind::Rect);
    canvas->AddComponent<Canvas>();
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->SetUiScaleMode(ScaleMode::ScaleWithScreenSize);
    scaler->SetReferenceResolution({1334, 750});
    modalRoot_ = SceneObject::Create("ModalRoot", canvas, TransformKind::Rect);
    modalRoot_->rectTransform()->SetAnchorMin({0, 0});
    modalRoot_->rectTransform()->SetAnchorMax({1, 1});
    modalRoot_->rectTransform()->SetSizeDelta({0, 0});
    StepFrames(1);
  }
  void TearDown() override {
    MusicManager::ResetForTests();
    recorder_.reset();
    AudioMixer::ResetForTests();
    Nv1LanguageFontService::ResetRuntimeState();
    Nv1LanguageSettings::ResetForTests();
    QxGameLocaleString::ResetForTests();
    Time::SetTimeScale(1);
    DemoPackageFixture::TearDown();
  }
  void UseLanguage(Qx_Language_Type language) {
    Nv1LanguageSettings::ApplyResolvedLanguage(language, "test");
    QxGameLocaleString::ResetForTests();
    ASSERT_TRUE(Nv1LanguageFontService::Initialize(language));
  }
  // Created inactive under the modal root, as the battle screen does.
  template <class T>
  T* Create(const char* name) {
    auto prefab = QxUtility::QxLoadUiPrefab(name);
    EXPECT_NE(prefab, nullptr) << name;
    if (!prefab) return nullptr;
    SceneObject* copy = QxUtility::QxInstantiateUiPrefab(prefab.get(), modalRoot_);
    copy->SetActive(false);
    return copy->GetComponent<T>();
  }
  static void Tap(Nv1BattleModalViewController* modal) {
    PointerEventData data;
    modal->screenButtonForTests()->OnPointerClick(data);
  }
  static SceneObject* Find(Component* modal, const char* name) {
    std::vector<SceneObject*> stack{modal->sceneObject()};
    while (!stack.empty()) {
      SceneObject* o = stack.back();
      stack.pop_back();
      if (o->name() == name) return o;
      for (size_t i = 0; i < o->childCount(); ++i) stack.push_back(o->GetChild(i));
    }
    return nullptr;
  }
  static std::string SpriteOf(Component* modal, const char* name) {
    auto* image = Find(modal, name)->GetComponent<Image>();
    return image->sprite() ? image->sprite()->name() : "";
  }
  static std::string TextOf(Component* modal, const char* name) { return Find(modal, name)->GetComponent<Text>()->text(); }
  // The modal's shown pictures (simple, or sliced without borders, which draws them whole) that
  // are shown larger, in pixels of the 1334 x 750 design, than their pictures' pixels, each as
  // "node shown W x H, drawn W x H"; a picture keeping its aspect counts at the size it fits to.
  // The modal is fitted whole to the screen: on the largest the pictures are drawn for, 2340 x
  // 1080, it is shown kLargestScreenFit times its design.
  static constexpr float kLargestScreenFit = 1080.0f / 750.0f;
  std::vector<std::string> PicturesShownLarger(Component* modal, float screenFit = kLargestScreenFit) const {
    std::vector<std::string> larger;
    const Vector3 design = modalRoot_->transform()->lossyScale();
    for (Image* image : modal->sceneObject()->GetComponentsInChildren<Image>(true)) {
      bool shown = image->enabled();
      for (const Transform* t = image->transform(); shown && t && t != modal->transform(); t = t->parent())
        shown = t->sceneObject()->activeSelf();
      const std::shared_ptr<Sprite>& sprite = image->sprite();
      if (!shown || !sprite || image->color().a <= 0) continue;
      const Vector4 b = sprite->border();
      if (image->type() == ImageType::Sliced && (b.x > 0 || b.y > 0 || b.z > 0 || b.w > 0)) continue;
      const Vector3 scale = image->transform()->lossyScale();
      float w = image->rectTransform()->rect().width * std::abs(scale.x / design.x) * screenFit;
      float h = image->rectTransform()->rect().height * std::abs(scale.y / design.y) * screenFit;
      const Vector2 drawn = sprite->rect().size();
      if (image->preserveAspect()) {
        const float fit = std::min(w / drawn.x, h / drawn.y);
        w = drawn.x * fit, h = drawn.y * fit;
      }
      if (w > drawn.x + 1 || h > drawn.y + 1)
        larger.push_back(image->sceneObject()->name() + " shown " + std::to_string(int(w)) + " x " + std::to_string(int(h)) +
                         ", drawn " + std::to_string(int(drawn.x)) + " x " + std::to_string(int(drawn.y)));
    }
    return larger;
  }
  std::vector<std::string> Sounds() { return recorder_->PlayedClips(); }

  // Frames until the close button works and until the presentation has ended.
  struct Timing {
    int closeEnabled = -1, ended = -1;
  };
  Timing RunReveal(Nv1BattleModalViewController* modal, int maxFrames = 400) {
    Timing t;
    for (int f = 1; f <= maxFrames && t.ended < 0; ++f) {
      StepFrames(1);
      if (t.closeEnabled < 0 && modal->screenButtonForTests()->IsInteractable()) t.closeEnabled = f;
      if (!modal->IsPresentationRunning()) t.ended = f;
    }
    return t;
  }

  std::shared_ptr<RecordingAudioMixer> recorder_;
  SceneObject* modalRoot_ = nullptr;
  int closed_ = 0;
};

// The screen as drawn now (the cameras that draw into textures first, as a frame draws them,
// so that animations shown in interface rectangles appear), compared with
// tests/fixtures/ui/<name>.png.
inline void ExpectScreenMatchesGolden(const std::string& name) {
  auto device = SoftwareRenderDevice::Create(667, 375);
  RenderDevice* previous = RenderDevice::Current();
  RenderDevice::SetCurrent(device.get());
  for (Camera* camera : RenderPipeline::CamerasByDepth())
    if (camera->targetTexture()) RenderPipeline::RenderCamera(*camera, *device);
  device->Clear(Color(0.35f, 0.3f, 0.25f, 1));
  CanvasDrawing::DrawAll(*device);
  RenderDevice::SetCurrent(previous);
  auto actual = device->ReadPixels(nullptr);
  nv1::testing::TempDirectory scratch;
  const std::string out = (scratch.path() / (name + ".png")).string();
  actual->SavePng(out);
  nv1::testing::ExpectMatchesGolden(out, "ui/" + name + ".png");
}

}  // namespace nv1::game::testing
