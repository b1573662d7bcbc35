#pragma once
// Rewarded adverts at start-up: the advertising manager (one instance, made on first use) and
// its one advert network, QxAd_Corvo, the binding to the platform's advertising service.
// InitAd works once per run: it records the main thread's context and starts the service's
// initialisation; when that completes (on any thread) the network, back on the main thread,
// asks for an advert unless it already holds one it can show.
//
// This platform has no advertising service unless one is installed (SetService): without one
// the initialisation has nothing to start and no advert is ever ready.
#include <functional>
#include <memory>
#include <vector>

#include "src/app/QxCSharpSingleton.h"

namespace nv1::game {

// The purpose of an advert; passed along to the network, which does not act on it.
enum class QX_CORVO_TYPE : int32_t { AD_NONE = 0, AD_GOLD = 1, AD_EQUIPMENT = 2, AD_CHEST_BOOST = 3 };

// One advert network.
class IQxAd {
 public:
  virtual ~IQxAd() = default;
  virtual void InitAd() = 0;
  virtual bool IsAdReady(QX_CORVO_TYPE type) = 0;
  virtual void LoadRewardedAd(QX_CORVO_TYPE type) = 0;
  virtual void PlayAd(QX_CORVO_TYPE type, std::function<void()> playCompletedCallback) = 0;
  virtual int GetSortValue() = 0;
};

// The platform's advertising service, as the network needs it at start-up.
class IQxAdvertisingService {
 public:
  virtual ~IQxAdvertisingService() = default;
  // Starts the service; `completed` may run on any thread.
  virtual void Initialize(std::function<void()> completed) = 0;
};

class QxAd_Corvo final : public IQxAd {
 public:
  static void SetService(std::shared_ptr<IQxAdvertisingService> service) { service_ = std::move(service); }

  void InitAd() override;
  // No advert is held until the rewarded adverts land.
  bool IsAdReady(QX_CORVO_TYPE /*type*/) override { return false; }
  // Stands in until the rewarded adverts land (load throttle, the service's load, the advert's
  // events): no load is started.
  void LoadRewardedAd(QX_CORVO_TYPE /*type*/) override {}
  // Without a showable advert nothing plays and the callback never runs.
  void PlayAd(QX_CORVO_TYPE /*type*/, std::function<void()> /*playCompletedCallback*/) override {}
  int GetSortValue() override { return sortValue; }

  bool hasMainThreadContext = false;  // captured by InitAd
  double nextLoadAdTime = 0;          // real seconds since start-up before which no load starts
  int sortValue = 0;

  static void ResetForTests() { service_.reset(); }

 private:
  static inline std::shared_ptr<IQxAdvertisingService> service_;
};

class QxAdManager : public QxCSharpSingleton<QxAdManager> {
 public:
  // Once per run: the network's InitAd, then the manager counts as initialised.
  void InitAd();
  // An advert is ready when a network holding one is listed (the type is not looked at).
  bool IsAdReady(QX_CORVO_TYPE /*type*/) const { return !qxAdList.empty(); }
  void LoadRewardedAd(QX_CORVO_TYPE type) { qxCorvo->LoadRewardedAd(type); }
  // Plays through the first listed network; nothing when none is listed.
  void PlayAd(QX_CORVO_TYPE type, std::function<void()> playCompletedCallback);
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
