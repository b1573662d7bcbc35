#pragma once
// Draws the root canvases, first drawn first, each graphic in hierarchy order through the
// render device: an overlay over the whole screen, a camera canvas inside its camera's
// viewport. Canvas groups multiply the alpha of everything below them; a mask clips what lies
// below it to its rectangle's extent on screen.
// A camera canvas always draws on the screen, even when its camera renders into a texture.
namespace nv1 {

class Canvas;
class RenderDevice;

class CanvasDrawing {
 public:
  static void DrawAll(RenderDevice& device);
  static void Draw(Canvas& root, RenderDevice& device);
};

}  // namespace nv1
