#pragma once

// The managed canvas API ("FenraEngine.UIModule.dll"), so far
// FenraEngine.CanvasGroup: a UI subtree's alpha and its input flags.

#include "Runtime/Export/Core/Component.h"

namespace FenraEngine
{
class CanvasGroup : public Behaviour
{
public:
    float get_alpha();
    // Clamped to [0, 1].
    void set_alpha(float alpha);
    bool get_interactable();
    bool get_blocksRaycasts();
    bool get_ignoreParentGroups();
};
}

// Makes "FenraEngine.UIModule.dll" known to the managed runtime, once per process.
void RegisterEngineUIModule();
