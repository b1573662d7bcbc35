#pragma once
// An avatar (skin) per body part: a body id for every sprite of a character, a hand id for the
// weapon sprites and a head id for the head, hat and hair sprites. 0 is the base sprites, a
// positive id the variants named "<sprite>+<id>"; -1 for hand or head follows the body.
#include <cstdint>
#include <string>

namespace nv1::game {

class Nv1FlashAvatarState {
 public:
  static constexpr int NoOverrideAvatarId = -1;

  constexpr Nv1FlashAvatarState() = default;
  constexpr Nv1FlashAvatarState(int bodyAvatarId, int handAvatarId, int headAvatarId)
      : BodyAvatarId(NormalizeBodyAvatarId(bodyAvatarId)),
        HandAvatarId(NormalizeKeywordAvatarId(handAvatarId)),
        HeadAvatarId(NormalizeKeywordAvatarId(headAvatarId)) {}
  static constexpr Nv1FlashAvatarState Default() { return {0, -1, -1}; }

  constexpr Nv1FlashAvatarState WithBodyAvatarId(int id) const { return {id, HandAvatarId, HeadAvatarId}; }
  constexpr Nv1FlashAvatarState WithHandAvatarId(int id) const { return {BodyAvatarId, id, HeadAvatarId}; }
  constexpr Nv1FlashAvatarState WithHeadAvatarId(int id) const { return {BodyAvatarId, HandAvatarId, id}; }

  static constexpr int NormalizeBodyAvatarId(int id) { return id < 0 ? 0 : id; }
  static constexpr int NormalizeKeywordAvatarId(int id) { return id == NoOverrideAvatarId ? id : (id < -1 ? 0 : id); }

  constexpr bool operator==(const Nv1FlashAvatarState&) const = default;
  int32_t GetHashCode() const {
    uint32_t h = 17;  // wrapping 32-bit arithmetic
    h = h * 31u + uint32_t(BodyAvatarId);
    h = h * 31u + uint32_t(HandAvatarId);
    h = h * 31u + uint32_t(HeadAvatarId);
    return int32_t(h);
  }

  int BodyAvatarId = 0;
  int HandAvatarId = NoOverrideAvatarId;
  int HeadAvatarId = NoOverrideAvatarId;
};

}  // namespace nv1::game
