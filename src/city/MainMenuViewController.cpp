/*
 * Runs the city screen through four states: logo, title prompt, menu slide-in and live street map.
 * Start checks the scene's references and layout, binds the buttons and views, hides the interface
 * and enters the first state; a failed bind or check disables the component and fails the run.
 * ChangeState cleans up the state it leaves before entering the next, Update does the frame's work
 * for the current state, and a coroutine carries the menu state on to the map. Callbacks and
 * players live until OnDestroy, which unbinds and cancels before it disposes.
 */
#include "src/city/MainMenuViewController.h"

#include <cmath>
#include <numbers>

#include "engine/assets/Reflector.h"
#include "engine/assets/Template.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/Waits.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/anim/QxActorFlashGo.h"
#include "src/data/MusicManager.h"
#include "src/app/Nv1LanguageFontService.h"
#include "src/app/QxCommon.h"
#include "src/app/QxDefine.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"
#include "src/startup/MainController.h"
#include "src/battle/QxChar.h"
#include "src/data/QxStreet.h"
#include "src/city/Nv1ContractEquality.h"
#include "src/city/Nv1CrossingMenuView.h"
#include "src/city/Nv1MainMenuRewardedAdView.h"
#include "src/city/QxStageInfo.h"
#include "src/city/Nv1TitleLanguageButtonView.h"
#include "src/data/GameData.h"
#include "src/data/QxDataManager.h"
#include "src/online/Nv1PlatformIapService.h"
#include "src/online/QxSNSGameCenter.h"
#include "src/ui/CloudReview.h"
#include "src/ui/Nv1RateViewController.h"
#include "src/ui/Nv1LanguageSelectionView.h"
#include "src/ui/Nv1SafeAreaBackdropController.h"
#include "src/ui/Nv1SafeAreaProjectionLayer.h"
#include "src/ui/Nv1SafeAreaService.h"
#include "src/ui/Nv1UIInputUtility.h"

namespace nv1::game {
namespace {

constexpr const char* kTag = "[MainMenuViewController] ";

using contract::Same;

// A rectangle with the anchors, pivot, anchored position and size delta of a contract row.
bool RectIs(const RectTransform* rt, Vector2 anchorMin, Vector2 anchorMax, Vector2 pivot, Vector2 position,
            Vector2 size) {
  // A null rectangle fails the check, so a caller can pass the result of a lookup straight in.
  return rt && Same(rt->anchorMin(), anchorMin) && Same(rt->anchorMax(), anchorMax) && Same(rt->pivot(), pivot) &&
         Same(rt->anchoredPosition(), position) && Same(rt->sizeDelta(), size);
}

// These hops pass null through, so a chain of parent lookups ends in null instead of a crash, and
// the validation reports the missing node.
SceneObject* ObjectOf(const Component* c) { return c ? c->sceneObject() : nullptr; }
SceneObject* ParentOf(const SceneObject* o) { return o ? o->parent() : nullptr; }
SceneObject* ParentOf(const Component* c) { return ParentOf(ObjectOf(c)); }

}  // namespace

// The object references registered here are the ones ValidateStaticViewContract later insists on.
// isRewardedAdEnabled is a plain switch that the validation does not look at.
void MainMenuViewController::Reflect(Reflector& r) {
  r.Field("crossingMenuBar", crossingMenuBar);
  r.Field("tapBar", tapBar);
  r.Field("tapText", tapText);
  r.Field("versionText", versionText);
  r.Field("areaLabel", areaLabel);
  r.Field("streetNameText", streetNameText);
  r.Field("prevButton", prevButton);
  r.Field("nextButton", nextButton);
  r.Field("tipsPanel", tipsPanel);
  r.Field("soundButtonImage", soundButtonImage);
  r.Field("soundButton", soundButton);
  r.Field("isRewardedAdEnabled", isRewardedAdEnabled);
}

// An orthographic size is half the visible height, so a camera of size 320 shows 640 units. With
// no camera the design height stands in.
float MainMenuViewController::VisibleHeight() const {
  return mainCamera ? mainCamera->orthographicSize() * 2 : MAINMENU_DESIGN_HEIGHT;
}

// ---- start ---------------------------------------------------------------------------------

void MainMenuViewController::Start() {
  // Without game data there is nothing to show. This exit only disables the component and does not
  // fail the run, and hasStarted stays false, so Update does no work.
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!gameData) {
    Log::Warning(std::string(kTag) + "GameData 未就绪，请从 InitScene 启动。", sceneObject());
    SetEnabled(false);
    return;
  }
  // The bank's purchase service and the advert-manager service, kept for the scene's life.
  iapService = std::make_shared<Nv1PlatformIapService>();
  // The service is made before the views are bound, because BindRewardedAdView ends by subscribing
  // to it.
  CreateRewardedAdService();
  currentRewardedAdType = static_cast<Nv1RewardedAdRewardType>(QxCommon::Random(2));
  completedRewardedAdCount = 0;

  // The order matters here: the roots are looked up, then checked, and only then used. After a
  // successful check the canvas passed to Poll is known to exist.
  FindSceneRoots();
  if (!ValidateStaticViewContract()) return DisableAfterFailedStart(false, false);
  Nv1SafeAreaService::Poll(mainMenuCanvas.get());
  if (!BindStaticButtonActions()) return DisableAfterFailedStart(false, false);
  // The two flags of DisableAfterFailedStart tell it what has been bound so far. At this point the
  // button listeners exist but the title view does not, so the first is true and the second false;
  // the later failures pass true for both.
  if (!BindTitleLanguageView()) return DisableAfterFailedStart(true, false);

