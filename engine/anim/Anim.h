#pragma once
// engine/anim, what the game may use: animation clips and curves, the animator and its controllers,
// the components it writes directly (AnimationTarget),
// the late pass of components brought up to date only when something changed.
// The game includes this header or any header it names; the module's other headers are its own: the
// component registration.
#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationCurve.h"
#include "engine/anim/AnimationTarget.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/anim/AnimatorControllerAssetTraits.h"
#include "engine/anim/LatePass.h"
