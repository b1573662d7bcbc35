#pragma once
// engine/render, what the game may use: textures, sprites, renderers, sorting groups, materials,
// shaders, cameras, render textures.
// The game includes this header or any header it names; the module's other headers are its own: the
// render devices and pipeline, the software geometry, draw order and projection, screenshots, the
// component registration.
#include "engine/render/Bounds.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialAssetTraits.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/RenderTextureAssetTraits.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAssetTraits.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureAssetTraits.h"
