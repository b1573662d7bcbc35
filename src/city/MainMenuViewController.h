#pragma once
// The one component of the city scene ("MainScene"): it runs the maker's logo, the title with its
// tap-to-start prompt, the street map and the crossing bar above it, and holds the services the
// city's screens use for the scene's life. The city opens at the logo after start-up, and
// straight at the map (the logo's last frame as its backdrop) when a battle has just ended.
//
// Start, in this order (each failure disables the component, so nothing of the city shows):
//    1. no player state: warning, stop          2. the purchase and advert services
//    3. this visit's advert kind                4. camera, design root, projection layer,
//    5. the view contract (ValidateStatic-         canvas; the language's font on the canvas
//       ViewContract: the first failing row    6. the notch polled with the canvas
//       logs its message)                      7. page and sound buttons bound
//    8. title buttons bound                     9. "FlashBackdropRoot", then "FlashRoot"
//   10. the current street                     11. the body-fall sound
//   12. the sound icon                         13. crossing bar, then the advert buttons
//   14. map interface, bar, tap bar, version and title buttons hidden
//   15. the return-to-map flag read and cleared: SHOWING_MENU when set, else SHOWING_LOGO
//
// Units: the design root is the 1136 x 640 design viewport, fitted inside the notch-safe part of
// the canvas; the map root ("FlashRoot") is a scene object in world units, which the city's
// camera makes equal to canvas units with the origin at the canvas's lower-left corner, so the
// fit places the 1136 x 640 map on the fitted viewport.
//
// Every frame: the notch poll and canvas watch, then the state's own step (notices and the
// map's touches on the live map, the tap-text blink and the tap test on the title, the logo's
// collision sounds and its end). Main thread only; the showing sequence is an asynchronous
// sequence owning its cancellation source, which leaving the state or the end of the screen
// cancels.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Cancellation.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/render/Bounds.h"
#include "src/anim/QxActorFlashGoAction.h"
#include "src/data/DIR.h"
#include "src/city/MAINMENU_STATUE.h"
#include "src/city/Nv1CityScreenRegistry.h"
#include "src/online/Nv1RewardedAdRewardType.h"
#include "src/online/INv1RewardedAdService.h"
#include "src/ui/Nv1DialogView.h"

namespace nv1 {
class Button;
class Camera;
class Canvas;
class Image;
class Material;
class RectTransform;
class Template;
class Text;
class Transform;
}  // namespace nv1

namespace nv1::game {

class INv1IapService;
class Nv1BattleTrophyViewController;
class Nv1DebugMenuViewController;
class QxItemInfo;
class Nv1CreditsViewController;
class Nv1CrossingMenuView;
class Nv1PointerTipsView;
class Nv1ReadyMessagePopupController;
class Nv1ReadyViewRequest;
class Nv1RefundRewardPopupController;
class Nv1SocialViewController;
class QxHero;
class Nv1LanguageSelectionView;
class Nv1MainMenuRewardedAdView;
class Nv1RateViewController;
class Nv1SafeAreaProjectionLayer;
class Nv1StageTipsViewController;
class Nv1TitleLanguageButtonView;
class QxActorFlashGo;
class QxStage;
class QxStageInfo;
class QxStreet;
enum class Nv1CrossingMenuButton : int32_t;

class MainMenuViewController final : public Component {
  NV1_COMPONENT(MainMenuViewController)
 public:
  MainMenuViewController();
  ~MainMenuViewController() override;

