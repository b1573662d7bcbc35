#pragma once
// A loaded scene: a name, a handle unique to this load, and the root objects it owns.
#include <memory>
#include <string>
#include <vector>

namespace nv1 {

class SceneObject;

class Scene {
 public:
  Scene(std::string name, int handle);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  // Unique per load: loading the same scene again gives a new handle.
  int handle() const { return handle_; }
  bool isLoaded() const { return loaded_; }
  size_t rootCount() const { return roots_.size(); }
  std::vector<SceneObject*> GetRootObjects() const;
  // Appends the root objects to `out`, for walks that keep their list from frame to frame.
  void AppendRootObjects(std::vector<SceneObject*>& out) const;

 private:
  friend class Object;
  friend class SceneObject;
  friend class SceneManager;

  std::string name_;
  int handle_;
  bool loaded_ = true;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

}  // namespace nv1