  // Two separate parents for the flash players: the logo plays under the backdrop root and the map
  // opening under the other. Both are reset to an identity transform so that positions given to a
  // player are relative to this object.
  flashBackdropRoot = Ref<SceneObject>(SceneObject::Create("FlashBackdropRoot", sceneObject()));
  flashRoot = Ref<SceneObject>(SceneObject::Create("FlashRoot", sceneObject()));
  for (SceneObject* root : {flashBackdropRoot.get(), flashRoot.get()}) {
    root->transform()->SetLocalPosition({0, 0, 0});
    root->transform()->SetLocalRotation(0);
    root->transform()->SetLocalScale({1, 1, 1});
  }

  currenStreet = QxDataManager::ShareDataManager()->GetStreetById(gameData->lastStreetId);
  if (!currenStreet) {
    // A street the content no longer has (or a damaged save) would leave an empty map with no
    // page button and no stage: the city opens at the first street instead.
    Log::Warning(std::string(kTag) + "存档街区 " + std::to_string(gameData->lastStreetId) + " 不存在，改为街区 1。",
                 sceneObject());
    // The saved id is rewritten so that it agrees with the street on screen. If street 1 is
    // missing too, currenStreet stays null and the id is left alone; RefreshStreetName returns
    // early in that case.
    currenStreet = QxDataManager::ShareDataManager()->GetStreetById(1);
    if (currenStreet) gameData->lastStreetId = currenStreet->streetId;
  }
  InitStageArray();
  // Character sounds play only through a music manager that exists; the city's first sounds
  // (this body fall, the logo's) come before any music has made one.
  MusicManager::ShareMusicManager();
  QxChar::PlaySoundFallDown();
  RefreshSoundButton(false);
  std::string crossingFailure;
  // The string is filled only when the view itself fails to initialize. For a missing bar or a
  // missing view component it stays empty, and the failure report uses its general wording.
  if (!BindCrossingMenuView(crossingFailure)) return DisableAfterFailedStart(true, true, crossingFailure);
  if (!BindRewardedAdView()) return DisableAfterFailedStart(true, true);
  BindDebugMenuButton();

  // Start leaves the screen blank, and the enter step of a state switches on what that state
  // needs. The title nodes and the crossing bar would otherwise show over the logo.
  SetNormalUiVisible(false);
  crossingMenuBar->SetActive(false);
  tapBar->SetActive(false);
  versionText->sceneObject()->SetActive(false);
  titleLanguageButtonView->SetVisible(false, false);
  // Set after the last bind that can fail and before the first state change. Update returns at
  // once while this is false, so a half-bound screen is not driven.
  hasStarted = true;

  // Coming back to the city skips the logo and the title. No logo player exists on that path, so
  // EnterShowingMenu has to build one and hold it at its last frame as the backdrop.
  ChangeState(MainController::ConsumeMainMenuIsToNormalState() ? MAINMENU_STATUE::MAINMENU_STATUE_SHOWING_MENU
                                                               : MAINMENU_STATUE::MAINMENU_STATUE_SHOWING_LOGO);
}

// Undoes the binds that the flags name, disables the component and fails the run. A non-empty
// reason goes into the report word for word; otherwise the report points to the errors already
// logged.
void MainMenuViewController::DisableAfterFailedStart(bool unbindStatic, bool unbindTitle, const std::string& what) {
  if (unbindTitle) UnbindTitleLanguageView();
  if (unbindStatic) UnbindStaticButtonActions();
  SetEnabled(false);
  // An empty city is a dead end: the player could do nothing in it.
  MainController::FailRun("the city could not open; " +
                          (what.empty() ? std::string("its screen lacks what the errors above name") : what));
}

// Works upward from the crossing bar: its parent is the design root, the projection layer is found
// at or above that, and the canvas at or above the layer. A missing link leaves the references
// above it null, and the validation turns that into one error.
void MainMenuViewController::FindSceneRoots() {
  mainCamera = Ref<Camera>(Camera::main());
  SceneObject* designRoot = ParentOf(crossingMenuBar.get());
  mainMenuDesignRoot = Ref<RectTransform>(designRoot ? designRoot->rectTransform() : nullptr);
  safeAreaProjectionLayer = Ref<Nv1SafeAreaProjectionLayer>(
      designRoot ? designRoot->GetComponentInParent<Nv1SafeAreaProjectionLayer>(true) : nullptr);
  SceneObject* layerObject = ObjectOf(safeAreaProjectionLayer.get());
  mainMenuCanvas = Ref<Canvas>(layerObject ? layerObject->GetComponentInParent<Canvas>(true) : nullptr);
  // The font of the current language goes on before the validation, which compares text sizes and
  // styles but not the font itself.
  if (mainMenuCanvas) Nv1LanguageFontService::ApplyCurrentFontToHierarchy(mainMenuCanvas->sceneObject());
}

