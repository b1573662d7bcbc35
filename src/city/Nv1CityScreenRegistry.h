#pragma once
// Where the city's routes find the screens they open, by interface template name: the
// full-screen screens ("Nv1GangView", "Nv1ShopView", "Nv1TalentView", "Nv1FameView",
// "Nv1BankView") and the new fame title notice ("Nv1FameUnlockPopup"). An entry says how to find
// the screen's controller on a created copy of its template and how to initialise it with what
// the main menu gives (Nv1CityScreenRequest). A screen registers its entry once, with its
// component, at start-up:
//
//   Nv1CityScreenRegistry::Register<Nv1ShopViewController>(
//       "Nv1ShopView", [](Nv1ShopViewController& shop, const Nv1CityScreenRequest& r) {
//         return shop.Initialize(r.onClosed, r.onBankRequested);
//       });
//
// The menu loads the template by its name from the package; a template name without an entry
// counts as a template without its controller (the menu logs it and opens nothing). An entry may
// bring its own template in place of the package's (a screen built in code, as tests do).
// Main thread only; ResetForTests empties it.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "src/ui/Nv1DialogView.h"

namespace nv1 {
class Template;
}

namespace nv1::game {

class INv1IapService;
class QxAchievement;
class QxHero;

// What the main menu gives a screen it opens (each screen takes its own part).
struct Nv1CityScreenRequest {
  std::function<void()> onClosed;
  std::function<void(std::shared_ptr<QxHero>)> onTrainingRequested;  // gang: open the talent screen
  std::function<void()> onEquipmentTutorialAdvanced;                 // gang
  std::function<void(Nv1BankCurrencyType)> onBankRequested;          // gang, shop, talent
  std::shared_ptr<QxHero> hero;                                      // talent
  Nv1BankCurrencyType initialTab = Nv1BankCurrencyType::Money;       // bank
  std::shared_ptr<INv1IapService> iapService;                        // bank
  std::shared_ptr<QxAchievement> achievement;                        // fame unlock notice
};

// The menu's hold on one open screen: its controller (reads as null once the screen is gone)
// and what the menu asks of it.
struct Nv1CityScreenBinding {
  Ref<Component> controller;
  std::function<bool(const Nv1CityScreenRequest&)> initialize;
  // The gang screen's refresh when the talent screen over it closes; none for the others.
  std::function<void()> refreshAfterTalent;
  // A screen's refresh when the bank shown over it closes (the shop's money and CP); may be none.
  std::function<void()> refreshAfterBank;

  bool IsOpen() const { return static_cast<bool>(controller); }
  SceneObject* sceneObject() const { return controller ? controller->sceneObject() : nullptr; }
};

class Nv1CityScreenRegistry {
 public:
  // The binding of the controller on a created copy; one without a controller when the copy
  // lacks it.
  using Finder = std::function<Nv1CityScreenBinding(SceneObject* copy)>;

  // Replaces an earlier entry of that name.
  static void Register(std::string templateName, Finder finder, std::shared_ptr<Template> ownTemplate = nullptr);
  // An entry whose controller is the component C on the copy's root.
  template <class C>
  static void Register(std::string templateName, std::function<bool(C&, const Nv1CityScreenRequest&)> initialize,
                       std::function<void(C&)> refreshAfterTalent = nullptr,
                       std::shared_ptr<Template> ownTemplate = nullptr,
                       std::function<void(C&)> refreshAfterBank = nullptr) {
    Register(
        std::move(templateName),
        [initialize, refreshAfterTalent, refreshAfterBank](SceneObject* copy) {
          Nv1CityScreenBinding binding;
          C* controller = copy ? copy->GetComponent<C>() : nullptr;
          if (!controller) return binding;
          binding.controller = Ref<Component>(controller);
          Ref<C> held(controller);
          binding.initialize = [initialize, held](const Nv1CityScreenRequest& request) {
            return held && initialize(*held.get(), request);
          };
          if (refreshAfterTalent)
            binding.refreshAfterTalent = [refreshAfterTalent, held] {
              if (held) refreshAfterTalent(*held.get());
            };
          if (refreshAfterBank)
            binding.refreshAfterBank = [refreshAfterBank, held] {
              if (held) refreshAfterBank(*held.get());
            };
          return binding;
        },
        std::move(ownTemplate));
  }

  // The entry's own template, else the package's template of that name (null when missing).
  static std::shared_ptr<Template> LoadTemplate(std::string_view templateName);
  // The binding on a created copy; without an entry, one without a controller.
  static Nv1CityScreenBinding Bind(std::string_view templateName, SceneObject* copy);

  static void ResetForTests();
};

}  // namespace nv1::game
