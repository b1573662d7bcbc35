#pragma once
// The loaded scenes, the registry of scenes by name and single-mode loading.
//
// A load asked for in frame N completes at the end of frame N+1 (the frame loop's last step):
// the objects of every loaded scene except the kept one get OnDisable and OnDestroy, the new
// scene is created and made active, and only then does its builder create its objects (so they
// wake up in the new scene). The operation's done flag is set and its continuations run.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace nv1 {

class AsyncOperation {
 public:
  bool isDone() const { return done_; }
  float progress() const { return done_ ? 1.0f : 0.0f; }
  // Runs when the operation completes, or at once when it already has.
  void OnCompleted(std::function<void()> continuation);

 private:
  friend class SceneManager;
  void Complete();

  bool done_ = false;
  std::vector<std::function<void()>> continuations_;
};

class SceneManager {
 public:
  using Builder = std::function<void(Scene&)>;

  // The name the scene of kept objects goes by.
  static constexpr const char* kKeptSceneName = "DontDestroyOnLoad";

  // Registers (or replaces) how a scene of that name is built.
  static void RegisterScene(const std::string& name, Builder builder);
  static bool IsRegistered(const std::string& name);

  // Single mode. Null, with an error logged, for a name that is not registered.
  static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name);
  // Loads at once (start-up, before the first frame). False for a name that is not registered.
  static bool LoadSceneNow(const std::string& name);

  static Scene& GetActiveScene();
  // Loaded scenes in load order; the scene of kept objects is not among them.
  static std::vector<Scene*> GetLoadedScenes();
  // Appends the root objects of every loaded scene, in load order, then the kept scene's.
  static void AppendRootObjectsOfAllScenes(std::vector<SceneObject*>& out);
  static Scene& KeptScene();
  static bool IsLoading();

  // The first component of type T on an active object of the loaded scenes (kept scene last),
  // in scene order and pre-order within each tree; null when there is none.
  template <class T>
  static T* FindFirstObjectOfType();

  static int AddSceneLoadedListener(std::function<void(Scene&)> listener);
  static int AddSceneUnloadedListener(std::function<void(Scene&)> listener);
  static void RemoveListener(int id);

  // Frame loop: completes the load that was asked for before this frame.
  static void CompletePendingLoads();

  // Destroys every scene (with callbacks) and starts over with one empty active scene.
  static void ResetForTests();

 private:
  static std::vector<Scene*> ScenesForSearch();
  static void LoadSingle(const std::string& name, const Builder& builder);
};

template <class T>
T* SceneManager::FindFirstObjectOfType() {
  for (Scene* scene : ScenesForSearch()) {
    for (SceneObject* root : scene->GetRootObjects()) {
      if (T* found = root->GetComponentInChildren<T>(false)) return found;
    }
  }
  return nullptr;
}

}  // namespace nv1
