// The title screen's buttons: the language picker, the home button with its own dialog, and the
// sound switch.
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/UrlOpener.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "src/data/MusicManager.h"
#include "src/app/Nv1UiTemplate.h"
#include "src/app/Nv1LanguageSettings.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"
#include "src/startup/MainController.h"
#include "src/city/MainMenuViewController.h"
#include "src/city/Nv1TitleLanguageButtonView.h"
#include "src/data/GameData.h"
#include "src/data/QxDataManager.h"
#include "src/ui/Nv1DialogView.h"
#include "src/ui/Nv1LanguageSelectionView.h"

namespace nv1::game {
namespace {

// The platform this build runs on; the home button knows store pages only for phones.
constexpr const char* kRunningPlatform = "LinuxPlayer";

}  // namespace

// Each failure returns false at once and leaves what was bound before it in place, for
// UnbindTitleLanguageView to release. When the player's language selection is locked the bind
// still succeeds, only without the picker prefab.
bool MainMenuViewController::BindTitleLanguageView() {
  SceneObject* canvas = mainMenuCanvas ? mainMenuCanvas->sceneObject() : nullptr;
  auto* view = canvas ? canvas->GetComponent<Nv1TitleLanguageButtonView>() : nullptr;
  if (!view) {
    Log::Error("[Nv1Title] Nv1MainMenuHud 缺少 Nv1TitleLanguageButtonView。", sceneObject());
    return false;
  }
  titleLanguageButtonView = Ref<Nv1TitleLanguageButtonView>(view);
  if (!view->Initialize([this] { HandleTitleLanguageButtonClicked(); }, [this] { HandleTitleHomeButtonClicked(); }))
    return false;
  // Both buttons start hidden; RefreshTitleActionButtons later decides from the menu state which
  // of them appear.
  view->SetVisible(false, false);
  if (!BindTitleHomeDialog()) return false;
  if (Nv1LanguageSettings::IsPlayerSelectionLocked()) return true;

  languageSelectionPrefab = QxUtility::QxLoadUiPrefab("Nv1LanguageSelectionView");
  if (!languageSelectionPrefab) {
    Log::Error("[Nv1Language] 无法加载 Nv1LanguageSelectionView prefab。", sceneObject());
    return false;
  }
  if (!languageSelectionPrefab->root() || !languageSelectionPrefab->root()->GetComponent<Nv1LanguageSelectionView>()) {
    Log::Error("[Nv1Language] Nv1LanguageSelectionView prefab 缺少控制器。", sceneObject());
    // Dropped because HandleTitleLanguageButtonClicked tests only that a prefab is held, and would
    // otherwise make a copy of this one on every tap just to throw it away.
    languageSelectionPrefab.reset();
    return false;
  }
  return true;
}

// Returns true for a locked button too, since having no dialog is then not a failure:
// RefreshTitleActionButtons and the click handler both treat an empty titleHomeDialogView as "no
// home button".
bool MainMenuViewController::BindTitleHomeDialog() {
  // Decided once per visit: a stage passed later does not bring the button in.
  if (!IsTitleHomeButtonUnlocked()) return true;
  // mainMenuCanvas is used unchecked here: BindTitleLanguageView has already found the button view
  // on it before calling.
  Nv1DialogView* dialog = Nv1UiTemplate::Instantiate<Nv1DialogView>(
      "Nv1DialogView", mainMenuCanvas->sceneObject(),
      {"[Nv1TitleHome] 无法加载 Nv1DialogView prefab。", "[Nv1TitleHome] Nv1DialogView prefab 缺少控制器。", sceneObject()});
  if (!dialog) return false;
  titleHomeDialogView = Ref<Nv1DialogView>(dialog);
  dialog->Initialize();
  return true;
}

// The two close helpers work through the held references, so they run before anything is reset.
// Each step tolerates a missing view, which lets this run after a bind that failed halfway.
void MainMenuViewController::UnbindTitleLanguageView() {
  CloseLanguageSelectionView();
  CloseTitleHomeDialog();
  if (titleLanguageButtonView) titleLanguageButtonView->Release();
  titleLanguageButtonView.reset();
  languageSelectionPrefab.reset();
  activeLanguageSelectionView.reset();
  titleHomeDialogView.reset();
}

// A stage id that is not found counts as not passed, so the button stays locked.
bool MainMenuViewController::IsTitleHomeButtonUnlocked() const {
  std::shared_ptr<QxStage> stage = QxDataManager::ShareDataManager()->GetStageById(TitleHomeUnlockStageId);
  return stage && stage->IsStagePass();
}

bool MainMenuViewController::IsTitleHomeDialogShown() const { return titleHomeDialogView && titleHomeDialogView->IsVisible(); }

void MainMenuViewController::RefreshTitleActionButtons() {
  if (!titleLanguageButtonView) return;
  // An open picker or dialog takes both buttons off the screen. Example: waiting for a tap,
  // nothing open, language locked, unlock stage passed and dialog bound gives language false and
  // home true.
  const bool onTitle = state_ == MAINMENU_STATUE::MAINMENU_STATUE_WAITING_FOR_TAP && !activeLanguageSelectionView &&
                       !IsTitleHomeDialogShown();
  const bool language = onTitle && !Nv1LanguageSettings::IsPlayerSelectionLocked();
  const bool home = onTitle && titleHomeDialogView && IsTitleHomeButtonUnlocked();
  titleLanguageButtonView->SetVisible(language, home);
}

// Repeats the conditions of RefreshTitleActionButtons, because a tap may arrive after the state
// has changed but before the buttons are hidden.
void MainMenuViewController::HandleTitleLanguageButtonClicked() {
  if (state_ != MAINMENU_STATUE::MAINMENU_STATUE_WAITING_FOR_TAP || Nv1LanguageSettings::IsPlayerSelectionLocked() ||
      activeLanguageSelectionView || IsTitleHomeDialogShown() || !languageSelectionPrefab)
    return;
  SceneObject* copy = QxUtility::QxInstantiateUiPrefab(languageSelectionPrefab.get(), mainMenuCanvas->sceneObject(), false);
  Nv1LanguageSelectionView* picker = copy ? copy->GetComponent<Nv1LanguageSelectionView>() : nullptr;
  if (!picker) {
    // A copy without the controller could not be closed by the player, so it is removed rather
    // than left on the canvas.
    if (copy) Object::Destroy(copy);
    return;
  }
  copy->SetAsLastSibling();
  // Stored before Initialize, so that a close reported during that call clears it instead of being
  // overwritten afterwards.
  activeLanguageSelectionView = Ref<Nv1LanguageSelectionView>(picker);
  if (picker->Initialize([this] { HandleLanguageSelectionClosed(); })) {
    titleLanguageButtonView->SetVisible(false, false);
  } else {
    // The buttons were not hidden on this path, so forgetting the picker is enough to let the next
    // tap try again.
    activeLanguageSelectionView.reset();
    Object::Destroy(copy);
  }
}

void MainMenuViewController::HandleLanguageSelectionClosed() {
  // Must come before the refresh, which keeps both buttons hidden for as long as a picker is held.
  activeLanguageSelectionView.reset();
  if (state_ == MAINMENU_STATUE::MAINMENU_STATUE_WAITING_FOR_TAP) RefreshTitleActionButtons();
}

void MainMenuViewController::CloseLanguageSelectionView() {
  if (activeLanguageSelectionView) activeLanguageSelectionView->TryClose();
}

// Unlike the picker, the dialog is made once in BindTitleHomeDialog and shown again on each tap,
// so its visibility is what tells whether it is in use.
void MainMenuViewController::HandleTitleHomeButtonClicked() {
  if (state_ != MAINMENU_STATUE::MAINMENU_STATUE_WAITING_FOR_TAP || activeLanguageSelectionView ||
      !IsTitleHomeButtonUnlocked() || !titleHomeDialogView || titleHomeDialogView->IsVisible())
    return;
  titleHomeDialogView->sceneObject()->SetAsLastSibling();
  titleLanguageButtonView->SetVisible(false, false);
  // Both callbacks recompute the buttons hidden just above; the first one also goes on to the
  // store page.
  titleHomeDialogView->ShowConfirm(QxGameLocaleString::GetLocaleString("STR_TIPS"),
                                   QxGameLocaleString::GetLocaleString("QXUI_HOME_PROMOTION_TIPS"), -1, nullptr, "",
                                   [this] { OpenTitleHomeUrl(); }, [this] { RefreshTitleActionButtons(); }, true,
                                   Nv1DialogLayoutMode::Auto, 0);
}

void MainMenuViewController::OpenTitleHomeUrl() {
  // Comes before the url is resolved, so the early return for a platform without a page does not
  // skip it. The buttons reappear only if the dialog no longer counts as visible at this point.
  RefreshTitleActionButtons();
  std::string platform;
  // The platform name is filled in even when the url comes back empty, because the warning below
  // needs it.
  const std::string url = ResolveTitleHomeUrl(platform);
  if (url.empty()) {
    Log::Warning("[Nv1TitleHome] 当前平台不支持商店跳转：" + platform + "。", sceneObject());
    return;
  }
  UrlOpener::Open(url);
}

std::string MainMenuViewController::ResolveTitleHomeUrl(std::string& platform) {
  platform = kRunningPlatform;
  // Android reads TitleHomeAndroidUrlSetting and iOS TitleHomeIosUrlSetting; this platform has
  // no store page of its own.
  return {};
}

void MainMenuViewController::CloseTitleHomeDialog() {
  if (IsTitleHomeDialogShown()) titleHomeDialogView->Hide();
}

// ---- the sound switch ----------------------------------------------------------------------

void MainMenuViewController::SoundButtonClicked() {
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!gameData) return;
  // Heard only when the switch was on before the click.
  MusicManager::ShareMusicManager()->PlaySound(MusicManager::MUSIC_BUTTON, 0);
  // The old value is kept because the flag is flipped before the music is stopped or started, and
  // the branch depends on what it was.
  const bool wasOn = gameData->isSoundOpen;
  gameData->isSoundOpen = !wasOn;
  if (wasOn)
    MusicManager::ShareMusicManager()->StopBGM();
  else
    PlayBGM();
  // The two pictures may differ in size, so the button is held by its centre and does not jump
  // under the finger.
  RefreshSoundButton(true);
  MainController::SaveGameData();
}

