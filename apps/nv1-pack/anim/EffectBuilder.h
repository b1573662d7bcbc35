#pragma once
// Effects, projectiles, strikes and interface animations, each from a kind and a few
// parameters (anim/effects.json, anim/ui.json). Every drawn element is a moving container with
// one sprite leaf; the kinds set the containers' poses per frame. A file's "scale" draws its
// sprites that much finer, with as many more pixels per unit, so they measure the same; an
// effect's element that swells (a pose scaled above 1) is drawn finer by its largest scale too.
#include <string>

#include <nlohmann/json.hpp>

namespace nv1::pack::anim {

class AnimLibrary;

void BuildEffects(const nlohmann::ordered_json& doc, AnimLibrary& library, const std::string& where);
void BuildInterface(const nlohmann::ordered_json& doc, AnimLibrary& library, const std::string& where);

}  // namespace nv1::pack::anim