// Compares the authored scene with the layout constants and stops at the first mismatch with a
// logged error. The null check in step 1 must stay first, because the later steps dereference
// those references without asking again. Moving or resizing a checked node in the prefab needs the
// matching constant changed too, or the city will not open.
bool MainMenuViewController::ValidateStaticViewContract() {
  // The error is attached to the offending node where there is one, and to this object otherwise.
  auto fail = [this](const std::string& message, const SceneObject* context = nullptr) {
    Log::Error(message, context ? context : sceneObject());
    return false;
  };
  // 1. every reference.
  if (!crossingMenuBar || !tapBar || !tapText || !versionText || !areaLabel || !streetNameText || !prevButton ||
      !nextButton || !tipsPanel || !soundButtonImage || !soundButton || !mainCamera || !mainMenuCanvas ||
      !safeAreaProjectionLayer || !mainMenuDesignRoot)
    return fail(std::string(kTag) + "MainScene 或 Nv1MainMenuHud prefab 的静态引用不完整。");

  SceneObject* canvas = mainMenuCanvas->sceneObject();
  RectTransform* projection = safeAreaProjectionLayer->rectTransform();
  RectTransform* design = mainMenuDesignRoot.get();

  // 2. the projection root, which starts disabled: the menu enables it when the map shows.
  if (!projection || ParentOf(projection) != canvas ||
      !RectIs(projection, {0.5f, 0}, {0.5f, 1}, {0.5f, 0.5f}, {0, 0}, {MAINMENU_DESIGN_WIDTH, 0}) ||
      !Same(projection->localScale(), {1, 1, 1}) || safeAreaProjectionLayer->enabled())
    return fail(std::string(kTag) + "Nv1SafeAreaProjectionRoot 静态布局或初始启用状态不符合主城安全区契约。",
                ObjectOf(safeAreaProjectionLayer.get()));

  // 3. the design root.
  if (ParentOf(design) != projection->sceneObject() ||
      !RectIs(design, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
              {MAINMENU_DESIGN_WIDTH, MAINMENU_DESIGN_HEIGHT}) ||
      !Same(design->localScale(), {1, 1, 1}))
    return fail(std::string(kTag) + "Nv1MainMenuDesignRoot 静态布局不符合 1136×640 设计视口契约。", ObjectOf(design));

  // 4. the notch backdrop.
  {
    // The backdrop is not a bound field, so it is searched for under the canvas, inactive objects
    // included. Its anchors share x = 0 and its size delta is zero, so it must start with no width
    // and the full canvas height. It must also be opaque black and let taps through.
    auto* backdrop = canvas->GetComponentInChildren<Nv1SafeAreaBackdropController>(true);
    SceneObject* object = ObjectOf(backdrop);
    Image* image = object ? object->GetComponent<Image>() : nullptr;
    RectTransform* rt = object ? object->rectTransform() : nullptr;
    if (!backdrop || !rt || !image || ParentOf(object) != canvas ||
        !RectIs(rt, {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0}) || !Same(image->color(), {0, 0, 0, 1}) ||
        image->raycastTarget())
      return fail(std::string(kTag) + "Nv1SafeAreaBackdrop 静态结构不符合主城安全区契约。",
                  object ? object : canvas);
  }

  // 5. title nodes on the canvas, map nodes on the design root.
  SceneObject* designObject = design->sceneObject();
  if (ParentOf(tapBar.get()) != canvas || ParentOf(versionText.get()) != canvas ||
      ParentOf(crossingMenuBar.get()) != designObject || ParentOf(areaLabel.get()) != designObject ||
      ParentOf(streetNameText.get()) != designObject || ParentOf(prevButton.get()) != designObject ||
      ParentOf(nextButton.get()) != designObject || ParentOf(tipsPanel.get()) != designObject ||
      ParentOf(soundButton.get()) != designObject)
    return fail(std::string(kTag) + "主城标题节点或主菜单节点未挂到正确的设计视口边界。");

  // 6. the tips panel's mount.
  if (!tipsPanel->rectTransform())
    return fail(std::string(kTag) + "TipsPanel 挂载点缺少 RectTransform，关卡详情无法挂载。", tipsPanel.get());

  // 7. display-only texts.
  if (tapText->raycastTarget() || versionText->raycastTarget() || areaLabel->raycastTarget() ||
      streetNameText->raycastTarget())
    return fail(std::string(kTag) + "主城纯展示文字错误开启了射线。");

  // 8. the tap bar.
  if (!RectIs(tapBar->rectTransform(), {0, 0}, {1, 0}, {0.5f, 0}, {0, TapBarBottomOffset}, {0, TapBarHeight}))
    return fail(std::string(kTag) + "TapBar 静态布局未对齐源等待点击黑条。", tapBar.get());

  // 9. the tap text.
  if (tapText->fontSize() != TapTextFontSize || tapText->fontStyle() != FontStyle::Bold ||
      tapText->alignment() != TextAnchor::MiddleCenter)
    return fail(std::string(kTag) + "TapText 字号、字重或对齐方式未对齐源文字纹理。", ObjectOf(tapText.get()));

  // 10. the version text.
  if (!RectIs(versionText->rectTransform(), {0, 1}, {0, 1}, {0, 1}, {VersionTextMargin.x, -VersionTextMargin.y},
              versionText->rectTransform()->sizeDelta()) ||
      versionText->fontSize() != VersionTextFontSize || versionText->fontStyle() != FontStyle::Normal ||
      versionText->alignment() != TextAnchor::UpperLeft)
    return fail(std::string(kTag) + "VersionText 静态布局或字体未对齐源版本 UILabel。", ObjectOf(versionText.get()));

  // 11. the sound button, at its left offset and a tenth of its own height up.
  {
    RectTransform* rt = soundButtonImage->rectTransform();
    // The rectangle's own size delta is passed as the expected size, so the size is left free and
    // the position is what counts. The bottom offset follows the height: an image 80 high must sit
    // 8 up. The version text leaves its size free in the same way.
    if (!rt || !RectIs(rt, {0, 0}, {0, 0}, {0, 0}, {SoundButtonLeftOffset, SoundButtonBottomInsetRatio * rt->rect().height},
                       rt->sizeDelta()))
      return fail(std::string(kTag) + "SoundButton 静态布局未对齐源 loadView。", ObjectOf(soundButtonImage.get()));
  }

  // 12. the area label.
  {
    RectTransform* rt = areaLabel->rectTransform();
    // The label hangs from the top left corner and y grows upward, so an offset below the edge is
    // negative. The width is free, but the height is compared exactly.
    if (!RectIs(rt, {0, 1}, {0, 1}, {0, 1}, {StreetTitleLeftOffset, -AreaLabelTopOffset}, rt->sizeDelta()) ||
        rt->rect().height != AreaLabelHeight || areaLabel->fontSize() != StreetNameFontSize ||
        areaLabel->fontStyle() != FontStyle::Bold || areaLabel->alignment() != TextAnchor::UpperLeft ||
        !Same(areaLabel->color(), {0, 0, 0, 1}))
      return fail(std::string(kTag) + "AreaLabel 静态布局或字体未对齐源 initStreetName。", ObjectOf(areaLabel.get()));
  }

  // 13. the street name.
  if (!RectIs(streetNameText->rectTransform(), {0, 1}, {0, 1}, {0, 1}, {StreetTitleLeftOffset, -StreetNameTopOffset},
              {StreetNameWidth, StreetNameHeight}) ||
      streetNameText->fontSize() != StreetNameFontSize || streetNameText->fontStyle() != FontStyle::Bold ||
      streetNameText->alignment() != TextAnchor::UpperLeft || !Same(streetNameText->color(), {0, 0, 0, 1}) ||
      streetNameText->horizontalOverflow() != HorizontalWrapMode::Overflow ||
      streetNameText->verticalOverflow() != VerticalWrapMode::Overflow)
    return fail(std::string(kTag) + "StreetNameText 静态布局或主字体样式不符合街区名称契约。", ObjectOf(streetNameText.get()));

  // 14. the page buttons: one arrow sprite, the previous one mirrored.
  {
    RectTransform* prev = prevButton->rectTransform();
    RectTransform* next = nextButton->rectTransform();
    Image* prevImage = prevButton->GetComponent<Image>();
    Image* nextImage = nextButton->GetComponent<Image>();
    // Tests a page button without its anchored position, unlike RectIs. The position is refreshed
    // at run time, when EnterNormal calls RefreshLeftRightButtonPos.
    auto pageRect = [](RectTransform* rt) {
      return rt && Same(rt->anchorMin(), {0, 1}) && Same(rt->anchorMax(), {0, 1}) && Same(rt->pivot(), {0.5f, 0.5f}) &&
             Same(rt->sizeDelta(), {PageButtonSize, PageButtonSize});
    };
    // An x scale of -1 turns the shared arrow round for the previous button. The sprite is tested
    // for null before the comparison, since two missing sprites would compare as equal.
    if (!pageRect(prev) || !pageRect(next) || !Same(prev->localScale(), {-1, 1, 1}) ||
        !Same(next->localScale(), {1, 1, 1}) || !prevImage || !nextImage || !prevImage->sprite() ||
        prevImage->sprite() != nextImage->sprite())
      return fail(std::string(kTag) + "PrevButton 或 NextButton 静态结构未对齐源 next_icon 翻页按钮。", ObjectOf(prevButton.get()));
  }
  return true;
}

