/*
 * Digs the root cause out of nested load errors and gives handles back, leaving a released one
 * only a stub of its provider.
 */
#include "engine/assets/AssetHandle.h"

namespace nv1 {

namespace {
const std::string kEmpty;
}

std::string LoadErrorCause(const std::string& error) {
  // The last marker is the innermost: "a: missing dependency b (b: missing dependency c (bad
  // (x)))" gives "bad (x)", the depth count stepping over the inner pair.
  const size_t marker = error.rfind(kMissingDependencyMarker);
  if (marker == std::string::npos) return error;
  const size_t open = error.find(" (", marker);
  if (open == std::string::npos) return error;
  const size_t begin = open + 2;
  int depth = 0;
  for (size_t i = begin; i < error.size(); ++i) {
    if (error[i] == '(') ++depth;
    if (error[i] == ')' && depth-- == 0) return error.substr(begin, i - begin);
  }
  return error.substr(begin);
}

const std::string& AssetHandle::path() const { return state_ ? state_->provider->path : kEmpty; }
const std::string& AssetHandle::lastError() const { return state_ ? state_->provider->error : kEmpty; }

void AssetHandle::Release() {
  if (!state_ || state_->released) return;
  state_->released = true;
  if (!state_->packageAlive.expired() && state_->provider->handleCount > 0) --state_->provider->handleCount;
  // A released handle keeps its path and error for messages, not the asset.
  auto stub = std::make_shared<AssetProvider>();
  stub->path = state_->provider->path;
  stub->type = state_->provider->type;
  stub->error = state_->provider->error;
  // Copies share this state, so the swap drops the asset for them all.
  state_->provider = std::move(stub);
}

}  // namespace nv1
