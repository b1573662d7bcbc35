/*
 * Passes the path and frame to the pipeline's screenshot request.
 */
#include "engine/render/ScreenshotOption.h"

#include "engine/render/RenderPipeline.h"

namespace nv1 {

void ScreenshotOption::Schedule() const { RenderPipeline::RequestScreenshotAtFrame(path, frame); }

}  // namespace nv1