bool MainMenuViewController::BindStaticButtonActions() {
  if (!prevButton || !nextButton || !soundButton) {
    Log::Error(std::string(kTag) + "主城翻页或声音按钮引用不完整。", sceneObject());
    return false;
  }
  // Removing first makes a repeated bind harmless: without it a second call would add the
  // listeners again and one click would turn two pages.
  UnbindStaticButtonActions();
  prevButton->onClick().AddListener(this, &MainMenuViewController::PrePageButtonClicked);
  nextButton->onClick().AddListener(this, &MainMenuViewController::NextPageButtonClicked);
  soundButton->onClick().AddListener(this, &MainMenuViewController::SoundButtonClicked);
  return true;
}

// Also called when nothing has been bound yet, so it tolerates missing buttons. The object and
// method pairs must match those in BindStaticButtonActions, or a listener outlives the unbind.
void MainMenuViewController::UnbindStaticButtonActions() {
  if (prevButton) prevButton->onClick().RemoveListener(this, &MainMenuViewController::PrePageButtonClicked);
  if (nextButton) nextButton->onClick().RemoveListener(this, &MainMenuViewController::NextPageButtonClicked);
  if (soundButton) soundButton->onClick().RemoveListener(this, &MainMenuViewController::SoundButtonClicked);
}

// Covers the widgets of the live map. The crossing bar is left out because it appears one state
// earlier, in EnterShowingMenu.
void MainMenuViewController::SetNormalUiVisible(bool visible) {
  for (Component* c : std::initializer_list<Component*>{areaLabel.get(), streetNameText.get(), prevButton.get(),
                                                        nextButton.get(), soundButton.get()})
    if (c) c->sceneObject()->SetActive(visible);
  if (tipsPanel) tipsPanel->SetActive(visible);
}

// ---- states --------------------------------------------------------------------------------

