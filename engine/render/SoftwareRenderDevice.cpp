/*
 * Draws triangles on the CPU into 32-bit pixel surfaces, one for the screen and one for each
 * render target. Draw calls resolve their texture through SourceFor, then DrawTriangles only
 * queues the triangles; Flush rasterises the queue, on several threads when enough pixels are
 * covered. The queue belongs to one surface and borrows pointers to texels, so whatever reads or
 * replaces a surface, or changes texels that queued triangles may sample, has to flush first.
 * Present flushes, copies the screen to the window if there is one, and closes the frame's
 * statistics.
 */
#include "engine/render/SoftwareRenderDevice.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/platform/SdlLibrary.h"
#include "engine/render/RenderTexture.h"

namespace nv1 {
namespace {

// What a derived image holds: the variant, and whether the source bytes are read as
// premultiplied already (premultiplied blending) or as straight colour (alpha and additive).
int KindOf(TextureVariant variant, bool premultipliedInput) { return int(variant) * 2 + (premultipliedInput ? 1 : 0); }

// The variant's image of a texel; the colour stays as straight or premultiplied as it came.
void Derive(const uint32_t* in, size_t count, TextureVariant variant, bool premultipliedInput, uint32_t* out) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t p = in[i];
    const uint32_t r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF, a = p >> 24;
    switch (variant) {
      case TextureVariant::Normal: out[i] = p; break;
      case TextureVariant::Silhouette: {
        // White has to be scaled by alpha when the output counts as premultiplied: alpha 128 gives
        // 128,128,128,128 there, but 255,255,255,128 as straight colour.
        const uint8_t white = premultipliedInput ? uint8_t(a) : 255;
        out[i] = PackPixel(white, white, white, uint8_t(a));
        break;
      }
      case TextureVariant::Grey: {
        // The weights add up to 1000 and the 500 rounds to nearest: pure red gives (299 * 255 +
        // 500) / 1000 = 76, white gives 255. The sum is linear, so it serves premultiplied colour
        // as well.
        const uint8_t lum = uint8_t(std::min<uint32_t>((299 * r + 587 * g + 114 * b + 500) / 1000, 255));
        out[i] = PackPixel(lum, lum, lum, uint8_t(a));
        break;
      }
    }
  }
}

RectInt Intersect(RectInt a, RectInt b) {
  const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  const int x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
  // Rectangles that do not meet give a size of 0, not a negative one. DrawTriangles relies on
  // this, since std::clamp needs its lower bound to be no greater than its upper one.
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

// A queue covering fewer pixels than this is drawn on the calling thread: waking the others
// would cost more than it saves.
constexpr int64_t kPixelsWorthThreads = 200000;
// Drawing threads at most, the caller's included. Rows of a frame are memory-bound work; more
// than this gains little and takes processors from the rest of the machine.
constexpr unsigned kMaximumDrawingThreads = 4;
// A queue this long is drawn before it grows further.
constexpr size_t kMaximumQueuedTriangles = 16384;

}  // namespace

// Threads that each run a share of a job and wait for the next; the caller runs share 0.
class SoftwareRenderDevice::RowWorkers {
 public:
  explicit RowWorkers(unsigned threads) {
    // Starts at 1 because share 0 belongs to the thread that calls Run; four threads asked for
    // means three started here.
    for (unsigned i = 1; i < threads; ++i) threads_.emplace_back([this, i] { Work(int(i)); });
  }
  ~RowWorkers() {
    {
      std::lock_guard lock(mutex_);
      // Set under the mutex so that a worker between testing its condition and going to sleep
      // cannot miss the wake-up. The joins must follow, as destroying a joinable std::thread ends
      // the program.
      stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : threads_) t.join();
  }
  int shares() const { return int(threads_.size()) + 1; }

  // Runs job(0) .. job(shares() - 1), share 0 here, and returns when every share is done.
  void Run(const std::function<void(int)>& job) {
    {
      std::lock_guard lock(mutex_);
      // Only the address is kept. That is enough because Run does not return, and so the caller's
      // function stays alive, until pending_ has dropped to 0.
      job_ = &job;
      pending_ = int(threads_.size());
      ++generation_;
    }
    wake_.notify_all();
    job(0);
    std::unique_lock lock(mutex_);
    done_.wait(lock, [this] { return pending_ == 0; });
    job_ = nullptr;
  }

