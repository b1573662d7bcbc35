#pragma once
// One shared instance of a plain class, made on first access and kept for the process:
//   class QxAdManager : public QxCSharpSingleton<QxAdManager> { ... };
//   QxAdManager::Instance().InitAd();
#include <memory>

namespace nv1::game {

template <class T>
class QxCSharpSingleton {
 public:
  static T& Instance() {
    if (!instance) instance.reset(new T());
    return *instance;
  }

  // Forgets the instance; the next Instance() makes a new one.
  static void ResetForTests() { instance.reset(); }

 protected:
  QxCSharpSingleton() = default;
  ~QxCSharpSingleton() = default;

 private:
  static inline std::unique_ptr<T> instance;
};

}  // namespace nv1::game