void MainMenuViewController::ChangeState(MAINMENU_STATUE newState) {
  // A repeated request does nothing, so the enter step does not run twice. The flag is needed for
  // the very first change: without it, a first state equal to the initial value of state_ would be
  // taken for a repeat and not entered.
  if (hasState_ && state_ == newState) return;
  // Stops the slide when something else leaves the menu state. When the sequence itself moves on
  // to the map it has already cleared its source, and this call does nothing.
  if (hasState_ && state_ == MAINMENU_STATUE::MAINMENU_STATUE_SHOWING_MENU) CancelShowingMenuSequence();
  // The title's widgets and whatever it had open go away here, so that a language list or home
  // dialog does not stay above the menu.
  if (hasState_ && state_ == MAINMENU_STATUE::MAINMENU_STATUE_WAITING_FOR_TAP) {
    CloseLanguageSelectionView();
    CloseTitleHomeDialog();
    if (titleLanguageButtonView) titleLanguageButtonView->SetVisible(false, false);
    if (tapBar) tapBar->SetActive(false);
    if (versionText) versionText->sceneObject()->SetActive(false);
  }
  // The state is stored before the enter step because that step may change the state again, as
  // EnterShowingLogo does when the logo cannot be loaded. Storing it afterwards would overwrite
  // the newer state with the older one.
  state_ = newState;
  hasState_ = true;
  switch (newState) {
    case MAINMENU_STATUE::MAINMENU_STATUE_SHOWING_LOGO: EnterShowingLogo(); break;
    case MAINMENU_STATUE::MAINMENU_STATUE_WAITING_FOR_TAP: EnterWaitingForTap(); break;
    case MAINMENU_STATUE::MAINMENU_STATUE_SHOWING_MENU: EnterShowingMenu(); break;
    case MAINMENU_STATUE::MAINMENU_STATUE_NORMAL: EnterNormal(); break;
  }
}

bool MainMenuViewController::CreateLogoPlayer(std::shared_ptr<const Template> logoTemplate) {
  // The player is created even without a template; the result false then means that nothing is
  // playing in it.
  logoGo = std::make_unique<QxActorFlashGo>(flashBackdropRoot->transform(), "qx_logo", Vector3{0, 0, 0},
                                            Vector3{1, 1, 1}, SortingLogo);
  if (!logoTemplate) return false;
  const QxActorFlashGoActionPtr action = QxActorFlashGoAction::Make("logo", std::move(logoTemplate), false, 3, 30);
  logoGo->PlaySequence(std::span<const QxActorFlashGoActionPtr>(&action, 1), true);
  // The logo is fitted to the design width and the height the camera really shows: with an
  // orthographic size of 320 that is 1136 by 640.
  FitFlashToRect(logoGo.get(), {0, 0, MAINMENU_DESIGN_WIDTH, VisibleHeight()});
  return true;
}

void MainMenuViewController::EnterShowingLogo() {
  // With no logo there is no action whose end UpdateShowingLogo could wait for, so the title
  // follows at once.
  if (!CreateLogoPlayer(QxUtility::QxLoadFlashGoPrefab("mov_qx_logo")))
    ChangeState(MAINMENU_STATUE::MAINMENU_STATUE_WAITING_FOR_TAP);
}

void MainMenuViewController::EnterWaitingForTap() {
  tapBar->SetActive(true);
  tapText->SetText(QxGameLocaleString::GetLocaleString("TAP_ANY_WHERE_TO_START"));
  versionText->sceneObject()->SetActive(true);
  // Version 1.2.0 with code 45 reads "Ver1.2.0(45)".
  versionText->SetText("Ver" + QxDefine::GameVersion() + "(" + std::to_string(QxDefine::VersionCode()) + ")");
  RefreshTitleActionButtons();
}

void MainMenuViewController::EnterShowingMenu() {
  // The validation requires this layer to start disabled, so the first entry switches it on. The
  // projection is applied straight away, before the bar is shown, rather than at the next safe
  // area change.
  if (safeAreaProjectionLayer && !safeAreaProjectionLayer->enabled()) {
    safeAreaProjectionLayer->SetEnabled(true);
    ApplyMainMenuSafeAreaProjection();
  }
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (gameData && gameData->isSoundOpen) PlayBGM();
  // After the logo and title the player still exists and this does nothing. On a direct return to
  // the city it creates the backdrop.
  EnsureLogoFinalFrame();
  crossingMenuBar->SetActive(true);
  RefreshCrossingMenuButtons();
  // The advert is requested early, so it can load during the slide, but it may not be shown yet.
  // PlayShowingMenuSequenceAsync lifts the ban once the map is live.
  isRewardedAdDisplayAllowed = false;
  if (isRewardedAdEnabled) StartRoutine(RequestRewardedAdAsync());
  // The source is shared by the field and the coroutine. Through the field others can cancel the
  // sequence; the coroutine's own copy keeps the source alive after the field is cleared. The
  // field is set before the routine starts, so the first step can already be cancelled.
  auto source = std::make_shared<CancellationTokenSource>();
  showingMenuCancellation = source;
  StartRoutine(PlayShowingMenuSequenceAsync(std::move(source)));
  if (gameData) QxSNSGameCenter::SubmitScore(gameData->GetGangScore(), "com.qxgames.nv.gang");
}

void MainMenuViewController::EnterNormal() {
  BuildStreetView();
  // This switches the map's widgets on alike, so the refreshes below must follow it to have the
  // last word on single ones.
  SetNormalUiVisible(true);
  if (debugMenuButton) debugMenuButton->sceneObject()->SetActive(true);
  RefreshStreetName();
  RefreshLeftRightButton();
  RefreshFameNewIndicator();
  RefreshFameTutorialHint();
  RefreshLeftRightButtonPos();
  FocusStage(FindFirstUnPassStage());
  RefreshPrimaryTutorialPointer();
  RefreshResourceNoticePointers();
  std::shared_ptr<GameData> gameData = MainController::GameData();
  // After a first win the review view is attached over the map. Closing it comes back through
  // HandleRateViewClosed, so this object has to outlive the callback.
  if (gameData && gameData->isFirstWin && mainMenuDesignRoot && safeAreaProjectionLayer)
    activeRateView = Ref<Nv1RateViewController>(CloudReview::ReviewFor(
        mainMenuDesignRoot->sceneObject(), safeAreaProjectionLayer->rectTransform(), [this] { HandleRateViewClosed(); }));
  InitializeRefundCompensation();
}