  static constexpr float MAINMENU_DESIGN_WIDTH = 1136;
  static constexpr float MAINMENU_DESIGN_HEIGHT = 640;
  static constexpr float TapBarBottomOffset = 64;
  static constexpr float TapBarHeight = 52;
  static constexpr int TapTextFontSize = 30;
  static constexpr int VersionTextFontSize = 24;
  // The version text stands this far in from the canvas's upper-left corner, rather than on the
  // screen's very edge.
  static constexpr Vector2 VersionTextMargin{16, 8};
  static constexpr float SoundButtonLeftOffset = 16;
  static constexpr float SoundButtonBottomInsetRatio = 0.1f;
  static constexpr float StreetTitleLeftOffset = 56.8f;
  static constexpr float AreaLabelTopOffset = 142;
  static constexpr float AreaLabelHeight = 48;
  static constexpr float StreetNameTopOffset = 190;
  static constexpr float StreetNameWidth = 360;
  static constexpr float StreetNameHeight = 48;
  static constexpr int StreetNameFontSize = 32;
  static constexpr float PageButtonSize = 51;
  static constexpr int SOURCE_DISPLAY_FRAME_RATE = 30;
  static constexpr int SOURCE_FLASH_FRAME_RATE = 20;
  static constexpr std::string_view MAINMENU_BGM = "sound_904";
  static constexpr int MUSIC_SHOW_LOGO = 905;
  static constexpr int SortingLogo = 0;
  static constexpr int TitleHomeUnlockStageId = 203;
  static constexpr std::string_view TitleHomeAndroidUrlSetting = "NV1_HOME_ANDROID_URL";
  static constexpr std::string_view TitleHomeIosUrlSetting = "NV1_HOME_IOS_URL";
  static constexpr float CrossingMenuSlideDuration = 0.5f;
  static constexpr float SortingMapBg = 1000;
  // The street map: an 8 x 3 grid of 110 x 100 cells whose lower-left corner is at (0, 130) of
  // the 1136 x 640 map (y up, row 0 lowest); cell index = column + row x 8.
  static constexpr int ROW = 3;
  static constexpr int COLUMN = 8;
  static constexpr int CELL_COUNT = ROW * COLUMN;
  static constexpr float GRID_WIDTH = 110;
  static constexpr float GRID_HEIGHT = 100;
  static constexpr Vector2 NORMAL_ORIGIN{0, 130};
  static constexpr float SOURCE_MAP_WIDTH = 930;
  static constexpr float SOURCE_MAP_HEIGHT = 510;
  static constexpr float MATE_ICON_WIDTH = 25;
  static constexpr float MATE_ICON_HEIGHT = 45;
  // Each district's landmarks lie over the map's streets and blocks, under the path lines.
  static constexpr int SortingMapDistrict = 1500;
  static constexpr int SortingMapLine = 2000;
  static constexpr int SortingMapIcon = 3000;
  static constexpr int SortingMateIcon = 4000;
  static constexpr int SortingStartButton = 5000;
  static constexpr int MUSIC_START_BUTTON = 101;
  static constexpr int MUSIC_NEXT_PAGE = 902;
  // The map-opening animation is authored 960 wide and stretched to the 1136-wide map.
  static constexpr float MapOpenScaleX = 1136.0f / 960.0f;
  static constexpr int MaxRewardedAdCount = 2;
  static constexpr int RewardedAdUnlockStageId = 103;
  static constexpr float RewardedAdRetryDelay = 3;
  // The developer setting that puts the developer menu's button on the map ("1" on; off unless set).
  static constexpr std::string_view DebugMenuSetting = "NV1_DEBUG_MENU";
  // The crossing bar's routes.
  static constexpr int MUSIC_MAINMENU_BUTTON = 903;
  static constexpr float MainMenuPointerHorizontalOffset = 22;
  static constexpr std::string_view DiscordInviteUrlSetting = "NV1_COMMUNITY_INVITE_URL";
  static constexpr std::string_view ContactMailSetting = "NV1_CONTACT_MAIL";
  static constexpr std::string_view MailUsSubject = "Say sth about my gang!";
  // A notice whose popup cannot be made is tried this many frames, then set aside for the rest
  // of the visit (it stays queued in the player state), so the notices behind it still show.
  static constexpr int MaxReadyViewAttempts = 3;

  // ---- scene references (set in the scene; all must be present) ----
  Ref<SceneObject> crossingMenuBar;
  Ref<SceneObject> tapBar;
  Ref<Text> tapText;
  Ref<Text> versionText;
  Ref<Text> areaLabel;
  Ref<Text> streetNameText;
  Ref<Button> prevButton;
  Ref<Button> nextButton;
  Ref<SceneObject> tipsPanel;
  Ref<Image> soundButtonImage;
  Ref<Button> soundButton;
  bool isRewardedAdEnabled = true;

  void Reflect(Reflector& r) override;

