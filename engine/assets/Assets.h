#pragma once
// engine/assets, what the game may use: the asset package and its handles, templates, the component
// registry and the reflection of fields.
// The game includes this header or any header it names; the module's other headers are its own: the
// manifest and package paths, the template cloner, the field binding of animators.
#include "engine/assets/AssetHandle.h"
#include "engine/assets/AssetOperation.h"
#include "engine/assets/AssetPackage.h"
#include "engine/assets/AssetTraits.h"
#include "engine/assets/BuiltinResources.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Instantiate.h"
#include "engine/assets/JsonAssetReader.h"
#include "engine/assets/PackageManager.h"
#include "engine/assets/PackagePlayMode.h"
#include "engine/assets/PackageSettings.h"
#include "engine/assets/Reflector.h"
#include "engine/assets/Template.h"
#include "engine/assets/TemplateScenes.h"
#include "engine/assets/TextAsset.h"
