#pragma once
// The advert manager (one instance, made on first use): the list of advert networks that hold a
// loaded advert and the one network, QxAd_Corvo. An advert is ready only when a listed network
// answers that it can show one: a listed network that answers not ready (its advert expired or
// was shown) is taken off the list, so a play never goes to an advert that cannot be shown.
// InitAd works once per run. Main thread only.
#include <functional>
#include <memory>
#include <vector>

#include "src/app/QxCSharpSingleton.h"
#include "src/online/IQxAd.h"
#include "src/online/QxAd_Corvo.h"

namespace nv1::game {

class QxAdManager : public QxCSharpSingleton<QxAdManager> {
 public:
  // Once per run: the network's InitAd, then the manager counts as initialised.
  void InitAd();
  // True when a listed network answers ready (the type is passed on); networks that answer not
  // ready are unlisted on the way.
  bool IsAdReady(QX_CORVO_TYPE type);
  void LoadRewardedAd(QX_CORVO_TYPE type) { qxCorvo->LoadRewardedAd(type); }
  // Plays through the first ready network; with none the play ends at once as not shown.
  void PlayAd(QX_CORVO_TYPE type, std::function<void()> playCompletedCallback,
              std::function<void(QxAdPlayEnd)> playEndedCallback = nullptr);
  void AddIQxAd(IQxAd* network);
  void RemoveIQxAd(IQxAd* network);

  bool isInit = false;
  std::vector<IQxAd*> qxAdList;  // networks that hold a loaded advert, in the order added
  std::unique_ptr<QxAd_Corvo> qxCorvo = std::make_unique<QxAd_Corvo>();

 private:
  friend class QxCSharpSingleton<QxAdManager>;
  QxAdManager() = default;
};

}  // namespace nv1::game
