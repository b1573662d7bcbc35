/*
 * Writes a hero's HP, attack, defence and critical rate into four rows and positions each row's
 * icon, title and value from their measured sizes. Refresh does everything in one pass and keeps
 * no state between calls. The rows must be handled in order, because the last one is placed by how
 * far the values before it reach.
 */
#include "src/city/Nv1GangRolePropertiesView.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/app/QxUtility.h"
#include "src/city/Nv1GangItemTipView.h"
#include "src/city/Nv1GangWidgetUtility.h"
#include "src/data/QxHero.h"

namespace nv1::game {

void Nv1GangRolePropertiesView::Reflect(Reflector& r) {
  r.Field("propertyIconImages", propertyIconImages);
  r.Field("propertyTitleImages", propertyTitleImages);
  r.Field("propertyValueTexts", propertyValueTexts);
}

void Nv1GangRolePropertiesView::Refresh(const QxHero* hero) {
  if (!AreStaticReferencesComplete(propertyIconImages) || !AreStaticReferencesComplete(propertyTitleImages) ||
      !AreStaticReferencesComplete(propertyValueTexts)) {
    Log::Error("[Nv1GangRolePropertiesView] prefab 静态引用不完整。", sceneObject());
    return;
  }
  // Without a hero the four strings stay empty, so the icons and titles are still laid out but no
  // numbers appear.
  std::array<std::string, 4> values;
  if (hero) {
    values = {std::to_string(static_cast<int>(std::nearbyint(hero->maxHp))), std::to_string(hero->GetAtk()),
              std::to_string(hero->GetDef()), std::to_string(hero->GetCri()) + "%"};
  }
  auto snap = Nv1GangItemTipView::TruncateToSourcePoint;
  float leftColumnRight = 0;  // where the longest value of the left column ends
  for (size_t i = 0; i < SourceRowTopLeftPositions.size(); ++i) {
    Image* icon = propertyIconImages[i].get();
    Image* title = propertyTitleImages[i].get();
    Text* value = propertyValueTexts[i].get();
    value->SetText(values[i]);
    Nv1GangWidgetUtility::TrySetNativeSprite(icon, PropertyIconSpriteNames[i]);
    Nv1GangWidgetUtility::TrySetNativeSprite(title, PropertyTitleSpriteNames[i]);
    value->rectTransform()->SetSizeDelta({value->preferredWidth(), value->preferredHeight()});
    const Vector2 iconSize = icon->rectTransform()->sizeDelta();
    const Vector2 titleSize = title->rectTransform()->sizeDelta();
    const Vector2 valueSize = value->rectTransform()->sizeDelta();
    // Parts are centred on the tallest one: with h = 31, half is 15, and an icon 20 high moves
    // down by snap(15 - 10) = 4.
    const float h = std::max({iconSize.y, titleSize.y, valueSize.y});
    const float half = std::trunc(h / 2);
    Vector2 origin = SourceRowTopLeftPositions[i];
    // The critical row beside the others starts clear of their values (a hero's HP of three
    // digits or more would otherwise run into its icon).
    if (i + 1 == SourceRowTopLeftPositions.size())
      origin.x = std::max(origin.x, std::ceil(leftColumnRight) + ColumnSpacing);
    icon->rectTransform()->SetAnchoredPosition({origin.x, origin.y - snap(half - iconSize.y / 2)});
    // An icon 25 wide gives g = trunc(13.5) = 13, so the title starts 26 from the origin. A title
    // 40 wide then puts the value at 2 * trunc(20 + 13 + 2) = 70.
    const float g = std::trunc(iconSize.x / 2 + 1);
    title->rectTransform()->SetAnchoredPosition({origin.x + 2 * g, origin.y - snap(half - titleSize.y / 2)});
    const float valueX = origin.x + 2 * std::trunc(titleSize.x / 2 + g + 2);
    value->rectTransform()->SetAnchoredPosition({valueX, origin.y - snap(half - valueSize.y / 2)});
    // Updated at the end of each pass, so the last row sees the furthest right edge of all the
    // values before it, not its own.
    leftColumnRight = std::max(leftColumnRight, valueX + valueSize.x);
  }
}

}  // namespace nv1::game
