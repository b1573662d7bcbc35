#pragma once
// The frame's render phase, in this order: the screen is cleared to black; every enabled
// camera on an active object renders, lowest depth first (equal depths in hierarchy order),
// each into its target texture or its viewport of the screen, drawing the renderers its
// culling mask and view take in, sorted by DrawOrder; the overlays (interface canvases) draw
// over the screen in their order; a requested screenshot is written; the device presents.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/DrawOrder.h"

namespace nv1 {

class Camera;
class Renderer;
class RenderDevice;

class RenderPipeline {
 public:
  // Renders one frame with RenderDevice::Current(); nothing without a device.
  static void RenderFrame();
  static void RenderCamera(Camera& camera, RenderDevice& device);
  // Plugs RenderFrame into the engine's render phase (again after an engine reset); once,
  // however often it is called.
  static void InstallFrameHook();
  // Frames rendered since start-up (or the last reset); the first frame is 1.
  static int renderedFrames();

  static std::vector<Camera*> CamerasByDepth();
  // Every renderer that would draw (enabled, on an active object, with content), in draw order.
  static std::vector<Renderer*> CollectDrawList();
  static std::vector<std::pair<Renderer*, SortKey>> CollectSortedKeys();

  // Pixels of the screen: the current device's, else the configured size (default 1334 x 750)
  // so cameras answer screen questions in logic tests.
  static RectInt ScreenRect();
  static void SetFallbackScreenSize(int width, int height);

  // Draws over the screen after the cameras, lower order first; returns an id for removal.
  static int AddOverlay(int order, std::function<void(RenderDevice&)> draw);
  static void RemoveOverlay(int id);

  // Writes the next rendered frame to a PNG before it is presented.
  static void RequestScreenshot(std::string path);
  // Writes the frame-th rendered frame (1 = the first) to a PNG; a frame already past is
  // written with the next one.
  static void RequestScreenshotAtFrame(std::string path, int frame);
  // The screenshot still waits for its frame.
  static bool screenshotPending();
  // The screenshot's frame came but the file could not be written (the error is logged).
  static bool screenshotFailed();
  // Writes what the screen holds now; false (with an error logged) when it cannot.
  static bool SaveScreenshot(const std::string& path);

  static void ResetForTests();
};

}  // namespace nv1
