#pragma once
// The source timeline an animation template was converted from, baked onto the template's root:
// its frame count and rate, collision frames (where an attack or effect lands), the ranges in
// which the battle world stops or the screen shakes, command-stop frames (where an interface
// animation freezes), sound cues and labels. The animation itself plays on animators; this is
// a parallel clock its owner feeds with the action's elapsed time. Frame of elapsed t at rate r:
// floor(t·r + 0.0001), so one frame lasts 0.05 s at the default 20 per second.
//
// The baked lists are kept sorted by the template; the runtime never sorts them. Ticks search
// them linearly (a handful of entries) and allocate nothing: the collision queue reuses its
// storage.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"

namespace nv1 {
class SceneObject;
}

namespace nv1::game {

// An inclusive range of source frames.
struct Nv1FlashTimelineFrameRange {
  int32_t StartFrameIndex = 0;
  int32_t EndFrameIndex = 0;
  void Reflect(Reflector& r);
};

struct Nv1FlashTimelineSoundFrameEvent {
  int32_t FrameIndex = 0;
  std::string SoundName;
  int32_t SoundLoop = 1;  // the loop count handed to the sound callback
  void Reflect(Reflector& r);
};

// Carried as data; nothing at run time depends on labels.
struct Nv1FlashTimelineLabelFrameEvent {
  std::string LayerName;
  int32_t FrameIndex = 0;
  std::string Label;
  void Reflect(Reflector& r);
};

class Nv1FlashTimelineEventState final : public Component {
  NV1_COMPONENT(Nv1FlashTimelineEventState)

 public:
  static constexpr float DefaultFrameRate = 20.0f;
  // (sound name, loop count)
  using SoundCallback = std::function<void(const std::string&, int)>;

  Nv1FlashTimelineEventState() { SkipFrameCallbacks(); }

  const std::string& TimelineName() const { return timelineName; }
  int FrameCount() const { return frameCount < 0 ? 0 : frameCount; }
  float FrameRate() const { return frameRate > 0 ? frameRate : DefaultFrameRate; }
  float DurationSeconds() const;
  int CollisionFrameCount() const { return int(collisionFrameIndices.size()); }
  int GetCollisionFrameNum() const { return CollisionFrameCount(); }
  bool HasPendingCollision() const { return pendingHead_ < pendingCollisionIndices.size(); }
  bool HasSourceStopFrames() const { return !sourceStopFrameRanges.empty(); }
  bool HasCommandStopFrames() const { return !commandStopFrameIndices.empty(); }
  int CurrentFrameIndex() const { return currentFrameIndex; }
  bool HasAdvancedFromReset() const { return previousFrameIndex >= 0; }
  int CurrentCollisionIndex() const { return currentCollisionIndex; }
  int GetCurrentCollisionIndex() const { return currentCollisionIndex; }
  float CurrentElapsedSeconds() const { return currentElapsedSeconds; }
  bool IsCollision() const { return ContainsFrame(collisionFrameIndices, currentFrameIndex); }
  bool IsShakeFrame() const { return IsCurrentFrameInRanges(shakeFrameRanges); }
  bool IsCommandStopFrame() const { return ContainsFrame(commandStopFrameIndices, currentFrameIndex); }
  bool IsSourceStopObjectFrame() const { return IsCurrentFrameInRanges(sourceStopFrameRanges); }
  // The timeline keeps no separate list for the battle root: the same ranges answer.
  bool IsSourceBattleRootStopObjectFrame() const { return IsCurrentFrameInRanges(sourceStopFrameRanges); }

  const std::vector<int32_t>& collisionFrames() const { return collisionFrameIndices; }
  const std::vector<int32_t>& commandStopFrames() const { return commandStopFrameIndices; }
  const std::vector<Nv1FlashTimelineFrameRange>& sourceStopRanges() const { return sourceStopFrameRanges; }
  const std::vector<Nv1FlashTimelineFrameRange>& shakeRanges() const { return shakeFrameRanges; }
  const std::vector<Nv1FlashTimelineSoundFrameEvent>& soundEvents() const { return soundFrameEvents; }
  const std::vector<Nv1FlashTimelineLabelFrameEvent>& labelEvents() const { return labelFrameEvents; }

  // Takes the oldest pending collision: its position in the collision list and its frame (-1 for
  // a position outside the list). False, with -1 and -1, when none is pending.
  bool TryConsumeCollision(int& collisionIndex, int& collisionFrameIndex);
  // Advances the clock to `elapsedSeconds` since the action started and dispatches every frame
  // passed since the last tick (collisions queued, sound cues sent when a callback is given).
  void TickTimelineEvents(float elapsedSeconds, bool isLooping, const SoundCallback& soundCallback = {});
  void ResetTimelineEvents();
  // The baking tool's setter: sorted copies of the lists, labels as given, then a reset.
  void ConfigureTimelineEvents(std::string ownerTimelineName, int ownerFrameCount, float ownerFrameRate,
                               std::vector<int32_t> ownerCollisionFrameIndices,
                               std::vector<Nv1FlashTimelineFrameRange> ownerSourceStopFrameRanges,
                               std::vector<Nv1FlashTimelineFrameRange> ownerShakeFrameRanges,
                               std::vector<int32_t> ownerCommandStopFrameIndices,
                               std::vector<Nv1FlashTimelineSoundFrameEvent> ownerSoundFrameEvents,
                               std::vector<Nv1FlashTimelineLabelFrameEvent> ownerLabelFrameEvents);

  // The timeline on that object itself (children are not searched); null for null.
  static Nv1FlashTimelineEventState* GetSourceRootTimelineEventState(const SceneObject* flashObject);

  void Reflect(Reflector& r) override;

 private:
  static bool ContainsFrame(const std::vector<int32_t>& frameIndices, int frameIndex);
  bool IsCurrentFrameInRanges(const std::vector<Nv1FlashTimelineFrameRange>& ranges) const;
  void DispatchFrameRange(int startFrame, int endFrame, const SoundCallback& soundCallback);

  std::string timelineName;
  int32_t frameCount = 0;
  float frameRate = DefaultFrameRate;
  std::vector<int32_t> collisionFrameIndices;
  std::vector<Nv1FlashTimelineFrameRange> sourceStopFrameRanges;
  std::vector<Nv1FlashTimelineFrameRange> shakeFrameRanges;
  std::vector<int32_t> commandStopFrameIndices;
  std::vector<Nv1FlashTimelineSoundFrameEvent> soundFrameEvents;
  // A queue over a reused vector: entries before pendingHead_ are consumed.
  std::vector<int32_t> pendingCollisionIndices;
  size_t pendingHead_ = 0;
  std::vector<Nv1FlashTimelineLabelFrameEvent> labelFrameEvents;
  int previousFrameIndex = -1;
  int currentFrameIndex = 0;
  int currentCollisionIndex = -1;
  float currentElapsedSeconds = 0;
};

}  // namespace nv1::game
