/*
 * Holds the loaded scenes, the kept scene and the queue of requested loads in one process-wide
 * state, and replaces scenes in single mode. LoadSceneAsync only queues a request;
 * CompletePendingLoads later takes the oldest one and hands it to LoadSingle, which LoadSceneNow
 * calls directly. LoadSingle empties the old scenes, activates the new one, tells the unload
 * listeners, runs the builder and then tells the load listeners. Listeners, builders and
 * continuations run through RunGuarded.
 */
#include "engine/core/SceneManager.h"

#include <algorithm>
#include <map>

#include "engine/core/CallbackGuard.h"
#include "engine/core/ComponentScheduler.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace nv1 {
namespace {

struct PendingLoad {
  std::string name;
  int requestedInFrame = 0;
  std::shared_ptr<AsyncOperation> operation;
};

struct Listener {
  int id;
  std::function<void(Scene&)> callback;
};

// The active pointer does not own its scene: it points into loaded or, during LoadSingle, into the
// list moved out of it. StartOver leaves both counters running, so handles and listener ids are
// not reused after a reset.
struct SceneState {
  std::map<std::string, SceneManager::Builder> registry;
  std::vector<std::unique_ptr<Scene>> loaded;  // load order
  std::unique_ptr<Scene> kept;
  Scene* active = nullptr;
  std::vector<PendingLoad> pending;
  std::vector<Listener> loadedListeners;
  std::vector<Listener> unloadedListeners;
  int nextHandle = 0;
  int nextListenerId = 0;

  SceneState() { StartOver(); }
  void StartOver() {
    loaded.clear();
    loaded.push_back(std::make_unique<Scene>("", ++nextHandle));
    active = loaded.back().get();
    kept = std::make_unique<Scene>(SceneManager::kKeptSceneName, ++nextHandle);
    pending.clear();
  }
};

// Never freed: objects destroyed during process exit still reach it.
SceneState& State() {
  static SceneState* state = new SceneState;
  return *state;
}

void Notify(const std::vector<Listener>& listeners, Scene& scene) {
  // Iterating over a copy lets a listener add or remove listeners. One removed during the round is
  // still called in that round.
  auto copy = listeners;
  for (auto& l : copy) RunGuarded([&] { l.callback(scene); });
}

// Destroys a scene's objects with their callbacks. Objects that callbacks create meanwhile land
// in the scene being emptied and go the same way; a few rounds settle any sane chain.
void EmptyScene(Scene& scene) {
  for (int round = 0; round < 8 && scene.rootCount() > 0; ++round) {
    for (SceneObject* root : scene.GetRootObjects()) Object::Destroy(root);
  }
  // Whatever is left after eight rounds is freed at once, so callbacks that keep creating objects
  // cannot hold the loop forever.
  for (SceneObject* root : scene.GetRootObjects()) Object::DestroyImmediate(root);
}

}  // namespace

void AsyncOperation::OnCompleted(std::function<void()> continuation) {
  if (!continuation) return;
  if (done_)
    RunGuarded(continuation);
  else
    continuations_.push_back(std::move(continuation));
}

void AsyncOperation::Complete() {
  done_ = true;
  // With done_ already set and the list moved out, a continuation that calls OnCompleted runs its
  // own at once instead of growing the list being walked.
  auto continuations = std::move(continuations_);
  continuations_.clear();
  for (auto& c : continuations) RunGuarded(c);
}

void SceneManager::RegisterScene(const std::string& name, Builder builder) {
  State().registry[name] = std::move(builder);
}

bool SceneManager::IsRegistered(const std::string& name) { return State().registry.count(name) > 0; }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name) {
  if (!IsRegistered(name)) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it is not registered.");
    return nullptr;
  }
  auto op = std::make_shared<AsyncOperation>();
  // The queue shares ownership of the operation, so the load still completes if the caller drops
  // its pointer.
  State().pending.push_back({name, Time::frameCount(), op});
  return op;
}