 private:
  void Work(int share) {
    // Generations start at 0 and Run raises the number before waking anyone, so a thread that
    // first gets here after Run has begun still sees 1 against 0 and takes its share. Afterwards
    // the comparison keeps a worker from running the same job twice or reacting to a spurious
    // wake-up.
    uint64_t seen = 0;
    for (;;) {
      const std::function<void(int)>* job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || generation_ != seen; });
        if (stopping_) return;
        seen = generation_;
        job = job_;
      }
      (*job)(share);
      std::lock_guard lock(mutex_);
      // Counted down under the mutex; the last worker to finish releases Run.
      if (--pending_ == 0) done_.notify_one();
    }
  }

  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  const std::function<void(int)>* job_ = nullptr;
  uint64_t generation_ = 0;
  int pending_ = 0;
  bool stopping_ = false;
};

SoftwareRenderDevice::SoftwareRenderDevice(int width, int height) {
  if (width < 1 || height < 1) throw ArgumentError("SoftwareRenderDevice surface size must be positive");
  // The screen starts as transparent black. The casts widen before multiplying, so a large surface
  // does not overflow int.
  screen_.width = width;
  screen_.height = height;
  screen_.pixels.assign(size_t(width) * size_t(height), 0);
}

// Defaulted here and not in the header because destroying workers_ needs the complete RowWorkers
// type.
SoftwareRenderDevice::~SoftwareRenderDevice() = default;

std::unique_ptr<SoftwareRenderDevice> SoftwareRenderDevice::Create(int width, int height) {
  return std::unique_ptr<SoftwareRenderDevice>(new SoftwareRenderDevice(width, height));
}

std::unique_ptr<SoftwareRenderDevice> SoftwareRenderDevice::CreateForWindow(SDL_Window* window) {
  if (!window) throw ArgumentNullError("SoftwareRenderDevice needs a window");
  std::string missing;
  // Has to come before the first use of Sdl(), which the surface query below depends on.
  if (!SdlLibrary::Load(&missing)) throw InvalidOperationError("[SoftwareRenderDevice] " + missing);
  SDL_Surface* surface = Sdl().GetWindowSurface(window);
  if (!surface) throw InvalidOperationError(std::string("[SoftwareRenderDevice] the window has no surface: ") + Sdl().GetError());
  std::unique_ptr<SoftwareRenderDevice> device(new SoftwareRenderDevice(surface->w, surface->h));
  device->window_ = window;
  return device;
}

// Null means that the current target has no surface; Clear and DrawTriangles then do nothing.
SoftwareRenderDevice::Surface* SoftwareRenderDevice::CurrentSurface() {
  if (!target_) return &screen_;
  auto it = targets_.find(target_->id());
  return it == targets_.end() ? nullptr : &it->second;
}

// Limiting the clip to the surface keeps row and column arithmetic in bounds: a clip from x = -10
// with width 30 becomes x = 0 with width 20.
RectInt SoftwareRenderDevice::EffectiveClip(const Surface& surface) const {
  const RectInt whole{0, 0, surface.width, surface.height};
  return clip_ ? Intersect(*clip_, whole) : whole;
}

// Draws the queue in the order it was filled, then empties it and lets go of its surface. With
// oneThread set the whole job stays on the caller, whatever its size. A caller that goes on
// queueing must set queueSurface_ again.
void SoftwareRenderDevice::Flush(bool oneThread) {
  if (queue_.empty()) return;
  // Each triangle's colour transform is kept beside it in the queue.
  for (QueuedTriangle& t : queue_)
    if (t.textured && t.texture.transform) t.texture.transform = &t.transform;
  const PixelSurface view = queueSurface_->View();
  auto drawRows = [&](SpanRows rows) {
    // Each share walks the entire queue and is told which rows are its own, so overlapping
    // triangles blend in submission order without locks between threads.
    for (const QueuedTriangle& t : queue_)
      DrawSpanTriangle(view, t.clip, t.textured ? &t.texture : nullptr, t.a, t.b, t.c, t.blend, rows);
  };
  // hardware_concurrency may return 0 when the number is unknown; that counts as one processor, so
  // no threads are used.
  const unsigned processors = std::max(1u, std::thread::hardware_concurrency());
  // A 400 x 400 sprite counts as 160000 pixels and stays on this thread; a 1280 x 720 picture
  // counts as 921600 and is shared out. The workers are made at the first such queue and kept for
  // later ones.
  if (!oneThread && queuedPixels_ >= kPixelsWorthThreads && processors > 1) {
    if (!workers_) workers_ = std::make_unique<RowWorkers>(std::min(processors, kMaximumDrawingThreads));
    const int shares = workers_->shares();
    workers_->Run([&](int share) { drawRows({shares, share}); });
  } else {
    drawRows({});
  }
  queue_.clear();
  queuedPixels_ = 0;
  queueSurface_ = nullptr;
}