void MainMenuViewController::HandleRateViewClosed() {
  // The reference is dropped before the refresh, so the hint is worked out with no rating view
  // recorded as open.
  activeRateView.reset();
  RefreshFameTutorialHint();
}

void MainMenuViewController::RefreshStreetName() {
  if (!currenStreet) return;
  std::string area = QxGameLocaleString::GetLocaleString("CROSSING_VIEW_AREA");
  // The number is put in by hand, in place of the first %d: "AREA %d" on street 3 becomes "AREA
  // 3". A translation without the mark is shown unchanged.
  if (size_t at = area.find("%d"); at != std::string::npos) area.replace(at, 2, std::to_string(currenStreet->streetId));
  if (areaLabel) areaLabel->SetText(area);
  if (streetNameText) {
    streetNameText->SetText(QxGameLocaleString::GetStreetName(currenStreet->streetId));
    streetNameText->sceneObject()->SetActive(true);
  }
}

// Slides the bar in, plays the map opening and then enters the normal state. A cancel ends the
// sequence quietly without touching the state. Another exception is logged and still leads to the
// map, as do a missing bar rectangle and a missing animation.
Task<void> MainMenuViewController::PlayShowingMenuSequenceAsync(std::shared_ptr<CancellationTokenSource> source) {
  const CancellationToken token = source->Token();
  try {
    if (RectTransform* bar = crossingMenuBar ? crossingMenuBar->rectTransform() : nullptr) {
      const Vector2 shown{bar->anchoredPosition().x, 0};
      // Hidden means one bar height above the resting place: a bar 80 high starts at y = 80 and
      // ends at 0. It is moved there before the first wait, so it is not drawn in place first.
      const Vector2 hidden = shown + Vector2{0, bar->rect().height};
      bar->SetAnchoredPosition(hidden);
      float elapsed = 0;
      while (elapsed < CrossingMenuSlideDuration) {
        token.ThrowIfCancellationRequested();
        const float t = std::clamp(elapsed / CrossingMenuSlideDuration, 0.0f, 1.0f);
        // Smooth start and stop. At t = 0.25 this gives 0.1875 - 0.03125 = 0.15625, so a bar 80
        // high has come down by 12.5; at t = 0.5 it is exactly halfway.
        const float eased = 3 * t * t - 2 * t * t * t;
        bar->SetAnchoredPosition(hidden + (shown - hidden) * eased);
        // Unscaled time keeps the slide moving when the game's time scale is slowed or zero.
        elapsed += Time::unscaledDeltaTime();
        co_await NextFrame(token);
      }
      // The last step inside the loop is taken with t below 1, so the exact resting place is set
      // here.
      bar->SetAnchoredPosition(shown);
      if (CreateMapOpenAnimation()) {
        // The player is tested again after each wait, because OnDestroy can dispose and reset it
        // while this coroutine is suspended.
        while (mapOpenGo && !mapOpenGo->IsDisposed() && !mapOpenGo->IsCurrentActionEndedBySourceRule())
          co_await NextFrame(token);
      }
      // Catches a cancel that no wait was left to notice, for instance when the animation could
      // not be loaded and the loop above was skipped.
      token.ThrowIfCancellationRequested();
    } else {
      // Without the bar's rectangle nothing can slide; the map opens anyway (below) rather than
      // leave the city without a map and without input.
      Log::Error(std::string(kTag) + "crossingMenuBar 缺少 RectTransform，无法播放顶部菜单滑入。", sceneObject());
    }
  } catch (const OperationCanceledError&) {
    // Leaving the state or the end of the screen: silent.
    source->Dispose();
    // The field is cleared only if it still holds this run's source. A cancel has already emptied
    // it, and a later entry may have stored its own.
    if (showingMenuCancellation == source) showingMenuCancellation = nullptr;
    co_return;
  } catch (const std::exception& e) {
    // A broken sequence must not strand the city without a map and without input either.
    Log::Error(std::string(kTag) + "顶部菜单与卷轴展示序列异常：" + e.what(), sceneObject());
  }
  source->Dispose();
  if (showingMenuCancellation == source) showingMenuCancellation = nullptr;
  // The state is asked for again because it may have moved on during the waits; the map must not
  // be opened from another state.
  if (state_ == MAINMENU_STATUE::MAINMENU_STATUE_SHOWING_MENU) {
    ChangeState(MAINMENU_STATUE::MAINMENU_STATUE_NORMAL);
    isRewardedAdDisplayAllowed = true;
    // An advert that became ready during the slide was held back then, so the current readiness is
    // handled now.
    if (isRewardedAdEnabled && rewardedAdService) HandleRewardedAdAvailabilityChanged(rewardedAdService->IsReady());
  }
}

void MainMenuViewController::CancelShowingMenuSequence() {
  // The source is taken out of the field before it is cancelled, so code that runs because of the
  // cancel finds the field already empty. Disposing it is left to the coroutine.
  std::shared_ptr<CancellationTokenSource> source = std::move(showingMenuCancellation);
  showingMenuCancellation = nullptr;
  if (source) source->Cancel();
}

void MainMenuViewController::CancelModalPresentation() {
  // Same order as in CancelShowingMenuSequence: empty the field, then cancel. Both OnDisable and
  // OnDestroy call this, and the second call finds nothing to do.
  std::shared_ptr<CancellationTokenSource> source = std::move(modalPresentationCancellation);
  modalPresentationCancellation = nullptr;
  if (source) source->Cancel();
}

