#include "engine/render/RenderDevice.h"

#include <algorithm>
#include <vector>

#include "engine/render/RenderTexture.h"

namespace nv1 {
namespace {

// Main thread only, like everything that draws. Never destroyed: a texture a static still holds
// at exit asks it after every other static of this file is gone.
std::vector<RenderDevice*>& LiveDevices() {
  static auto* devices = new std::vector<RenderDevice*>;
  return *devices;
}
RenderDevice* currentDevice = nullptr;

}  // namespace

RenderDevice::RenderDevice() { LiveDevices().push_back(this); }

void RenderDevice::EnsureTargetSurface(RenderTexture& target, bool hasSurfaceHere) {
  if (!target.IsCreated()) target.Create();
  else if (!hasSurfaceHere) CreateRenderTarget(target);
}

RenderDevice::~RenderDevice() {
  auto& devices = LiveDevices();
  devices.erase(std::remove(devices.begin(), devices.end(), this), devices.end());
  if (currentDevice == this) currentDevice = nullptr;
}

RenderDevice* RenderDevice::Current() { return currentDevice; }
void RenderDevice::SetCurrent(RenderDevice* device) { currentDevice = device; }

void RenderDevice::ForgetTextureEverywhere(uint64_t textureId) {
  for (RenderDevice* device : LiveDevices()) device->ForgetTexture(textureId);
}

void RenderDevice::ReleaseRenderTargetEverywhere(RenderTexture& texture) {
  for (RenderDevice* device : LiveDevices()) device->ReleaseRenderTarget(texture);
}

}  // namespace nv1
