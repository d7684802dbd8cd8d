/*
 * Keeps one colour on a script behaviour, declared as a content field so that Construct can set
 * its default, and lets other code read or replace it.
 */
#pragma once

#include "Game/Util/ContentFields.h"
#include "Runtime/Export/Core/Color.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace Game
{
class FadeTarget : public FenraEngine::ScriptBehaviour
{
public:
#define GAME_FADE_TARGET_FIELDS(FIELD)   \
    FIELD(FenraEngine::Color, color, {})
    GAME_CONTENT_FIELDS(FadeTarget, GAME_FADE_TARGET_FIELDS)
    void Construct() { SetContentDefaults(); }

    FenraEngine::Color GetColor() { return color; }
    void SetColor(FenraEngine::Color value) { color = value; }
};
}