  // ---- what tests and the neighbouring screens read ----
  MAINMENU_STATUE state() const { return state_; }
  bool HasState() const { return hasState_; }
  QxActorFlashGo* LogoGo() const { return logoGo.get(); }
  QxActorFlashGo* MapOpenGo() const { return mapOpenGo.get(); }
  SceneObject* FlashRoot() const { return flashRoot.get(); }
  SceneObject* FlashBackdropRoot() const { return flashBackdropRoot.get(); }
  RectTransform* MainMenuDesignRoot() const { return mainMenuDesignRoot.get(); }
  Canvas* MainMenuCanvas() const { return mainMenuCanvas.get(); }
  Nv1CrossingMenuView* CrossingMenuView() const { return crossingMenuView.get(); }
  Nv1TitleLanguageButtonView* TitleLanguageButtonView() const { return titleLanguageButtonView.get(); }
  Nv1LanguageSelectionView* ActiveLanguageSelectionView() const { return activeLanguageSelectionView.get(); }
  Nv1DialogView* TitleHomeDialogView() const { return titleHomeDialogView.get(); }
  Nv1MainMenuRewardedAdView* RewardedAdView() const { return rewardedAdView.get(); }
  bool HasLanguageSelectionPrefab() const { return static_cast<bool>(languageSelectionPrefab); }
  bool IsRewardedAdDisplayAllowed() const { return isRewardedAdDisplayAllowed; }
  Nv1RewardedAdRewardType CurrentRewardedAdType() const { return currentRewardedAdType; }
  int CompletedRewardedAdCount() const { return completedRewardedAdCount; }
  bool IsShowingRewardedAd() const { return isShowingRewardedAd; }
  INv1RewardedAdService* RewardedAdService() const { return rewardedAdService.get(); }
  Nv1BattleTrophyViewController* ActiveRewardedAdTrophyView() const { return activeRewardedAdTrophyView.get(); }
  QxStreet* CurrentStreet() const { return currenStreet.get(); }
  // The street map (MainMenuViewController_Map.cpp).
  QxStageInfo* StageInfoAt(int index) const {
    return index >= 0 && index < CELL_COUNT ? stageInfoArray[size_t(index)].get() : nullptr;
  }
  QxStageInfo* CurrentFocusStageInfo() const { return currentFocusStageInfo; }
  QxActorFlashGo* StartButtonGo() const { return startButtonGo.get(); }
  const Bounds& StartButtonBounds() const { return startButtonBounds; }
  bool IsStartButtonBoundsReady() const { return isStartButtonBoundsReady; }
  bool IsStartButtonPointerPressed() const { return isStartButtonPointerPressed; }
  bool IsStartButtonPress() const { return isStartButtonPress; }
  bool IsBattleStarted() const { return isBattleStarted; }
  Nv1StageTipsViewController* ActiveStageTipsView() const { return activeStageTipsView.get(); }
  Nv1DialogView* BattleStartDialogView() const { return battleStartDialogView.get(); }
  const std::vector<Ref<SceneObject>>& MapDecorations() const { return mapDecorations; }
  // Centre of a cell in map coordinates.
  static Vector2 GetCenterPosByGrid(int column, int row);
  bool IsStageOpen(const QxStage* stage) const;
  // The first filled cell from the stage's cell in that direction over its row or column.
  QxStageInfo* GetStageByDir(const QxStage* stage, DIR dir) const;
  QxStageInfo* FindFirstUnPassStage() const;
  bool IsFirstStagePass() const;
  void SwitchStreet(int streetId);
  void PrePageButtonClicked();
  void NextPageButtonClicked();
  void StartButtonClicked();
  // Confirms the start of the focused open stage once (nothing without one).
  void DoStartBattle();
  // Twice the camera's orthographic size: the canvas height in world units; 640 without a camera.
  float VisibleHeight() const;
  // The rectangle (0, 0, 1100.5, 510) of the earlier edition's map; nothing reads it.
  static Rect MapRegion() { return {0, 0, 1100.5f, 510}; }