void MainMenuViewController::EnsureLogoFinalFrame() {
  if (logoGo && !logoGo->IsDisposed()) return;
  std::shared_ptr<Template> logo = QxUtility::QxLoadFlashGoPrefab("mov_qx_logo");
  if (!logo) {
    Log::Error(std::string(kTag) + "无法加载回城底图 mov_qx_logo。", sceneObject());
    return;
  }
  // The result can be ignored, since the template was checked above and a missing one is the sole
  // reason for false. The action starts from its beginning and is then sent to its last frame.
  CreateLogoPlayer(logo);
  if (!logoGo->HoldCurrentActionAtLastFrameBySourceRule())
    Log::Error(std::string(kTag) + "mov_qx_logo 无法停在最后显示帧。", sceneObject());
}

bool MainMenuViewController::CreateMapOpenAnimation() {
  // An earlier player is disposed before a new one is loaded, so two map openings do not overlap.
  // If the load fails, mapOpenGo stays null.
  if (mapOpenGo) mapOpenGo->Dispose();
  mapOpenGo.reset();
  std::shared_ptr<Template> mapOpen = QxUtility::QxLoadFlashGoPrefab("mov_ui_map_open");
  if (!mapOpen) {
    Log::Error(std::string(kTag) + "无法加载 mov_ui_map_open FlashGO。", sceneObject());
    return false;
  }
  mapOpenGo = std::make_unique<QxActorFlashGo>(flashRoot->transform(), "map_open", Vector3{0, 0, 0},
                                               Vector3{MapOpenScaleX, 1, 1}, static_cast<int>(SortingMapBg));
  const QxActorFlashGoActionPtr action = QxActorFlashGoAction::Make("map_open", std::move(mapOpen), false, 0.2f, 1);
  mapOpenGo->PlaySequence(std::span<const QxActorFlashGoActionPtr>(&action, 1), true);
  // The speed belongs to the current action, so it is set after PlaySequence has started one.
  mapOpenGo->SetCurrentActionSpeedScale(2);
  CacheMapDecorationMaterial();
  return true;
}

void MainMenuViewController::CacheMapDecorationMaterial() {
  // Cleared first, so a failed search leaves no material from an earlier map. The first renderer
  // that has one supplies it, inactive objects included, and the material is shared, not copied: a
  // change to it would show on the animation as well.
  mapDecorationMaterial.reset();
  SceneObject* top = mapOpenGo ? mapOpenGo->TopObject() : nullptr;
  if (!top) return;
  for (SpriteRenderer* renderer : top->GetComponentsInChildren<SpriteRenderer>(true)) {
    if (renderer->sharedMaterial()) {
      mapDecorationMaterial = renderer->sharedMaterial();
      return;
    }
  }
}

// ---- the frame -----------------------------------------------------------------------------

void MainMenuViewController::Update() {
  if (!hasStarted) return;
  Nv1SafeAreaService::Poll(mainMenuCanvas.get());
  RefreshMainMenuViewportForCanvasSizeChange();
  switch (state_) {
    case MAINMENU_STATUE::MAINMENU_STATUE_NORMAL:
      // Runs before the exits below, so the advert cover stays up to date while a popup or dialog
      // is open.
      RefreshRewardedAdCover();
      // A notice shown this frame is all the frame does.
      if (TryShowNextReadyViewPopup() || HasMainMenuModal()) break;
      // A press on the start button does not start the battle by itself: the stage's confirm
      // animation has to end first. The frame that starts the battle handles no touch.
      if (isStartButtonPress && currentFocusStageInfo && currentFocusStageInfo->IsConfirmEnded()) {
        StartBattleAsync(currentFocusStageInfo->stage);
        break;
      }
      HandleNormalStateTouch();
      break;
    case MAINMENU_STATUE::MAINMENU_STATUE_WAITING_FOR_TAP: UpdateWaitingForTap(); break;
    case MAINMENU_STATUE::MAINMENU_STATUE_SHOWING_LOGO: UpdateShowingLogo(); break;
    case MAINMENU_STATUE::MAINMENU_STATUE_SHOWING_MENU: break;
  }
}

void MainMenuViewController::UpdateWaitingForTap() {
  // The counter is an angle in degrees that gains 3 for each source frame, whatever the real frame
  // rate. The absolute sine repeats after 180 degrees, so one blink lasts 60 source frames.
  counter += Time::deltaTime() * 3 * SOURCE_DISPLAY_FRAME_RATE;
  // Starting over keeps the angle from growing without end on a title screen left open, where
  // small steps would lose precision.
  if (counter >= 1000000) counter = 0;
  const float s = std::fabs(std::sin(counter * std::numbers::pi_v<float> / 180));
  // Colour and alpha fade together: at 30 degrees the four channels are 0.5, at 0 the text is
  // fully transparent.
  tapText->SetColor({s, s, s, s});
  // A tap counts as a start only when neither the language list nor the home dialog is open and
  // the pointer is not over the interface; otherwise a press on a title button would also open the
  // menu.
  if (Input::GetPointerDown() && !activeLanguageSelectionView && !IsTitleHomeDialogShown() &&
      !Nv1UIInputUtility::IsPrimaryPointerOverUi())
    ChangeState(MAINMENU_STATUE::MAINMENU_STATUE_SHOWING_MENU);
}

