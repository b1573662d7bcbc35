// Interface components in templates: every kind of field read from the template format,
// references remapped on instantiate, fonts named by package path, live copies that keep
// their font, and fields written by animations.
#include <gtest/gtest.h>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldBinding.h"
#include "engine/ui/FontAssetTraits.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/PackageFixture.h"
#include "engine/assets/Template.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/FixedAdvanceMeasurer.h"
#include "engine/ui/FontTestFiles.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestSupport.h"

namespace nv1 {
namespace {

// Checks two ways interface components come into being: as instances of a JSON template loaded
// from a package, and as copies of live components already in a scene. The first test writes a
// font and a dialog template into a package, loads and instantiates the template, then reads its
// fields back through the components' getters. The second needs no package asset: it copies a text
// whose measurer was made in code, then drives an image's colour through a field binding and looks
// for the change in the mesh. Both run on a fixture that joins the package set-up to the interface
// set-up.
const char* kFont = "Assets/QxRes/Font/LiberationSans.ttf";
const char* kDialog = "Assets/QxRes/Prefabs/Nv1/Dialog.prefab";

// Reference paths start below the root, so the list is "Panel/List" with no "Dialog" in front, and
// the button names its own object "Yes" in full to reach the Image beside it. The font path is
// spelled out here because a raw string can't take in kFont; the two must stay equal, or the
// Title's font won't be the asset the test adds.
const char* kDialogJson = R"({ "format": "nv1-template", "formatVersion": 1, "root": {
  "name": "Dialog", "rectTransform": { "sizeDelta": [480, 280] },
  "components": [
    { "type": "Canvas", "fields": { "sortingOrder": 3, "renderMode": "ScreenSpaceOverlay" } },
    { "type": "CanvasScaler", "fields": { "uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [1334, 750],
                                          "matchWidthOrHeight": 0 } },
    { "type": "CanvasGroup", "fields": { "alpha": 0.5, "blocksRaycasts": false } } ],
  "children": [
    { "name": "Panel", "rectTransform": { "sizeDelta": [400, 200] },
      "components": [
        { "type": "Image", "fields": { "color": [0, 0, 1, 1], "raycastTarget": false, "type": "Filled",
                                       "fillMethod": "Vertical", "fillOrigin": 1, "fillAmount": 0.25 } },
        { "type": "Mask", "fields": { "showMaskGraphic": false } },
        { "type": "ScrollRect", "fields": { "content": { "path": "Panel/List", "component": "RectTransform" },
                                            "horizontal": false, "movementType": "Clamped", "elasticity": 0.3 } } ],
      "children": [
        { "name": "List", "rectTransform": {},
          "components": [
            { "type": "VerticalLayoutGroup", "fields": { "padding": { "top": 25, "bottom": 24 }, "spacing": 47,
                                                         "childAlignment": "UpperCenter", "childControlWidth": false } },
            { "type": "ContentSizeFitter", "fields": { "verticalFit": "PreferredSize" } } ],
          "children": [
            { "name": "Row", "components": [ { "type": "LayoutElement", "fields": { "preferredHeight": 85 } } ] } ] } ] },
    { "name": "Title",
      "components": [ { "type": "Text", "fields": { "text": "Hello", "font": "Assets/QxRes/Font/LiberationSans.ttf",
                                                    "fontSize": 28, "fontStyle": "Bold", "alignment": "MiddleCenter",
                                                    "horizontalOverflow": "Overflow", "lineSpacing": 1.5 } } ] },
    { "name": "Yes",
      "components": [ { "type": "Image" },
                      { "type": "Button", "fields": { "targetGraphic": { "path": "Yes", "component": "Image" },
                                                      "transition": "None", "interactable": false,
                                                      "colors": { "disabledColor": [1, 0, 0, 1] } } } ] } ] } })";

class UiTemplateTest : public testing::PackageFixtureOn<testing::UiFixture> {
 protected:
  void SetUp() override {
    PackageFixtureOn::SetUp();
    // Comes after the base set-up, so nothing done there can undo this configuration.
    PackageManager::Configure({folder_.path(), {}});
  }
};

