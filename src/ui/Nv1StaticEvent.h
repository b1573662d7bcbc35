#pragma once
// A parameterless event held by a static service. Handlers run in the order they were added;
// one added or removed while the event is being raised counts from the next raise, and a
// handler whose component is gone is skipped. Main thread only.
#include <algorithm>
#include <vector>

#include "src/app/QxCallback.h"

namespace nv1::game {

class Nv1StaticEvent {
 public:
  void Add(const QxCallback<>& handler) {
    if (handler) handlers_.push_back(handler);
  }
  // As a delegate removes: the last handler with the same target.
  void Remove(const QxCallback<>& handler) {
    auto it = std::find_if(handlers_.rbegin(), handlers_.rend(),
                           [&](const QxCallback<>& h) { return h.SameTarget(handler); });
    if (it != handlers_.rend()) handlers_.erase(std::next(it).base());
  }
  void Raise() const {
    if (handlers_.empty()) return;
    const std::vector<QxCallback<>> snapshot = handlers_;
    for (const QxCallback<>& handler : snapshot) handler();
  }
  size_t Count() const { return handlers_.size(); }
  void Clear() { handlers_.clear(); }

 private:
  std::vector<QxCallback<>> handlers_;
};

}  // namespace nv1::game