  // ---- the crossing bar's routes (MainMenuViewController_Screens.cpp) ----
  void OnCrossingMenuButtonClicked(Nv1CrossingMenuButton button);
  void ShowGangView();
  void ShowShopView();
  void ShowTrainView();
  void ShowTalentView(std::shared_ptr<QxHero> hero);
  void ShowFameView();
  void ShowSocialView();
  void ShowCreditsView();
  void ShowBankView(Nv1BankCurrencyType initialTab);
  void HandleGangTrainingRequested(std::shared_ptr<QxHero> hero);
  void HandleGangEquipmentTutorialAdvanced();
  void HandleBankViewRequested(Nv1BankCurrencyType initialTab);
  void HandleSocialDiscordRequested();
  void HandleSocialLeaderboardRequested();
  void HandleSocialAchievementRequested();
  void HandleSocialCreditsRequested();
  void HandleCreditsMailUsRequested();
  // "mailto:" + the escaped recipient + "?subject=" + the escaped subject.
  static std::string BuildMailComposerUrl(std::string_view recipient, std::string_view subject);
  void OpenMailComposer(std::string_view recipient, std::string_view subject);
  // A full-screen screen is open (fame, gang, shop, talent or bank).
  bool HasPresentedViewController() const;
  // A notice must wait.
  bool HasReadyViewBlockingModal() const;
  // The map ignores touches and most screens refuse to open.
  bool HasMainMenuModal() const;
  // The purchase service the bank is given (made at start; tests put their own; none refuses the bank).
  void SetIapService(std::shared_ptr<INv1IapService> service) { iapService = std::move(service); }
  // The open screens and notices (null when closed).
  Component* ActiveGangView() const { return activeGangView.controller.get(); }
  Component* ActiveShopView() const { return activeShopView.controller.get(); }
  Component* ActiveTalentView() const { return activeTalentView.controller.get(); }
  Component* ActiveFameView() const { return activeFameView.controller.get(); }
  Component* ActiveBankView() const { return activeBankView.controller.get(); }
  Component* ActiveFameUnlockPopup() const { return activeFameUnlockPopup.controller.get(); }
  Nv1SocialViewController* ActiveSocialView() const { return activeSocialView.get(); }
  Nv1CreditsViewController* ActiveCreditsView() const { return activeCreditsView.get(); }
  Nv1RateViewController* ActiveRateView() const { return activeRateView.get(); }
  Nv1ReadyMessagePopupController* ActiveReadyMessagePopup() const { return activeReadyMessagePopup.get(); }
  Nv1RefundRewardPopupController* ActiveRefundRewardPopup() const { return activeRefundRewardPopup.get(); }
  bool IsModalPresentationRunning() const { return static_cast<bool>(modalPresentationCancellation); }

  // ---- the advert offer (MainMenuViewController_RewardedAd.cpp) ----
  // Stage 103 exists and is passed.
  bool IsRewardedAdUnlocked() const;
  // A screen, popup, notice or dialog is open over the map (the offer's button then hides).
  bool IsRewardedAdCovered() const;
  void HandleRewardedAdAvailabilityChanged(bool ready);
  void HandleRewardedAdButtonClicked(Nv1RewardedAdRewardType kind);

  // ---- the developer menu (MainMenuViewController_Debug.cpp) ----
  static bool IsDebugMenuEnabled();
  // Opens the menu over the map (nothing while a screen or popup is open or it is open already).
  void ShowDebugMenu();
  Nv1DebugMenuViewController* ActiveDebugMenu() const { return activeDebugMenu.get(); }
  Button* DebugMenuButton() const { return debugMenuButton.get(); }

  // ---- tutorial pointers (MainMenuViewController_Guidance.cpp) ----
  // The primary pointer: the start button's before the first stage is passed, then the gang
  // button's until the gang tutorial is learned.
  void RefreshPrimaryTutorialPointer();
  // The training pointer (CP above 15), else the shop pointer (money above 50), each until the
  // player has followed it once.
  void RefreshResourceNoticePointers();
  void RefreshFameTutorialHint();
  Nv1PointerTipsView* MainTutorialPointerView() const;
  Nv1PointerTipsView* FameTutorialPointerView() const;
  Nv1PointerTipsView* TrainingNoticePointerView() const;
  Nv1PointerTipsView* ShopNoticePointerView() const;
  // Below the button, a little right of its centre, from the design layer's lower-left corner.
  bool TryGetCrossingMenuPointerPosition(Nv1CrossingMenuButton button, Vector2& position) const;

