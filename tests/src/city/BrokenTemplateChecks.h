#pragma once
// A city screen fixture with the check that every reference of a widget on the screen's real
// template can be missing: for each removal in turn (support/BrokenTemplate.h) the test's
// operations run on a fresh copy under the city's design layer and an error beginning with the
// widget's tag must be logged.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "src/app/QxUtility.h"
#include "support/BrokenTemplate.h"

namespace nv1::game::testing {

template <class Fixture>
class BrokenTemplateChecks : public Fixture {
 protected:
  // The template of that name, copied under the design layer by the checks.
  void UseTemplate(const std::string& templateName) {
    prefab_ = QxUtility::QxLoadUiPrefab(templateName);
    ASSERT_TRUE(prefab_) << templateName;
    parent_ = this->city_->MainMenuDesignRoot()->sceneObject();
  }
  // Runs `drive` on the widget found in each copy, once per removed reference, and expects an
  // error with `tag` each time.
  template <class C>
  void ExpectEveryRemovalHandled(const std::string& tag, std::function<void(C&)> drive) {
    const int tried = nv1::testing::ForEachReferenceRemoved<C>(
        *prefab_, parent_, [](SceneObject* copy) { return copy->GetComponentInChildren<C>(true); },
        [&](C& widget, const std::string& removed) {
          SCOPED_TRACE(tag + " without " + removed);
          this->log_->Clear();
          drive(widget);
          this->StepFrames(2);
          bool logged = false;
          for (const std::string& message : this->log_->Messages(LogLevel::Error)) logged |= message.rfind(tag, 0) == 0;
          EXPECT_TRUE(logged) << "nothing logged";
        });
    EXPECT_GT(tried, 0) << tag;
  }

  std::shared_ptr<Template> prefab_;
  SceneObject* parent_ = nullptr;
};

}  // namespace nv1::game::testing
