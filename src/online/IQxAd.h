#pragma once
// One advert network of the advert manager, and the purpose tag of an advert (passed along to
// the network, which does not act on it).
#include <cstdint>
#include <functional>
#include <string>

namespace nv1::game {

enum class QX_CORVO_TYPE : int32_t { AD_NONE = 0, AD_GOLD = 1, AD_EQUIPMENT = 2, AD_CHEST_BOOST = 3 };

inline std::string ToString(QX_CORVO_TYPE type) {
  switch (type) {
    case QX_CORVO_TYPE::AD_GOLD: return "AD_GOLD";
    case QX_CORVO_TYPE::AD_EQUIPMENT: return "AD_EQUIPMENT";
    case QX_CORVO_TYPE::AD_CHEST_BOOST: return "AD_CHEST_BOOST";
    default: return "AD_NONE";
  }
}

// How a play ended without the reward: the viewer closed the advert first, or it could not be
// shown at all.
enum class QxAdPlayEnd : int32_t { ClosedEarly = 0, NotShown = 1 };

class IQxAd {
 public:
  virtual ~IQxAd() = default;
  virtual void InitAd() = 0;
  virtual bool IsAdReady(QX_CORVO_TYPE type) = 0;
  virtual void LoadRewardedAd(QX_CORVO_TYPE type) = 0;
  // `playCompletedCallback` runs on the main thread when the reward is earned; otherwise
  // `playEndedCallback` runs there once with how the play ended, so a caller is never left
  // waiting.
  virtual void PlayAd(QX_CORVO_TYPE type, std::function<void()> playCompletedCallback,
                      std::function<void(QxAdPlayEnd)> playEndedCallback) = 0;
  virtual int GetSortValue() = 0;
};

}  // namespace nv1::game
