/*
 * Turns an action's elapsed time into a source frame and fires what lies on the frames passed.
 * TickTimelineEvents works out the frame and gives the newly passed range to DispatchFrameRange,
 * which queues collisions and calls the sound callback; TryConsumeCollision then takes the queue
 * from the front. The queue holds positions in collisionFrameIndices, so replacing that list must
 * also empty the queue, as ConfigureTimelineEvents does through its reset. previousFrameIndex is
 * -1 until the first tick after a reset.
 */
#include "src/anim/Nv1FlashTimelineEventState.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Reflector.h"
#include "engine/core/SceneObject.h"

namespace nv1::game {

void Nv1FlashTimelineFrameRange::Reflect(Reflector& r) {
  r.Field("StartFrameIndex", StartFrameIndex);
  r.Field("EndFrameIndex", EndFrameIndex);
}

void Nv1FlashTimelineSoundFrameEvent::Reflect(Reflector& r) {
  r.Field("FrameIndex", FrameIndex);
  r.Field("SoundName", SoundName);
  r.Field("SoundLoop", SoundLoop);
}

void Nv1FlashTimelineLabelFrameEvent::Reflect(Reflector& r) {
  r.Field("LayerName", LayerName);
  r.Field("FrameIndex", FrameIndex);
  r.Field("Label", Label);
}

float Nv1FlashTimelineEventState::DurationSeconds() const {
  if (frameCount <= 0) return 0;
  // 30 frames at 20 per second last 1.5 s.
  const float d = float(frameCount) / FrameRate();
  return d > 0 ? d : 0;
}

bool Nv1FlashTimelineEventState::ContainsFrame(const std::vector<int32_t>& frameIndices, int frameIndex) {
  for (int32_t f : frameIndices)
    if (f == frameIndex) return true;
  return false;
}

bool Nv1FlashTimelineEventState::IsCurrentFrameInRanges(const std::vector<Nv1FlashTimelineFrameRange>& ranges) const {
  for (const Nv1FlashTimelineFrameRange& range : ranges)
    if (range.StartFrameIndex <= currentFrameIndex && currentFrameIndex <= range.EndFrameIndex) return true;
  return false;
}

bool Nv1FlashTimelineEventState::TryConsumeCollision(int& collisionIndex, int& collisionFrameIndex) {
  collisionIndex = -1;
  collisionFrameIndex = -1;
  if (!HasPendingCollision()) return false;
  const int i = pendingCollisionIndices[pendingHead_++];
  // The vector is emptied only when its last entry is taken; until then consuming just moves the
  // head and shifts nothing.
  if (pendingHead_ == pendingCollisionIndices.size()) {
    pendingCollisionIndices.clear();  // keeps its storage for the next ticks
    pendingHead_ = 0;
  }
  collisionIndex = i;
  collisionFrameIndex = i >= 0 && size_t(i) < collisionFrameIndices.size() ? collisionFrameIndices[size_t(i)] : -1;
  currentCollisionIndex = i;
  return true;
}

// Both ends are included, and a range with e below s does nothing. Collisions are queued before
// the first sound is sent, so a callback already finds them pending.
void Nv1FlashTimelineEventState::DispatchFrameRange(int s, int e, const SoundCallback& soundCallback) {
  if (e < s) return;
  for (size_t i = 0; i < collisionFrameIndices.size(); ++i) {
    const int f = collisionFrameIndices[i];
    if (f < s || f > e) continue;
    pendingCollisionIndices.push_back(int32_t(i));
    currentCollisionIndex = int(i);
  }
  if (!soundCallback) return;
  for (const Nv1FlashTimelineSoundFrameEvent& cue : soundFrameEvents) {
    if (cue.SoundName.empty() || cue.FrameIndex < s || cue.FrameIndex > e) continue;
    soundCallback(cue.SoundName, cue.SoundLoop >= 2 ? cue.SoundLoop : 1);
  }
}

void Nv1FlashTimelineEventState::TickTimelineEvents(float elapsedSeconds, bool isLooping,
                                                    const SoundCallback& soundCallback) {
  const float t = std::max(elapsedSeconds, 0.0f);
  currentElapsedSeconds = t;
  // The small addend absorbs float rounding: 0.35f is stored just under 0.35, so at 20 per second
  // the product is just below 7 and would floor to 6 without it.
  const double raw = std::floor(double(t) * double(FrameRate()) + 0.0001);
  // A clock far past any real timeline still lands on a valid frame.
  const int64_t f = int64_t(std::clamp(raw, -1e15, 1e15));
  const int n = frameCount > 1 ? frameCount : 1;
  const int last = n - 1;
  const int previous = previousFrameIndex;
  int w = 0;
  if (isLooping) {
    w = int(((f % n) + n) % n);
    // The first tick after a reset starts at frame 0 itself, so events on that frame are not lost.
    if (previous < 0) {
      DispatchFrameRange(0, w, soundCallback);
    } else if (w > previous) {
      DispatchFrameRange(previous + 1, w, soundCallback);
    } else if (w < previous) {
      // The clock has wrapped: with 10 frames, going from 8 to 2 sends 9 to 9 and then 0 to 2.
      // From frame 9 the first range is 10 to 9, which is empty.
      DispatchFrameRange(previous + 1, last, soundCallback);
      DispatchFrameRange(0, w, soundCallback);
    }
  } else {
    // A one-shot clock past the end stays on the last frame, so later ticks there dispatch nothing
    // more.
    w = f < 0 ? 0 : (f < n ? int(f) : last);
    if (previous < 0) {
      DispatchFrameRange(0, w, soundCallback);
    } else if (w > previous) {
      DispatchFrameRange(previous + 1, w, soundCallback);
    }
  }
  // Written after the dispatch, so a sound callback that reads CurrentFrameIndex still gets the
  // former tick's frame.
  previousFrameIndex = currentFrameIndex = w;
}

void Nv1FlashTimelineEventState::ResetTimelineEvents() {
  pendingCollisionIndices.clear();
  pendingHead_ = 0;
  previousFrameIndex = -1;
  currentFrameIndex = 0;
  currentCollisionIndex = -1;
  currentElapsedSeconds = 0;
}

void Nv1FlashTimelineEventState::ConfigureTimelineEvents(
    std::string ownerTimelineName, int ownerFrameCount, float ownerFrameRate, std::vector<int32_t> collisions,
    std::vector<Nv1FlashTimelineFrameRange> sourceStops, std::vector<Nv1FlashTimelineFrameRange> shakes,
    std::vector<int32_t> commandStops, std::vector<Nv1FlashTimelineSoundFrameEvent> sounds,
    std::vector<Nv1FlashTimelineLabelFrameEvent> labels) {
  timelineName = std::move(ownerTimelineName);
  frameCount = std::max(ownerFrameCount, 0);
  frameRate = ownerFrameRate > 0 ? ownerFrameRate : DefaultFrameRate;
  auto byStart = [](const Nv1FlashTimelineFrameRange& a, const Nv1FlashTimelineFrameRange& b) {
    return a.StartFrameIndex < b.StartFrameIndex;
  };
  std::sort(collisions.begin(), collisions.end());
  std::sort(commandStops.begin(), commandStops.end());
  // Ranges and cues are sorted stably, so cues that share a frame are sent in the order they were
  // given.
  std::stable_sort(sourceStops.begin(), sourceStops.end(), byStart);
  std::stable_sort(shakes.begin(), shakes.end(), byStart);
  std::stable_sort(sounds.begin(), sounds.end(),
                   [](const auto& a, const auto& b) { return a.FrameIndex < b.FrameIndex; });
  collisionFrameIndices = std::move(collisions);
  sourceStopFrameRanges = std::move(sourceStops);
  shakeFrameRanges = std::move(shakes);
  commandStopFrameIndices = std::move(commandStops);
  soundFrameEvents = std::move(sounds);
  labelFrameEvents = std::move(labels);
  ResetTimelineEvents();
}

Nv1FlashTimelineEventState* Nv1FlashTimelineEventState::GetSourceRootTimelineEventState(const SceneObject* flashObject) {
  return flashObject ? flashObject->GetComponent<Nv1FlashTimelineEventState>() : nullptr;
}

// Only the baked data is listed; the clock and the collision queue are left out.
void Nv1FlashTimelineEventState::Reflect(Reflector& r) {
  r.Field("timelineName", timelineName);
  r.Field("frameCount", frameCount);
  r.Field("frameRate", frameRate);
  r.Field("collisionFrameIndices", collisionFrameIndices);
  r.Field("sourceStopFrameRanges", sourceStopFrameRanges);
  r.Field("shakeFrameRanges", shakeFrameRanges);
  r.Field("commandStopFrameIndices", commandStopFrameIndices);
  r.Field("soundFrameEvents", soundFrameEvents);
  r.Field("labelFrameEvents", labelFrameEvents);
}

}  // namespace nv1::game
