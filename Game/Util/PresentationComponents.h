#pragma once

// Small behaviours for presentation details: a renderer's draw order, textures
// published to all shaders, a started value tween, an on-screen text that
// fades and goes, one value saved and restored, an animator flag held while an
// animator state is active, and the erasing of all player preferences.

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Graphics/Renderer.h"
#include "Runtime/Export/Graphics/Texture.h"

namespace Game
{
// Keeps the renderer's sorting order at the integer part of order.
class SortingOrderSetter : public FenraEngine::ScriptBehaviour
{
public:
    FenraEngine::Renderer* renderer;
    float order;

    void Update();
};

class GlobalTextureEntry : public orrery::Object
{
public:
    // A shader property name.
    orrery::String* name;
    FenraEngine::Texture* texture;
};

class GlobalTextureSetter : public FenraEngine::ScriptBehaviour
{
public:
    orrery::List<GlobalTextureEntry*>* entries;

    void Start() { Apply(); }
    // In order: a later entry of the same name wins.
    void Apply();
};

// At start, replaces its object's tweens by one value tween from 0 to 1.
class TweenStarter : public FenraEngine::ScriptBehaviour
{
public:
    float duration;
    float value;

    void Start();
    // The tween's step: the current value.
    void OnTweenStep(float current) { value = current; }
};

class ValueSaveRestore : public FenraEngine::ScriptBehaviour
{
public:
    int32_t value;
    bool saved;
    int32_t savedValue;

    // Nested saves keep the first value.
    void Save();
    // Nothing without a save.
    void Restore();
};

class PreferencesResetter : public FenraEngine::ScriptBehaviour
{
public:
    void ErasePreferences();
};
}
