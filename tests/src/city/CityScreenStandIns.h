#pragma once
// Screens of the city that tests open through the crossing bar's routes: a component that keeps
// what the menu gave it and closes as a screen does (its closed callback once, then it destroys
// itself), on a template built in code with a full-screen background that catches taps and the
// background layout every city screen carries. Registered under the real screens' template
// names, so the routes, the one-screen rule, the slide-in and the map's pause run as they will
// with the real screens.
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Reflector.h"
#include "engine/assets/Template.h"
#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "src/city/Nv1CityScreenRegistry.h"
#include "src/online/Nv1PlaceholderIapService.h"
#include "src/ui/Nv1MainMenuModalBackgroundLayout.h"

namespace nv1::game::testing {

class CityScreenStandIn final : public Component {
  NV1_COMPONENT(CityScreenStandIn)
 public:
  std::string screenName;
  bool initializeResult = true;
  void Reflect(Reflector& r) override {
    r.Field("screenName", screenName);
    r.Field("initializeResult", initializeResult);
  }

  Nv1CityScreenRequest request;
  int refreshAfterTalentCount = 0;

  void Close() {
    std::function<void()> closed = std::move(request.onClosed);
    request = {};
    if (closed) closed();
    Object::Destroy(sceneObject());
  }
};

// The bank's service without a store: the routes only hand it over.
using StandInIapService = Nv1PlaceholderIapService;

struct StandInOptions {
  bool controller = true;
  bool layout = true;
  bool initializeResult = true;
};

inline std::shared_ptr<Template> StandInTemplate(const std::string& name, StandInOptions options = {}) {
  std::unique_ptr<SceneObject> root = SceneObject::CreateFree(name, TransformKind::Rect);
  RectTransform* rt = root->rectTransform();
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  rt->SetSizeDelta({0, 0});
  SceneObject* background = SceneObject::Create("Background", root.get(), TransformKind::Rect);
  background->AddComponent<Image>()->SetColor({0.2f, 0.3f, 0.4f, 1});
  if (options.layout)
    root->AddComponent<Nv1MainMenuModalBackgroundLayout>()->backgroundRect = Ref<RectTransform>(background->rectTransform());
  if (options.controller) {
    auto* screen = root->AddComponent<CityScreenStandIn>();
    screen->screenName = name;
    screen->initializeResult = options.initializeResult;
  }
  std::vector<std::unique_ptr<SceneObject>> roots;
  roots.push_back(std::move(root));
  return std::make_shared<Template>("Assets/QxRes/Prefabs/Nv1/" + name + ".prefab", std::move(roots));
}

// The stand-in registered as the screen of that template name.
inline void RegisterStandIn(const std::string& name, StandInOptions options = {}) {
  ComponentRegistry::Register<CityScreenStandIn>();
  Nv1CityScreenRegistry::Register<CityScreenStandIn>(
      name,
      [](CityScreenStandIn& screen, const Nv1CityScreenRequest& request) {
        screen.request = request;
        return screen.initializeResult;
      },
      [](CityScreenStandIn& screen) { ++screen.refreshAfterTalentCount; }, StandInTemplate(name, options));
}

inline const std::vector<std::string>& StandInScreenNames() {
  static const std::vector<std::string> names{"Nv1GangView", "Nv1ShopView",  "Nv1TalentView",
                                              "Nv1FameView", "Nv1BankView", "Nv1FameUnlockPopup"};
  return names;
}

inline void RegisterAllStandIns() {
  for (const std::string& name : StandInScreenNames()) RegisterStandIn(name);
}

inline CityScreenStandIn* StandInOf(Component* controller) { return dynamic_cast<CityScreenStandIn*>(controller); }

}  // namespace nv1::game::testing
