/*
 * Turns the screen's size and the notch into the camera's viewport, orthographic size and
 * position. ApplyAdapter does all of it, called on enabling, from Update when the screen size
 * differs from the last one applied, and from the safe-area event in one-sided mode, where Update
 * also polls the service.
 */
#include "src/ui/Nv1CameraAdapter.h"

#include <algorithm>

#include "engine/assets/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "src/ui/Nv1SafeAreaService.h"

namespace nv1::game {
namespace {

constexpr EnumMember kViewportModeMembers[] = {
    {"FullScreen", int64_t(Nv1CameraViewportMode::FullScreen)},
    {"OneSidedHorizontalSafeArea", int64_t(Nv1CameraViewportMode::OneSidedHorizontalSafeArea)},
};

}  // namespace

void Nv1CameraAdapter::Awake() { targetCamera = Ref<Camera>(GetComponent<Camera>()); }

void Nv1CameraAdapter::OnEnable() {
  if (IsOneSided()) {
    Nv1SafeAreaService::PollScreen();
    Nv1SafeAreaService::OnSafeAreaChanged.Add(QxCallback<>(this, &Nv1CameraAdapter::HandleSafeAreaChanged));
  }
  ApplyAdapter();
}

void Nv1CameraAdapter::Update() {
  if (IsOneSided()) Nv1SafeAreaService::PollScreen();
  if (Screen::width() != lastScreenWidth || Screen::height() != lastScreenHeight) ApplyAdapter();
}

void Nv1CameraAdapter::OnDisable() {
  // Removed whatever the mode, since the mode may have changed after OnEnable added the handler.
  Nv1SafeAreaService::OnSafeAreaChanged.Remove(QxCallback<>(this, &Nv1CameraAdapter::HandleSafeAreaChanged));
}

void Nv1CameraAdapter::HandleSafeAreaChanged() {
  if (IsOneSided()) ApplyAdapter();
}

void Nv1CameraAdapter::ApplyAdapter() {
  const int w = Screen::width();
  const int h = Screen::height();
  // Stored before the camera is tested, so a missing camera does not make Update retry in every
  // frame.
  lastScreenWidth = w;
  lastScreenHeight = h;
  Camera* camera = targetCamera.get();
  if (!camera) return;
  const float dw = designWidth > 0 ? designWidth : kDefaultDesignWidth;
  const float dh = designHeight > 0 ? designHeight : kDefaultDesignHeight;

  const float screenWidth = static_cast<float>(w);
  float x = 0, width = 1;
  float visible = std::max(screenWidth, 1.0f);
  if (IsOneSided() && w > 0) {
    // The clamp leaves at least one pixel visible. A notch of 100 on the left of a 2000 wide
    // screen gives x = 0.05, width = 0.95 and 1900 visible pixels.
    const float inset = std::clamp(Nv1SafeAreaService::NotchInsetPixels(), 0.0f, std::max(screenWidth - 1, 0.0f));
    width = 1 - inset / screenWidth;
    x = Nv1SafeAreaService::IsNotchOnLeft() ? inset / screenWidth : 0;
    visible = std::max(screenWidth - inset, 1.0f);
  }
  camera->SetRect(Rect(x, 0, width, 1));

  // With 1900 x 1000 visible the aspect is 1.9, so a design width of 1334 shows 702.1 units of
  // height: the size is 351.05 and the camera stands at (667, 351.05).
  const float aspect = w > 0 && h > 0 ? visible / static_cast<float>(h) : dw / dh;
  const float visibleHeight = aspect > 0 ? dw / aspect : dh;
  camera->SetOrthographicSize(visibleHeight / 2);
  if (Transform* t = transform()) t->SetPosition({dw / 2, visibleHeight / 2, t->position().z});
}

void Nv1CameraAdapter::Reflect(Reflector& r) {
  r.Field("designWidth", designWidth);
  r.Field("designHeight", designHeight);
  r.Field("viewportMode", viewportMode_, kViewportModeMembers);
}

}  // namespace nv1::game