  // ---- notices (MainMenuViewController_Notices.cpp) ----
  // Shows the next queued notice when nothing holds it back; whether one was shown.
  bool TryShowNextReadyViewPopup();
  // Once per save: grants what the refund owes, saves and queues its notice.
  void InitializeRefundCompensation();

  void ChangeState(MAINMENU_STATUE newState);
  void SoundButtonClicked();
  void HandleTitleLanguageButtonClicked();
  void HandleTitleHomeButtonClicked();
  void ApplyMainMenuSafeAreaProjection();

  // Bounds of the active renderers below the object, in world units or in its parent's.
  static Bounds CalculateWorldBounds(SceneObject* object);
  static Bounds CalculateParentLocalBounds(SceneObject* object);
  // Scales and moves the player's top object so that its drawn bounds cover the rectangle
  // (x, y, width, height, in the coordinates of the top object's parent).
  static void FitFlashToRect(QxActorFlashGo* flashGo, Rect rect);

 protected:
  void Start() override;
  void Update() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // ---- start-up and the contract (MainMenuViewController.cpp) ----
  void FindSceneRoots();
  bool ValidateStaticViewContract();
  bool BindStaticButtonActions();
  void UnbindStaticButtonActions();
  void SetNormalUiVisible(bool visible);
  // Ends the run (MainController::FailRun) with `what` failed, or the errors logged before.
  void DisableAfterFailedStart(bool unbindStatic, bool unbindTitle, const std::string& what = {});

  // ---- states and the frame (MainMenuViewController.cpp) ----
  void EnterShowingLogo();
  void EnterWaitingForTap();
  void EnterShowingMenu();
  void EnterNormal();
  void UpdateWaitingForTap();
  void UpdateShowingLogo();
  Task<void> PlayShowingMenuSequenceAsync(std::shared_ptr<CancellationTokenSource> source);
  void CancelShowingMenuSequence();
  void CancelModalPresentation();
  void EnsureLogoFinalFrame();
  bool CreateLogoPlayer(std::shared_ptr<const Template> logoTemplate);
  bool CreateMapOpenAnimation();
  void CacheMapDecorationMaterial();
  void RefreshStreetName();
  void PlayBGM();

  // ---- the street map and the battle start (MainMenuViewController_Map.cpp) ----
  void InitStageArray();
  void CleanStageArray();
  void BuildStreetView();
  void CreateMapSprite(const std::string& spriteName, float x, float y, bool turned, int sortingOrder);
  void CreateStartButton();
  void ApplyLocalizedStartButtonSprite(SceneObject* instance);
  void UpdateStartButton();
  void DisposeStartButton();
  void FocusStage(QxStageInfo* info);
  void RefreshLeftRightButton();
  void RefreshLeftRightButtonPos();
  void UpdateTipsView(const QxStage* stage);
  void CloseStageTipsView();
  void HandleNormalStateTouch();
  void ShowWarehouseFullBattleConfirm();
  Task<void> StartBattleAsync(std::shared_ptr<QxStage> stage);
  Nv1DialogView* EnsureRewardedAdDialogView();
  void SetCrossingMenuInteractionEnabled(bool enabled);
  void ReceiveResume();

  // ---- the crossing bar and the advert offer as far as the frame needs them ----
  // False when the bar cannot serve; `failure` then names the image that did not load, if any.
  bool BindCrossingMenuView(std::string& failure);
  void RefreshCrossingMenuButtons();
  void RefreshFameNewIndicator();
  bool BindRewardedAdView();

  // ---- the advert offer (MainMenuViewController_RewardedAd.cpp) ----
  void CreateRewardedAdService();
  bool SubscribeRewardedAdService();
  void DisposeRewardedAdService();
  void RefreshRewardedAdCover();
  Task<void> RequestRewardedAdAsync();
  void ShowRewardedAdWarehouseFullNotice();
  Task<void> ShowRewardedAdAsync(Nv1RewardedAdRewardType kind);
  void HandleRewardedAdCompleted(Nv1RewardedAdRewardType kind);
  void ShowRewardedAdEquipmentTrophy(std::shared_ptr<QxItemInfo> itemInfo);
  void HandleRewardedAdTrophyClosed();

  // ---- the developer menu (MainMenuViewController_Debug.cpp) ----
  void BindDebugMenuButton();
  void UnbindDebugMenuButton();
  void HandleDebugMenuClosed();
  bool TryShowRatePreview(bool threeButtons);
  void HandleRateViewClosed();