void MainMenuViewController::UpdateShowingLogo() {
  if (!logoGo) return;
  // The loop below plays the logo sound for each hit still waiting, so several in one slow frame
  // are not lost. It runs before the end check, because this update stops once the state has
  // changed.
  int index = 0, frame = 0;
  while (logoGo->TryConsumeCurrentActionCollision(index, frame)) QxChar::PlaySound(MUSIC_SHOW_LOGO);
  if (logoGo->IsCurrentActionEndedBySourceRule()) ChangeState(MAINMENU_STATUE::MAINMENU_STATUE_WAITING_FOR_TAP);
}

void MainMenuViewController::PlayBGM() { MusicManager::ShareMusicManager()->PlayBGM(MAINMENU_BGM, -1, 0.5f, false); }

void MainMenuViewController::ReceiveResume() { PlayBGM(); }

// ---- lifecycle -----------------------------------------------------------------------------

void MainMenuViewController::OnEnable() {
  MainController::AddApplicationResumedListener(QxCallback<>(this, &MainMenuViewController::ReceiveResume));
  Nv1SafeAreaService::OnSafeAreaChanged.Add(
      QxCallback<>(this, &MainMenuViewController::ApplyMainMenuSafeAreaProjection));
  // Changes made while the component was disabled were not heard, so the safe area is read again
  // and applied once on enabling.
  Nv1SafeAreaService::Poll(mainMenuCanvas.get());
  ApplyMainMenuSafeAreaProjection();
}

void MainMenuViewController::OnDisable() {
  // Callbacks are removed by building an equal one, so object and method must match those given in
  // OnEnable.
  MainController::RemoveApplicationResumedListener(QxCallback<>(this, &MainMenuViewController::ReceiveResume));
  Nv1SafeAreaService::OnSafeAreaChanged.Remove(
      QxCallback<>(this, &MainMenuViewController::ApplyMainMenuSafeAreaProjection));
  CancelModalPresentation();
}

void MainMenuViewController::OnDestroy() {
  // The advert service and the listeners go first, so that they do not call into a screen being
  // taken apart. The sequence is cancelled before mapOpenGo is disposed, because it may be waiting
  // on that player. This can also follow a failed Start, hence the null checks on the players.
  DisposeRewardedAdService();
  UnbindDebugMenuButton();
  UnbindStaticButtonActions();
  UnbindTitleLanguageView();
  CancelShowingMenuSequence();
  CancelModalPresentation();
  CloseAllPointerViews();
  CloseStageTipsView();
  CleanStageArray();
  DisposeStartButton();
  if (logoGo) logoGo->Dispose();
  if (mapOpenGo) mapOpenGo->Dispose();
  logoGo.reset();
  mapOpenGo.reset();
  crossingMenuView.reset();
}

// ---- the crossing bar and the advert offer -------------------------------------------------

bool MainMenuViewController::BindCrossingMenuView(std::string& failure) {
  if (!crossingMenuBar) {
    Log::Error(std::string(kTag) + "crossingMenuBar 未绑定，无法初始化顶部菜单。", sceneObject());
    return false;
  }
  auto* view = crossingMenuBar->GetComponent<Nv1CrossingMenuView>();
  if (!view) {
    Log::Error(std::string(kTag) + "Nv1CrossingMenuBar prefab 缺少 Nv1CrossingMenuView。", crossingMenuBar.get());
    return false;
  }
  // The reference is kept only if Initialize succeeds. After a failure it is emptied, and the two
  // refresh functions below return early.
  crossingMenuView = Ref<Nv1CrossingMenuView>(view);
  if (!view->Initialize([this](Nv1CrossingMenuButton button) { OnCrossingMenuButtonClicked(button); })) {
    // The reason is read while the view is still at hand, and Start passes it on into the failure
    // report.
    failure = view->ImageFailure();
    crossingMenuView.reset();
    return false;
  }
  RefreshFameNewIndicator();
  return true;
}

void MainMenuViewController::RefreshCrossingMenuButtons() {
  if (!crossingMenuView) return;
  std::shared_ptr<GameData> gameData = MainController::GameData();
  // There are two steps of unlocking: the first stage opens the first button, and the training
  // tutorial then opens the other five together. With the stage passed but the training not
  // learnt, the call gets one true and five false. Missing game data keeps those five shut.
  const bool gang = IsFirstStagePass();
  const bool rest = gang && gameData && gameData->IsTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_TRAIN);
  crossingMenuView->RefreshButtons(gang, rest, rest, rest, rest, rest);
}

void MainMenuViewController::RefreshFameNewIndicator() {
  if (!crossingMenuView) return;
  std::shared_ptr<GameData> gameData = MainController::GameData();
  // Missing game data counts as no news, which hides the mark.
  crossingMenuView->SetFameNewVisible(gameData && gameData->hasNewAchievementNotice);
}

bool MainMenuViewController::BindRewardedAdView() {
  // The advert view is expected on the projection layer's own object; its children are not
  // searched.
  SceneObject* projection = ObjectOf(safeAreaProjectionLayer.get());
  auto* view = projection ? projection->GetComponent<Nv1MainMenuRewardedAdView>() : nullptr;
  if (!view) {
    Log::Error(std::string(kTag) + "Nv1MainMenuHud prefab 缺少 Nv1MainMenuRewardedAdView。", sceneObject());
    return false;
  }
  rewardedAdView = Ref<Nv1MainMenuRewardedAdView>(view);
  if (!view->Initialize([this](Nv1RewardedAdRewardType kind) { HandleRewardedAdButtonClicked(kind); })) {
    rewardedAdView.reset();
    return false;
  }
  // Subscribing comes last, so an availability change finds the view already initialized. Its
  // result decides whether Start goes on.
  return SubscribeRewardedAdService();
}

}  // namespace nv1::game
