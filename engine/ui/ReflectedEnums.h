/*
 * Tables that pair each enumeration value with its name, for handing to the reflector along with
 * the field, as ScrollRect does with its movement type. The numbers are written out, so they have
 * to be kept equal to the values of the enumerations they describe.
 */
#pragma once
// Member names of the interface's enumerations, as templates write them.
#include "engine/assets/Reflector.h"

namespace nv1 {

// The value is row * 3 + column, with rows from the top: MiddleRight is 1 * 3 + 2 = 5.
inline constexpr EnumMember kTextAnchorMembers[] = {
    {"UpperLeft", 0},  {"UpperCenter", 1}, {"UpperRight", 2}, {"MiddleLeft", 3}, {"MiddleCenter", 4},
    {"MiddleRight", 5}, {"LowerLeft", 6},  {"LowerCenter", 7}, {"LowerRight", 8}};
inline constexpr EnumMember kHorizontalWrapModeMembers[] = {{"Wrap", 0}, {"Overflow", 1}};
inline constexpr EnumMember kVerticalWrapModeMembers[] = {{"Truncate", 0}, {"Overflow", 1}};
// The values combine as bits: Bold 1 plus Italic 2 gives 3.
inline constexpr EnumMember kFontStyleMembers[] = {{"Normal", 0}, {"Bold", 1}, {"Italic", 2}, {"BoldAndItalic", 3}};
// Filled is 3 although it stands third; position in the list does not set the value.
inline constexpr EnumMember kImageTypeMembers[] = {{"Simple", 0}, {"Sliced", 1}, {"Filled", 3}};
inline constexpr EnumMember kFillMethodMembers[] = {{"Horizontal", 0}, {"Vertical", 1}};
inline constexpr EnumMember kRenderModeMembers[] = {{"ScreenSpaceOverlay", 0}, {"ScreenSpaceCamera", 1}};
inline constexpr EnumMember kScaleModeMembers[] = {{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}};
inline constexpr EnumMember kScreenMatchModeMembers[] = {{"MatchWidthOrHeight", 0}, {"Expand", 1}, {"Shrink", 2}};
inline constexpr EnumMember kTransitionMembers[] = {{"None", 0}, {"ColorTint", 1}};
// Must match ScrollRect::MovementType.
inline constexpr EnumMember kMovementTypeMembers[] = {{"Unrestricted", 0}, {"Elastic", 1}, {"Clamped", 2}};
inline constexpr EnumMember kFitModeMembers[] = {{"Unconstrained", 0}, {"MinSize", 1}, {"PreferredSize", 2}};
inline constexpr EnumMember kGridCornerMembers[] = {{"UpperLeft", 0}, {"UpperRight", 1}, {"LowerLeft", 2}, {"LowerRight", 3}};
inline constexpr EnumMember kGridAxisMembers[] = {{"Horizontal", 0}, {"Vertical", 1}};
inline constexpr EnumMember kGridConstraintMembers[] = {{"Flexible", 0}, {"FixedColumnCount", 1}, {"FixedRowCount", 2}};

}  // namespace nv1