  // ---- routes (MainMenuViewController_Screens.cpp) ----
  // Loads, creates and initialises a full-screen screen in its field; false (logged, nothing
  // left open) when any step fails.
  bool OpenFullScreen(std::string_view templateName, std::string_view controllerName, Nv1CityScreenBinding& field,
                      const Nv1CityScreenRequest& request);
  // A popup of the menu (social, credits) created under the design layer with the centred
  // layout; null (logged, nothing left) when it cannot be.
  template <class C>
  C* CreateCenteredPopup(std::string_view templateName, std::string_view controllerName);
  // What every full-screen screen's close does first: the slide cancelled, the screen
  // forgotten, the map's pause refreshed.
  void ForgetFullScreen(Nv1CityScreenBinding& field);
  void HandleGangViewClosed();
  void HandleShopViewClosed();
  void HandleTalentViewClosed();
  void HandleFameViewClosed();
  void HandleBankViewClosed();
  void HandleSocialViewClosed();
  void HandleCreditsViewClosed();
  void StartModalPresentation(SceneObject* modal);
  Task<void> PlayOwnedModalPresentationAsync(RectTransform* modal, std::shared_ptr<CancellationTokenSource> source);
  bool InitializeFixedModalBackgroundLayout(SceneObject* modal);
  bool InitializeCenteredPopupLayout(SceneObject* modal);
  void RefreshMainMenuFlashPlaybackState();
  SceneObject* DesignLayer() const;
  SceneObject* SafeAreaLayer() const;

  // ---- tutorial pointers (MainMenuViewController_Guidance.cpp) ----
  Nv1PointerTipsView* CreateCrossingMenuPointer(Nv1CrossingMenuButton button, const std::string& text);
  void ClosePointerView(Ref<Nv1PointerTipsView>& pointer);
  void CloseAllPointerViews();
  void ConsumeShopNoticePointer();
  void ConsumeTrainingNoticePointer();

  // ---- notices (MainMenuViewController_Notices.cpp) ----
  // A notice's popup created as the last child of the safe-area layer; null (reported) when its
  // template or controller is missing.
  template <class C>
  C* CreateNoticePopup(std::string_view templateName, std::string_view controllerName, SceneObject*& created);
  bool TryShowReadyMessagePopup(const Nv1ReadyViewRequest& request, SceneObject*& created);
  bool TryShowAchievementPopup(const Nv1ReadyViewRequest& request, SceneObject*& created);
  bool TryShowRefundRewardPopup(const Nv1ReadyViewRequest& request, SceneObject*& created);
  // The first queued request not set aside in this visit.
  std::shared_ptr<Nv1ReadyViewRequest> NextReadyViewRequest() const;
  void CountFailedReadyView(const std::shared_ptr<Nv1ReadyViewRequest>& request);
  // Logged on a request's first attempt only.
  void ReportReadyViewError(const std::string& message);
  void HandleReadyMessagePopupClosed();
  void HandleRefundRewardPopupClosed();
  void HandleFameUnlockPopupClosed();

  // ---- the title (MainMenuViewController_Title.cpp) ----
  bool BindTitleLanguageView();
  void UnbindTitleLanguageView();
  bool BindTitleHomeDialog();
  void RefreshTitleActionButtons();
  void HandleLanguageSelectionClosed();
  void CloseLanguageSelectionView();
  bool IsTitleHomeButtonUnlocked() const;
  bool IsTitleHomeDialogShown() const;
  void OpenTitleHomeUrl();
  static std::string ResolveTitleHomeUrl(std::string& platform);
  void CloseTitleHomeDialog();
  void RefreshSoundButton(bool keepCenter);

  // ---- the viewport fit (MainMenuViewController_Viewport.cpp) ----
  void RefreshMainMenuViewportForCanvasSizeChange();
  void RefreshFixedModalBackgroundLayouts();
  bool TryGetCanvasSize(Vector2& size) const;

