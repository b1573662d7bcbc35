/*
 * Holds the pause, quit, frame-pacing and data-path values in one process-wide state and passes
 * pause and quit on to components. Both deliveries set their flag first, gather the components,
 * then test each one again just before its call, since an earlier callback may have destroyed or
 * deactivated it. Every call goes through the callback guard, so a throwing component or listener
 * does not keep the rest from being told.
 */
#include "engine/core/Application.h"

#include <algorithm>
#include <vector>

#include "engine/core/CallbackGuard.h"
#include "engine/core/Component.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/StoredSettings.h"

namespace nv1 {
namespace {

struct ApplicationState {
  int targetFrameRate = -1;
  int vSyncCount = 1;
  std::string persistentDataPath;
  bool paused = false;
  bool quitRequested = false;
  bool quitDelivered = false;
  std::vector<std::pair<int, std::function<void(bool)>>> pauseListeners;
  int nextListenerId = 0;
};

// Created on first use and never deleted, so code running during process exit can still reach it.
ApplicationState& State() {
  static ApplicationState* state = new ApplicationState;
  return *state;
}

// Every awoken component on an active object, in delivery order; gathered first so that a
// callback changing the tree does not disturb the walk.
std::vector<Ref<Component>> AwakeComponents() {
  std::vector<Ref<Component>> out;
  std::vector<Scene*> scenes = SceneManager::GetLoadedScenes();
  scenes.push_back(&SceneManager::KeptScene());
  for (Scene* scene : scenes) {
    for (SceneObject* root : scene->GetRootObjects()) {
      root->ForEachInSubtree(
          [&out](SceneObject& o) {
            for (size_t i = 0; i < o.componentCount(); ++i) out.emplace_back(o.GetComponentAt(i));
          },
          false);
    }
  }
  return out;
}

}  // namespace

int Application::targetFrameRate() { return State().targetFrameRate; }
void Application::SetTargetFrameRate(int framesPerSecond) { State().targetFrameRate = framesPerSecond; }
int Application::vSyncCount() { return State().vSyncCount; }
// A negative count is stored as 0, so -2 reads back as 0. The frame rate above is stored unclamped
// because -1 has a meaning there.
void Application::SetVSyncCount(int count) { State().vSyncCount = std::max(count, 0); }

const std::string& Application::persistentDataPath() { return State().persistentDataPath; }
void Application::SetPersistentDataPath(std::string path) { State().persistentDataPath = std::move(path); }

bool Application::isPaused() { return State().paused; }

void Application::SetPaused(bool paused) {
  ApplicationState& s = State();
  if (s.paused == paused) return;
  // Set before anything is notified, so isPaused() already gives the new value inside a callback
  // and a nested call with the same value returns at once.
  s.paused = paused;
  for (auto& ref : AwakeComponents()) {
    Component* c = ref.get();
    if (c && c->HasAwoken() && c->sceneObject()->activeInHierarchy()) Component::SendApplicationPause(*c, paused);
  }
  // The loop runs over a copy because a listener may add or remove listeners. One added now waits
  // for the next change; one removed now is still called this time.
  auto listeners = s.pauseListeners;
  for (auto& l : listeners) RunGuarded([&] { l.second(paused); });
}

int Application::AddPauseListener(std::function<void(bool)> listener) {
  // Incremented before use, so the first id is 1 and 0 can stand for no listener.
  int id = ++State().nextListenerId;
  State().pauseListeners.emplace_back(id, std::move(listener));
  return id;
}

void Application::RemovePauseListener(int id) {
  auto& l = State().pauseListeners;
  l.erase(std::remove_if(l.begin(), l.end(), [id](const auto& p) { return p.first == id; }), l.end());
}

void Application::Quit() { State().quitRequested = true; }
bool Application::IsQuitRequested() { return State().quitRequested; }
bool Application::IsQuitting() { return State().quitDelivered; }

void Application::DeliverQuit() {
  ApplicationState& s = State();
  if (s.quitDelivered) return;
  // Set before the callbacks, so a DeliverQuit made from inside OnApplicationQuit returns at once.
  s.quitDelivered = true;
  s.quitRequested = true;
  for (auto& ref : AwakeComponents()) {
    Component* c = ref.get();
    if (c && c->HasAwoken() && c->sceneObject()->activeInHierarchy()) Component::Send(*c, ComponentCallback::OnApplicationQuit);
  }
  // Saved after the callbacks, so settings changed in OnApplicationQuit are included.
  StoredSettings::Save();
}

void Application::ResetForTests() { State() = ApplicationState{}; }

}  // namespace nv1