void SceneManager::LoadSingle(const std::string& name, const Builder& builder) {
  SceneState& s = State();
  std::vector<std::unique_ptr<Scene>> old = std::move(s.loaded);
  // Until the new scene is added, searches over the loaded scenes find only the kept one.
  s.loaded.clear();
  // The old scenes stay reachable as the active one while their objects are destroyed, so
  // objects made by OnDestroy do not slip into the new scene.
  for (auto& scene : old) {
    s.active = scene.get();
    EmptyScene(*scene);
  }
  s.loaded.push_back(std::make_unique<Scene>(name, ++s.nextHandle));
  Scene& fresh = *s.loaded.back();
  s.active = &fresh;
  for (auto& scene : old) {
    // The old Scene objects outlive their contents until old.clear(), so unload listeners can
    // still read the name and handle. By then the new scene is active but not yet built.
    scene->loaded_ = false;
    Notify(s.unloadedListeners, *scene);
  }
  old.clear();
  if (builder) RunGuarded([&] { builder(fresh); });
  Notify(s.loadedListeners, fresh);
}

bool SceneManager::LoadSceneNow(const std::string& name) {
  auto it = State().registry.find(name);
  if (it == State().registry.end()) {
    Log::Error("Scene '" + name + "' couldn't be loaded because it is not registered.");
    return false;
  }
  // Copied because callbacks during the load may register the name again, which would replace the
  // function while it runs.
  Builder builder = it->second;
  LoadSingle(name, builder);
  return true;
}

void SceneManager::CompletePendingLoads() {
  SceneState& s = State();
  // One load per frame, in the order asked; a load asked for in this frame waits for the next.
  if (s.pending.empty() || s.pending.front().requestedInFrame >= Time::frameCount()) return;
  // Taken off the queue before loading, so callbacks may queue further loads. Two requests made in
  // frame 10 complete in frames 11 and 12.
  PendingLoad load = std::move(s.pending.front());
  s.pending.erase(s.pending.begin());
  auto it = s.registry.find(load.name);
  Builder builder = it != s.registry.end() ? it->second : Builder();
  LoadSingle(load.name, builder);
  load.operation->Complete();
}

Scene& SceneManager::GetActiveScene() { return *State().active; }

std::vector<Scene*> SceneManager::GetLoadedScenes() {
  std::vector<Scene*> out;
  for (auto& s : State().loaded) out.push_back(s.get());
  return out;
}

void SceneManager::AppendRootObjectsOfAllScenes(std::vector<SceneObject*>& out) {
  for (auto& s : State().loaded) s->AppendRootObjects(out);
  State().kept->AppendRootObjects(out);
}

Scene& SceneManager::KeptScene() { return *State().kept; }
bool SceneManager::IsLoading() { return !State().pending.empty(); }

std::vector<Scene*> SceneManager::ScenesForSearch() {
  std::vector<Scene*> out = GetLoadedScenes();
  out.push_back(State().kept.get());
  return out;
}

int SceneManager::AddSceneLoadedListener(std::function<void(Scene&)> listener) {
  // Both kinds of listener draw ids from one counter, so RemoveListener can search both lists by
  // id alone.
  int id = ++State().nextListenerId;
  State().loadedListeners.push_back({id, std::move(listener)});
  return id;
}

int SceneManager::AddSceneUnloadedListener(std::function<void(Scene&)> listener) {
  int id = ++State().nextListenerId;
  State().unloadedListeners.push_back({id, std::move(listener)});
  return id;
}

void SceneManager::RemoveListener(int id) {
  for (auto* list : {&State().loadedListeners, &State().unloadedListeners}) {
    list->erase(std::remove_if(list->begin(), list->end(), [id](const Listener& l) { return l.id == id; }),
                list->end());
  }
}

// Listeners go first, so they hear nothing of the teardown. Destroyed objects are released before
// StartOver deletes the scenes, and loads still pending are dropped without running their
// continuations.
void SceneManager::ResetForTests() {
  SceneState& s = State();
  s.loadedListeners.clear();
  s.unloadedListeners.clear();
  for (auto& scene : s.loaded) {
    s.active = scene.get();
    EmptyScene(*scene);
  }
  EmptyScene(*s.kept);
  ComponentScheduler::FreeDestroyed();
  s.registry.clear();
  s.StartOver();
}

}  // namespace nv1