void SoftwareRenderDevice::SetRenderTarget(RenderTexture* target) {
  // What is queued was meant for the old target, so it is drawn before the switch. The clip is
  // dropped as well, so callers set it after the target.
  Flush();
  if (target) EnsureTargetSurface(*target, targets_.count(target->id()) != 0);
  target_ = target;
  clip_.reset();
}

void SoftwareRenderDevice::MarkTargetDrawn() {
  // SourceFor compares a render texture's contentVersion to decide whether its derived copy is
  // stale, so drawing and clearing both report here. The screen is not a texture and needs no
  // mark.
  if (target_) target_->MarkContentChanged();
}

void SoftwareRenderDevice::Clear(Color color) {
  Surface* surface = CurrentSurface();
  if (!surface) return;
  // Triangles queued earlier belong under the fill; drawn later they would show on top of it.
  Flush();
  const Color32 c = Color32::FromColor(color);
  const uint32_t fill = PackPixel(c.r, c.g, c.b, c.a);
  const RectInt r = EffectiveClip(*surface);
  for (int y = r.y; y < r.y + r.height; ++y) {
    uint32_t* row = surface->pixels.data() + size_t(y) * size_t(surface->width);
    // Overwrites without blending, alpha included, and only inside the clip.
    std::fill(row + r.x, row + r.x + r.width, fill);
  }
  MarkTargetDrawn();
}

// Gives the texels to sample, or nothing when a target was released or a texture holds too few
// bytes. A premultiplied Normal draw of a render texture reads the target's own pixels; other
// cases use a cached, framed copy in derived_. The span borrows its texels, so they must stay
// unchanged until the triangles using them are drawn.
std::optional<SpanTexture> SoftwareRenderDevice::SourceFor(const Texture& texture, TextureVariant variant,
                                                           bool premultipliedInput) {
  SpanTexture span;
  span.width = texture.width();
  span.height = texture.height();
  span.bilinear = texture.filterMode() == FilterMode::Bilinear;
  span.repeat = texture.wrapMode() == TextureWrapMode::Repeat;
  span.premultiplied = premultipliedInput;

  span.stride = span.width;

  const uint32_t* raw = nullptr;
  std::vector<uint32_t> copied;
  uint64_t version = texture.version();
  if (texture.IsRenderTexture()) {
    auto it = targets_.find(texture.id());
    if (it == targets_.end()) return std::nullopt;  // released: nothing to show
    if (queueSurface_ == &it->second) Flush();  // what it shows includes what is queued
    if (variant == TextureVariant::Normal && premultipliedInput) {
      span.texels = it->second.pixels.data();
      // Returned without a frame: the stride is the plain width and pad is left as it was.
      return span;
    }
    raw = it->second.pixels.data();
    version = static_cast<const RenderTexture&>(texture).contentVersion();
  }

  // The premultiplied flag is part of the key, because a silhouette differs between the two
  // readings.
  const DerivedKey key{texture.id(), KindOf(variant, premultipliedInput)};
  Derived& derived = derived_[key];
  const int w = span.width, h = span.height, stride = w + 2;
  const size_t count = size_t(w) * size_t(h);
  const size_t framed = size_t(stride) * size_t(h + 2);
  // Comparing the size alone would not do: 4 x 2 and 2 x 4 images both need 24 framed texels.
  // Width and size together fix the height. The wrap mode counts too, since it decides what the
  // frame holds.
  if (derived.texels.size() != framed || derived.version != version || derived.width != w ||
      derived.repeat != span.repeat) {
    Flush();  // queued triangles may sample the texels about to change
    if (!raw) {
      const std::vector<uint8_t>& bytes = texture.pixels();
      if (bytes.size() < count * 4) {
        // Drops the entry that the lookup above may just have created; derived must not be used
        // after this.
        derived_.erase(key);
        return std::nullopt;
      }
      copied.resize(count);
      std::memcpy(copied.data(), bytes.data(), count * 4);
      raw = copied.data();
    }
    // One texel around the image holding what clamping (or wrapping) reads there.
    derived.texels.resize(framed);
    // The first real texel, one row and one column into the frame: for a 4 x 2 image the stride is
    // 6 and this is index 7 of 24.
    uint32_t* inner = derived.texels.data() + stride + 1;
    for (int y = 0; y < h; ++y) {
      uint32_t* row = inner + ptrdiff_t(y) * stride;
      Derive(raw + size_t(y) * size_t(w), size_t(w), variant, premultipliedInput, row);
      row[-1] = span.repeat ? row[w - 1] : row[0];
      row[w] = span.repeat ? row[0] : row[w - 1];
    }
    // Copies whole framed rows, side texels included, which fills the corners too; the loop must
    // therefore have finished every row. Repeat takes the last row for the top edge and the first
    // for the bottom, clamping the nearest one.
    std::memcpy(inner - stride - 1, inner + ptrdiff_t(span.repeat ? h - 1 : 0) * stride - 1, size_t(stride) * 4);
    std::memcpy(inner + ptrdiff_t(h) * stride - 1, inner + ptrdiff_t(span.repeat ? 0 : h - 1) * stride - 1,
                size_t(stride) * 4);
    derived.version = version;
    derived.width = w;
    derived.height = h;
    derived.repeat = span.repeat;
  }
  span.texels = derived.texels.data() + stride + 1;
  span.stride = stride;
  span.pad = 1;
  return span;
}