  // References found when the screen starts.
  Ref<Camera> mainCamera;
  Ref<RectTransform> mainMenuDesignRoot;
  Ref<Nv1SafeAreaProjectionLayer> safeAreaProjectionLayer;
  Ref<Canvas> mainMenuCanvas;
  Ref<Nv1TitleLanguageButtonView> titleLanguageButtonView;
  std::shared_ptr<Template> languageSelectionPrefab;
  Ref<Nv1DialogView> titleHomeDialogView;
  Ref<SceneObject> flashRoot;
  Ref<SceneObject> flashBackdropRoot;
  Ref<Nv1CrossingMenuView> crossingMenuView;
  Ref<Nv1MainMenuRewardedAdView> rewardedAdView;

  // Frame state.
  MAINMENU_STATUE state_ = MAINMENU_STATUE::MAINMENU_STATUE_SHOWING_LOGO;
  bool hasState_ = false;  // "no state" (-1) until the first change
  float counter = 0;       // the blink angle, degrees
  std::unique_ptr<QxActorFlashGo> logoGo;
  std::unique_ptr<QxActorFlashGo> mapOpenGo;
  std::shared_ptr<Material> mapDecorationMaterial;
  Vector2 lastAppliedMainMenuCanvasSize{-1, -1};
  std::shared_ptr<CancellationTokenSource> showingMenuCancellation;
  std::shared_ptr<CancellationTokenSource> modalPresentationCancellation;
  Ref<Nv1LanguageSelectionView> activeLanguageSelectionView;
  Ref<Nv1RateViewController> activeRateView;
  bool hasStarted = false;

  // The open screens and notices.
  Nv1CityScreenBinding activeGangView;
  Nv1CityScreenBinding activeShopView;
  Nv1CityScreenBinding activeTalentView;
  Nv1CityScreenBinding activeFameView;
  Nv1CityScreenBinding activeBankView;
  Nv1CityScreenBinding activeFameUnlockPopup;
  Ref<Nv1SocialViewController> activeSocialView;
  Ref<Nv1CreditsViewController> activeCreditsView;
  Ref<Nv1ReadyMessagePopupController> activeReadyMessagePopup;
  Ref<Nv1RefundRewardPopupController> activeRefundRewardPopup;
  std::shared_ptr<INv1IapService> iapService;
  Ref<Nv1PointerTipsView> mainTutorialPointerView;
  Ref<Nv1PointerTipsView> fameTutorialPointerView;
  Ref<Nv1PointerTipsView> trainingNoticePointerView;
  Ref<Nv1PointerTipsView> shopNoticePointerView;
  // Notices that failed to show in this visit, with their failed attempts.
  std::vector<std::pair<std::shared_ptr<Nv1ReadyViewRequest>, int>> failedReadyViews;
  bool readyViewErrorsLogged = true;

  // The map and the advert offer.
  std::shared_ptr<QxStreet> currenStreet;
  std::array<std::unique_ptr<QxStageInfo>, CELL_COUNT> stageInfoArray;
  QxStageInfo* currentFocusStageInfo = nullptr;
  std::vector<Ref<SceneObject>> mapDecorations;
  std::unique_ptr<QxActorFlashGo> startButtonGo;
  QxActorFlashGoActionPtr startButtonStayAction;
  QxActorFlashGoActionPtr startButtonConfirmAction;
  Bounds startButtonBounds;
  bool isStartButtonBoundsReady = false;
  bool isStartButtonPointerPressed = false;
  bool isStartButtonPress = false;
  bool isBattleStarted = false;
  Ref<Nv1StageTipsViewController> activeStageTipsView;
  Ref<Nv1DialogView> battleStartDialogView;
  std::shared_ptr<INv1RewardedAdService> rewardedAdService;
  int rewardedAdListenerId = 0;
  std::shared_ptr<CancellationTokenSource> rewardedAdCancellation;
  Nv1RewardedAdRewardType currentRewardedAdType = Nv1RewardedAdRewardType::Energy;
  int completedRewardedAdCount = 0;
  bool isShowingRewardedAd = false;
  bool isRequestingRewardedAd = false;
  bool isRewardedAdDisplayAllowed = false;
  bool wasRewardedAdCovered = false;
  Ref<Nv1BattleTrophyViewController> activeRewardedAdTrophyView;
  Ref<Button> debugMenuButton;
  Ref<Nv1DebugMenuViewController> activeDebugMenu;
};

}  // namespace nv1::game
