/*
 * Lets the player pick a language from a list of rows, confirm it in a dialog, and then saves it
 * and quits the game. A row only reports its language on a click; the picker holds the choice and
 * pushes the marks back to all rows through RefreshSelection. Picking changes nothing but
 * selectedLanguage, and the setting is written only after the dialog's Yes. From then on
 * isRestartPending blocks further picking, changing and closing. Initialize must succeed before
 * use, since it binds the rows, the dialog and the buttons.
 */
#include "src/ui/Nv1LanguageSelectionView.h"

#include <algorithm>
#include <set>
#include <string>

#include "engine/assets/Reflector.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/data/MusicManager.h"
#include "src/app/Nv1UiTemplate.h"
#include "src/app/Nv1LanguageFontService.h"
#include "src/app/Nv1LanguageSettings.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"
#include "src/ui/Nv1DialogView.h"

namespace nv1::game {
namespace {

// Names and numbers through which Reflect maps a row's language field. Changing a pair changes
// which language a stored row stands for.
constexpr EnumMember kLanguageMembers[] = {
    {"English", 0},  {"ChineseSimplified", 1}, {"ChineseTraditional", 2}, {"Japanese", 3},
    {"Korean", 4},   {"French", 5},            {"German", 6},             {"Spanish", 7},
    {"PortugueseBrazil", 8}, {"Indonesian", 9}, {"Arabic", 10},
};

// False when either side is null, so callers can pass an unset reference and need no null check of
// their own.
bool IsDirectChild(const SceneObject* child, const SceneObject* parent) {
  return child && parent && child->parent() == parent;
}

void SetActive(SceneObject* object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

// ---- one row -----------------------------------------------------------------------------

void Nv1LanguageOptionView::Reflect(Reflector& r) {
  r.Field("language", language, kLanguageMembers);
  r.Field("selectButton", selectButton);
  r.Field("languageNameText", languageNameText);
  r.Field("selectedIndicator", selectedIndicator);
}

// The button must sit on the row's own object, and the name and indicator directly under it. The
// callback is stored only after these checks, and the click listener is added last, so a row that
// fails here does not get a new listener.
bool Nv1LanguageOptionView::Initialize(Selected ownerOnLanguageSelected) {
  if (!selectButton || selectButton->sceneObject() != sceneObject() ||
      !IsDirectChild(languageNameText ? languageNameText->sceneObject() : nullptr, sceneObject()) ||
      !IsDirectChild(selectedIndicator.get(), sceneObject()) || !Nv1LanguageSettings::IsSupportedLanguage(language)) {
    Log::Error("[Nv1Language] 语言选项 prefab 静态引用不完整：" + sceneObject()->name() + "。", sceneObject());
    return false;
  }
  onLanguageSelected = std::move(ownerOnLanguageSelected);
  languageNameText->SetText(Nv1LanguageSettings::GetDisplayName(language));
  // The font is chosen by the row's language, not the current one, because each row shows its own
  // language's name.
  if (!Nv1LanguageFontService::ApplyLanguageSelectionOptionFont(languageNameText.get(), language)) {
    Log::Error("[Nv1Language] 语言选项字体初始化失败：" + std::string(Qx_Language_TypeName(language)) + "。",
               sceneObject());
    return false;
  }
  // Removed before it is added, so a repeated Initialize does not make one click report twice.
  selectButton->onClick().RemoveListener(this, &Nv1LanguageOptionView::HandleClicked);
  selectButton->onClick().AddListener(this, &Nv1LanguageOptionView::HandleClicked);
  return true;
}

void Nv1LanguageOptionView::SetSelected(bool selected) { SetActive(selectedIndicator.get(), selected); }

void Nv1LanguageOptionView::SetInteractable(bool interactable) {
  if (selectButton) selectButton->SetInteractable(interactable);
}

// Drops the callback as well as the listener, because the callback captures the picker and must
// not outlive it.
void Nv1LanguageOptionView::Release() {
  if (selectButton) selectButton->onClick().RemoveListener(this, &Nv1LanguageOptionView::HandleClicked);
  onLanguageSelected = nullptr;
}

// The row does not mark itself: the picker answers the callback by calling SetSelected on every
// row.
void Nv1LanguageOptionView::HandleClicked() {
  if (MusicManager* music = MusicManager::ExistingMusicManager()) music->PlaySound(MusicManager::MUSIC_BUTTON, 0);
  if (onLanguageSelected) onLanguageSelected(language);
}

// ---- the picker --------------------------------------------------------------------------

void Nv1LanguageSelectionView::Reflect(Reflector& r) {
  r.Field("contentRootTransform", contentRootTransform);
  r.Field("panelRoot", panelRoot);
  r.Field("titleText", titleText);
  r.Field("closeButton", closeButton);
  r.Field("optionsRoot", optionsRoot);
  r.Field("languageOptions", languageOptions);
  r.Field("changeButton", changeButton);
  r.Field("changeButtonText", changeButtonText);
  r.Field("restartPendingText", restartPendingText);
}

bool Nv1LanguageSelectionView::Initialize(Action ownerOnClosed) {
  const std::vector<Qx_Language_Type>& supported = Nv1LanguageSettings::SupportedLanguages();
  RectTransform* content = contentRootTransform.get();
  // The row count is checked here because InitializeRows indexes languageOptions by the supported
  // list. The content's size must match the design size because RefreshContentScale works out its
  // factor from those constants.
  const bool structureOk =
      content && panelRoot && titleText && closeButton && optionsRoot && languageOptions.size() == supported.size() &&
      changeButton && changeButtonText && restartPendingText && rectTransform() &&
      IsDirectChild(content->sceneObject(), sceneObject()) && IsDirectChild(panelRoot.get(), content->sceneObject()) &&
      Vector2::Distance(content->rect().size(), {DesignWidth, DesignHeight}) < 0.00001f;
  if (!structureOk) {
    Log::Error("[Nv1Language] Nv1LanguageSelectionView prefab 静态引用或适配层级不完整。", sceneObject());
    return false;
  }
  RefreshContentScale();

  onClosed = std::move(ownerOnClosed);
  isRestartPending = false;
  // Starting from the current language leaves the change button disabled until another row is
  // picked.
  selectedLanguage = Nv1LanguageSettings::CurrentLanguage();
  optionsRoot->SetActive(true);
  restartPendingText->sceneObject()->SetActive(false);
  titleText->SetText(QxGameLocaleString::GetLocaleString("QXUI_CHANGE_LANGUAGE_TITLE"));
  changeButtonText->SetText(QxGameLocaleString::GetLocaleString("QXUI_CHANGE_LANGUAGE_CHANGE"));

  // Both steps come before the buttons are bound, so when either fails this call adds no close or
  // change listener.
  if (!CreateDialogView() || !InitializeRows()) return false;

  closeButton->onClick().RemoveListener(this, &Nv1LanguageSelectionView::HandleCloseClicked);
  closeButton->onClick().AddListener(this, &Nv1LanguageSelectionView::HandleCloseClicked);
  changeButton->onClick().RemoveListener(this, &Nv1LanguageSelectionView::HandleChangeClicked);
  changeButton->onClick().AddListener(this, &Nv1LanguageSelectionView::HandleChangeClicked);
  RefreshSelection();
  return true;
}

// The dialog is placed under the content root, so it takes the same scale as the picker. Only a
// failed instantiation fails the picker; the result of the dialog's own Initialize does not count
// here.
bool Nv1LanguageSelectionView::CreateDialogView() {
  Nv1DialogView* dialog = Nv1UiTemplate::Instantiate<Nv1DialogView>(
      "Nv1DialogView", contentRootTransform->sceneObject(),
      {"[Nv1Language] 无法加载 Nv1DialogView prefab。", "[Nv1Language] Nv1DialogView prefab 缺少 Nv1DialogView。",
       sceneObject()});
  if (!dialog) return false;
  dialogView = Ref<Nv1DialogView>(dialog);
  dialog->Initialize();
  return true;
}

bool Nv1LanguageSelectionView::InitializeRows() {
  const std::vector<Qx_Language_Type>& supported = Nv1LanguageSettings::SupportedLanguages();
  std::set<Qx_Language_Type> seen;
  for (size_t i = 0; i < supported.size(); ++i) {
    Nv1LanguageOptionView* row = languageOptions[i].get();
    // The order of the tests matters: a null row stops first, and a row is initialized only once
    // its language is known to be supported, in its place and not seen before. With supported
    // languages A, B and rows B, A, the check already fails at row 0.
    const bool valid = row && Nv1LanguageSettings::IsSupportedLanguage(row->Language()) &&
                       row->Language() == supported[i] && seen.insert(row->Language()).second &&
                       row->Initialize([this](Qx_Language_Type language) { HandleLanguageSelected(language); });
    if (!valid) {
      Log::Error("[Nv1Language] 语言选择 prefab 的第 " + std::to_string(i) + " 行顺序错误、重复、不受支持或无效。",
                 sceneObject());
      return false;
    }
  }
  if (seen.size() != supported.size()) {
    Log::Error("[Nv1Language] 语言选择 prefab 未完整覆盖全部受支持语言。", sceneObject());
    return false;
  }
  return true;
}

// Returns false and keeps the view while a restart is pending. Otherwise the callback is moved out
// and the listeners are released before it runs, so it is called once, while this object still
// exists, and OnDestroy finds nothing left to report.
bool Nv1LanguageSelectionView::TryClose() {
  if (isRestartPending) return false;
  Action callback = std::move(onClosed);
  onClosed = nullptr;
  ReleaseListeners();
  if (callback) callback();
  Object::Destroy(sceneObject());
  return true;
}

void Nv1LanguageSelectionView::HandleLanguageSelected(Qx_Language_Type language) {
  if (isRestartPending) return;
  selectedLanguage = language;
  RefreshSelection();
}

void Nv1LanguageSelectionView::HandleChangeClicked() {
  // The same conditions that disable the button in RefreshSelection are tested again here, so a
  // click that still arrives opens no dialog for an unchanged language.
  if (isRestartPending || selectedLanguage == Nv1LanguageSettings::CurrentLanguage() || !dialogView) return;
  dialogView->ShowConfirm(QxGameLocaleString::GetLocaleString("STR_TIPS"),
                          QxGameLocaleString::GetLocaleString("QXUI_CHANGE_LANGUAGE_TIPS"), -1, nullptr, "",
                          [this] { ApplySelectedLanguageAndQuit(); }, nullptr, true, Nv1DialogLayoutMode::Auto, 0);
}

void Nv1LanguageSelectionView::HandleCloseClicked() {
  if (MusicManager* music = MusicManager::ExistingMusicManager()) music->PlaySound(MusicManager::MUSIC_BUTTON, 0);
  TryClose();
}

void Nv1LanguageSelectionView::ApplySelectedLanguageAndQuit() {
  // When saving fails, nothing is locked and the game does not quit; the player can still pick,
  // retry or close.
  if (!Nv1LanguageSettings::TrySavePlayerLanguage(selectedLanguage)) return;
  // Locks the picker before Quit is called, so the choice can't be altered if the view is still
  // shown afterwards.
  EnterRestartPendingState();
  Log::Info("[Nv1Language] 已确认切换到 " + Nv1LanguageSettings::GetLanguageDirectory(selectedLanguage) +
            "，准备退出游戏。");
  Application::Quit();
}

// Swaps the options and both buttons for the text already used as the confirmation's message.
// Within this code only a new Initialize clears the flag.
void Nv1LanguageSelectionView::EnterRestartPendingState() {
  isRestartPending = true;
  SetActive(optionsRoot.get(), false);
  if (changeButton) changeButton->sceneObject()->SetActive(false);
  if (closeButton) closeButton->sceneObject()->SetActive(false);
  if (restartPendingText) {
    restartPendingText->SetText(QxGameLocaleString::GetLocaleString("QXUI_CHANGE_LANGUAGE_TIPS"));
    restartPendingText->sceneObject()->SetActive(true);
  }
  for (const Ref<Nv1LanguageOptionView>& row : languageOptions)
    if (row) row->SetInteractable(false);
}

// The rows' languages are distinct after InitializeRows, so one row at most carries the indicator.
void Nv1LanguageSelectionView::RefreshSelection() {
  for (const Ref<Nv1LanguageOptionView>& row : languageOptions)
    if (row) row->SetSelected(row->Language() == selectedLanguage);
  if (changeButton)
    changeButton->SetInteractable(!isRestartPending && selectedLanguage != Nv1LanguageSettings::CurrentLanguage());
}

void Nv1LanguageSelectionView::RefreshContentScale() {
  RectTransform* own = rectTransform();
  if (!contentRootTransform || !own) return;
  const Vector2 size = own->rect().size();
  // A view with no size yet keeps its present scale; going on would shrink the content to zero or
  // flip it.
  if (size.x <= 0 || size.y <= 0) return;
  // The smaller ratio makes the content fit both ways, and the 1 stops it from growing. A view of
  // half the design width and full design height gives 0.5; one of twice the design size gives 1.
  const float s = std::min({size.x / DesignWidth, size.y / DesignHeight, 1.0f});
  contentRootTransform->SetLocalScale({s, s, 1});
}

// Runs again from OnDestroy after TryClose, and also after a failed Initialize, hence the null
// checks.
void Nv1LanguageSelectionView::ReleaseListeners() {
  if (closeButton) closeButton->onClick().RemoveListener(this, &Nv1LanguageSelectionView::HandleCloseClicked);
  if (changeButton) changeButton->onClick().RemoveListener(this, &Nv1LanguageSelectionView::HandleChangeClicked);
  for (const Ref<Nv1LanguageOptionView>& row : languageOptions)
    if (row) row->Release();
}

void Nv1LanguageSelectionView::OnDestroy() {
  ReleaseListeners();
  // The owner is not called here: a view destroyed without TryClose drops its callback silently.
  onClosed = nullptr;
  dialogView.reset();
}

}  // namespace nv1::game