void SoftwareRenderDevice::DrawGeometry(const Texture* texture, TextureVariant variant,
                                        std::span<const DrawVertex> vertices, std::span<const int> indices,
                                        BlendMode blend) {
  if (vertices.empty() || indices.size() < 3) return;
  std::optional<SpanTexture> source;
  if (texture) {
    source = SourceFor(*texture, variant, blend == BlendMode::Premultiplied);
    // A texture with nothing to show skips the draw; passing null on would paint plain untextured
    // triangles instead.
    if (!source) return;
  }
  // Alpha and premultiplied draws share Over; the difference between them travels in the span's
  // premultiplied flag.
  DrawTriangles(source ? &*source : nullptr, vertices, indices,
                blend == BlendMode::Additive ? SpanBlend::Add : SpanBlend::Over);
}

void SoftwareRenderDevice::DrawColorTransformed(const Texture& texture, std::span<const DrawVertex> vertices,
                                                std::span<const int> indices, Color mul, Color offset) {
  if (vertices.empty() || indices.size() < 3) return;
  if (texture.IsRenderTexture()) {  // camera output is never a flash sprite: draw it plainly
    DrawGeometry(&texture, TextureVariant::Normal, vertices, indices, BlendMode::Alpha);
    return;
  }
  std::optional<SpanTexture> source = SourceFor(texture, TextureVariant::Normal, false);
  if (!source) return;
  // Lives only until this method returns, although the triangles may be drawn much later;
  // DrawTriangles copies it into each queue entry.
  const SpanColourTransform transform = SpanColourTransform::From(mul, offset);
  source->transform = &transform;
  // The transform's multiplier carries the vertex colour already.
  white_.assign(vertices.begin(), vertices.end());
  for (DrawVertex& v : white_) v.color = Color::White();
  DrawTriangles(&*source, white_, indices, SpanBlend::Over);
}

void SoftwareRenderDevice::DrawTriangles(const SpanTexture* source, std::span<const DrawVertex> vertices,
                                         std::span<const int> indices, SpanBlend blend) {
  Surface* surface = CurrentSurface();
  if (!surface) return;
  if (queueSurface_ != surface) Flush();
  queueSurface_ = surface;
  const RectInt clip = EffectiveClip(*surface);
  const int count = int(vertices.size());
  // Cuts off an incomplete last triangle: 7 indices count as 6.
  const size_t callerIndexCount = indices.size() / 3 * 3;
  for (size_t t = 0; t < callerIndexCount; t += 3) {
    const int a = indices[t], b = indices[t + 1], c = indices[t + 2];
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
    if (queue_.size() >= kMaximumQueuedTriangles) {
      Flush();
      // Flush has just cleared the surface, and the rest of this draw still goes to the same one.
      queueSurface_ = surface;
    }
    QueuedTriangle& q = queue_.emplace_back();
    q.textured = source != nullptr;
    if (source) {
      q.texture = *source;
      // The copied texture still points at the caller's transform. Flush redirects it to this copy
      // once the queue has stopped growing; until then the pointer is only tested for null.
      if (source->transform) q.transform = *source->transform;
    }
    q.blend = blend;
    q.clip = clip;
    q.a = vertices[size_t(a)];
    q.b = vertices[size_t(b)];
    q.c = vertices[size_t(c)];
    // The bounding box inside the clip, halved: about the pixels the triangle covers.
    const float x0 = std::min({q.a.position.x, q.b.position.x, q.c.position.x});
    const float x1 = std::max({q.a.position.x, q.b.position.x, q.c.position.x});
    const float y0 = std::min({q.a.position.y, q.b.position.y, q.c.position.y});
    const float y1 = std::max({q.a.position.y, q.b.position.y, q.c.position.y});
    const float w = std::clamp(x1, float(clip.x), float(clip.x + clip.width)) - std::clamp(x0, float(clip.x), float(clip.x + clip.width));
    const float h = std::clamp(y1, float(clip.y), float(clip.y + clip.height)) - std::clamp(y0, float(clip.y), float(clip.y + clip.height));
    // With a clip from 0 to 100 each way, a triangle spanning x -50 to 50 and y 0 to 40 adds 50 *
    // 40 / 2 = 1000. The figure only steers the choice of threads, so an estimate is enough.
    if (w > 0 && h > 0) queuedPixels_ += int64_t(w * h / 2);
  }
  // A draw that samples its own target reads rows it writes: drawn at once, top to bottom.
  const uint32_t* pixels = surface->pixels.data();
  // Only an unframed source can point into the surface itself; a derived copy has its own storage.
  if (source && source->texels >= pixels && source->texels < pixels + surface->pixels.size()) Flush(true);
  CountDraw(callerIndexCount);
  MarkTargetDrawn();
}