void MainMenuViewController::RefreshSoundButton(bool keepCenter) {
  std::shared_ptr<GameData> gameData = MainController::GameData();
  Image* image = soundButtonImage.get();
  if (!image || !gameData) return;
  std::shared_ptr<Sprite> sprite;
  // If the picture cannot be loaded, the button keeps its present sprite, size and place.
  if (!QxUtility::QxTryLoadUiSprite(gameData->isSoundOpen ? "sound_1" : "sound_2", sprite)) return;
  RectTransform* rt = image->rectTransform();
  // Corners 0 and 2 are diagonal opposites, so their mean is the centre wherever the pivot lies.
  const auto corners = rt->GetWorldCorners();
  const Vector3 center = (corners[0] + corners[2]) * 0.5f;
  image->SetSprite(sprite);
  image->SetNativeSize();
  if (keepCenter) {
    // SetNativeSize grows or shrinks the rectangle about its pivot. Example: with the pivot at the
    // lower left, going from 100 to 120 wide moves the centre from 50 to 60, and the correction is
    // 50 - 60 = -10.
    const auto moved = rt->GetWorldCorners();
    const Vector3 now = (moved[0] + moved[2]) * 0.5f;
    rt->transform()->SetPosition(rt->transform()->position() + (center - now));
  } else {
    // The height is read after SetNativeSize, so the bottom inset follows the new sprite.
    rt->SetAnchoredPosition({SoundButtonLeftOffset, SoundButtonBottomInsetRatio * rt->rect().height});
  }
}

}  // namespace nv1::game