TEST_F(UiTemplateTest, TemplatesHoldTheToolkitsComponentsAndTheirFields) {
  const auto fontBytes = testing::ReadFontBytes(testing::kLatinFontPath);
  // The length is passed explicitly because font data is binary and may hold zero bytes. The view
  // doesn't own the bytes, so fontBytes stays a named local rather than a temporary.
  Add(kFont, "font", std::string_view(reinterpret_cast<const char*>(fontBytes.data()), fontBytes.size()));
  Add(kDialog, "template", kDialogJson);
  WritePackage();
  // BringUp answers with an error text, empty on success. It follows WritePackage, which in turn
  // follows both Add calls, so the font and the template are in place before loading starts.
  ASSERT_EQ(BringUp(), "");
  AssetHandle handle = Package().LoadAssetSync<Template>(kDialog);
  auto dialog = handle.AssetObject<Template>();
  ASSERT_TRUE(dialog) << handle.lastError();

  SceneObject* root = Instantiate(*dialog);
  auto* canvas = root->GetComponent<Canvas>();
  ASSERT_TRUE(canvas);
  EXPECT_EQ(canvas->sortingOrder(), 3);
  EXPECT_EQ(root->GetComponent<CanvasScaler>()->uiScaleMode(), ScaleMode::ScaleWithScreenSize);
  EXPECT_FLOAT_EQ(root->GetComponent<CanvasGroup>()->alpha(), 0.5f);
  EXPECT_FALSE(root->GetComponent<CanvasGroup>()->blocksRaycasts());

  auto* panel = root->Find("Panel")->GetComponent<Image>();
  EXPECT_EQ(panel->color(), (Color{0, 0, 1, 1}));
  EXPECT_FALSE(panel->raycastTarget());
  EXPECT_EQ(panel->type(), ImageType::Filled);
  EXPECT_EQ(panel->fillMethod(), FillMethod::Vertical);
  EXPECT_EQ(panel->fillOrigin(), 1);
  EXPECT_FLOAT_EQ(panel->fillAmount(), 0.25f);
  EXPECT_FALSE(panel->sceneObject()->GetComponent<Mask>()->showMaskGraphic());
  auto* scroll = panel->sceneObject()->GetComponent<ScrollRect>();
  // The template stores a path and a component type; the instance must hold a pointer to the
  // RectTransform found under this same root.
  EXPECT_EQ(scroll->content(), root->Find("Panel/List")->rectTransform()) << "points at the copy";
  EXPECT_FALSE(scroll->horizontal());
  EXPECT_EQ(scroll->movementType(), ScrollRect::MovementType::Clamped);

  auto* list = root->Find("Panel/List")->GetComponent<VerticalLayoutGroup>();
  // The template gives only top and bottom, so 25 and 24 land in the last two places and the first
  // two stay 0.
  EXPECT_EQ(list->padding(), (RectOffset{0, 0, 25, 24}));
  EXPECT_EQ(list->childAlignment(), TextAnchor::UpperCenter);
  EXPECT_FALSE(list->childControlWidth());
  EXPECT_EQ(root->Find("Panel/List")->GetComponent<ContentSizeFitter>()->verticalFit(),
            ContentSizeFitter::FitMode::PreferredSize);
  EXPECT_FLOAT_EQ(root->Find("Panel/List/Row")->GetComponent<LayoutElement>()->preferredHeight(), 85);

  auto* title = root->Find("Title")->GetComponent<Text>();
  EXPECT_EQ(title->text(), "Hello");
  EXPECT_EQ(title->fontStyle(), FontStyle::Bold);
  EXPECT_EQ(title->alignment(), TextAnchor::MiddleCenter);
  EXPECT_EQ(title->horizontalOverflow(), HorizontalWrapMode::Overflow);
  EXPECT_FLOAT_EQ(title->lineSpacing(), 1.5f);
  // The font is the package's one Font of that path, the same the font service would load.
  auto font = Package().LoadAssetSync<Font>(kFont).AssetObject<Font>();
  ASSERT_TRUE(font);
  // Compares pointers, not font contents: a second Font built from the same file would fail. The
  // cast brings both sides to the measurer type that the text holds.
  EXPECT_EQ(title->font(), std::static_pointer_cast<TextMeasurer>(font));
  EXPECT_GT(title->preferredWidth(), 0);

  auto* yes = root->Find("Yes")->GetComponent<Button>();
  EXPECT_EQ(yes->targetGraphic(), root->Find("Yes")->GetComponent<Image>());
  EXPECT_EQ(yes->transition(), Selectable::Transition::None);
  EXPECT_FALSE(yes->interactable());
  EXPECT_EQ(yes->colors().disabledColor, (Color{1, 0, 0, 1}));
  // The template's colors object sets disabledColor alone, so this also shows that a nested value
  // is filled field by field and not replaced whole.
  EXPECT_FLOAT_EQ(yes->colors().fadeDuration, 0.1f) << "fields the template leaves out keep their defaults";
}

TEST_F(UiTemplateTest, CopiesOfLiveTextsKeepTheirMeasurerAndAnimatedFieldsRedraw) {
  Canvas* canvas = MakeCanvas();
  auto* text = MakeRect("label", canvas->sceneObject(), {0, 0, 100, 40})->sceneObject()->AddComponent<Text>();
  // This measurer has no package path to be found by again, so the copy can only have it by
  // sharing the pointer.
  text->SetFont(std::make_shared<FixedAdvanceMeasurer>());
  text->SetText("abc");
  Text* copy = Instantiate(*text, canvas->sceneObject());
  EXPECT_EQ(copy->font(), text->font());
  EXPECT_EQ(copy->text(), "abc");

  Image* image = MakeImage("image", canvas->sceneObject(), {0, 0, 10, 10});
  // Reading the mesh before the change matters: it is built once with alpha 1, so the later 0.25
  // can't come from a first build.
  ASSERT_EQ(image->GetMesh().batches().at(0).vertices.at(0).color.a, 1.0f);
  // The dotted path reaches one channel inside the colour. The result is a callable that may be
  // empty, hence the check before it is called.
  auto setAlpha = FieldBinding::Bind(*image, "color.a");
  ASSERT_TRUE(setAlpha);
  setAlpha(0.25f);
  // Sent after the write, since the image has to redraw from the new value; the vertex alpha then
  // goes from 1 to 0.25.
  image->sceneObject()->SendToComponents(ComponentCallback::OnDidApplyAnimationProperties);
  EXPECT_FLOAT_EQ(image->GetMesh().batches().at(0).vertices.at(0).color.a, 0.25f);
}

}  // namespace
}  // namespace nv1