// Copies the screen, or a target when one is given, after drawing what is queued. Target copies
// are marked premultiplied. A target without a surface gives a texture of its size into which no
// pixels are copied.
std::shared_ptr<Texture> SoftwareRenderDevice::ReadPixels(RenderTexture* source) {
  Flush();
  const Surface* surface = &screen_;
  std::shared_ptr<Texture> copy;
  if (source) {
    copy = std::make_shared<Texture>(source->width(), source->height());
    copy->set_premultiplied(true);
    auto it = targets_.find(source->id());
    if (it == targets_.end()) return copy;
    surface = &it->second;
  } else {
    copy = std::make_shared<Texture>(screen_.width, screen_.height);
  }
  std::memcpy(copy->mutablePixels().data(), surface->pixels.data(),
              std::min(copy->mutablePixels().size(), surface->pixels.size() * 4));
  copy->Touch();
  return copy;
}

void SoftwareRenderDevice::Present() {
  Flush();
  if (window_) {
    // Asked for anew each frame, because SDL replaces the window's surface when the window is
    // resized.
    SDL_Surface* out = Sdl().GetWindowSurface(window_);
    if (out) {
      // The overlap of both sizes, so a window that has just changed size is neither read nor
      // written past its edge.
      const int w = std::min(out->w, screen_.width), h = std::min(out->h, screen_.height);
      Sdl().LockSurface(out);
      Sdl().ConvertPixels(w, h, SDL_PIXELFORMAT_RGBA32, screen_.pixels.data(), screen_.width * 4, out->format->format,
                        out->pixels, out->pitch);
      Sdl().UnlockSurface(out);
      Sdl().UpdateWindowSurface(window_);
      // A resized window gets a screen of its new size from the next frame on.
      if (out->w != screen_.width || out->h != screen_.height) {
        screen_.width = out->w;
        screen_.height = out->h;
        screen_.pixels.assign(size_t(out->w) * size_t(out->h), 0);
      }
    } else {
      Log::Error(std::string("[SoftwareRenderDevice] the window has no surface: ") + Sdl().GetError());
    }
  }
  EndFrameStats();
}

bool SoftwareRenderDevice::CreateRenderTarget(RenderTexture& texture) {
  // An existing surface is kept with its contents; a new one starts as transparent black.
  if (targets_.count(texture.id())) return true;
  Surface& s = targets_[texture.id()];
  s.width = texture.width();
  s.height = texture.height();
  s.pixels.assign(size_t(s.width) * size_t(s.height), 0);
  return true;
}

void SoftwareRenderDevice::ReleaseRenderTarget(RenderTexture& texture) {
  // Drawing falls back to the screen, and the clip set for the released target goes with it.
  if (target_ == &texture) {
    target_ = nullptr;
    clip_.reset();
  }
  ForgetTexture(texture.id());
}

void SoftwareRenderDevice::ForgetTexture(uint64_t textureId) {
  // The queue may also be aimed at the surface erased below, so it has to be drawn while that
  // surface still exists.
  Flush();  // queued triangles may sample what goes
  std::erase_if(derived_, [textureId](const auto& entry) { return entry.first.texture == textureId; });
  auto t = targets_.find(textureId);
  if (t != targets_.end()) {
    if (target_ && target_->id() == textureId) target_ = nullptr;
    targets_.erase(t);
  }
}

}  // namespace nv1
