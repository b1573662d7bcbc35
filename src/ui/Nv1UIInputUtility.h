#pragma once
// Whether a pointer is over an interface element, so that a tap on a button does not also
// reach the street map or the battle field. Without a current event system nothing is.
namespace nv1::game {

class Nv1UIInputUtility {
 public:
  // The first finger down while any is, else the mouse.
  static bool IsPrimaryPointerOverUi();
  static bool IsTouchPointerOverUi(int fingerId);
};

}  // namespace nv1::game
