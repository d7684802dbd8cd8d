#pragma once

// FenraUI.InterfaceTools: operations on a part of an interface as a whole.

#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Rect.h"

namespace FenraUI
{
class InterfaceTools : public orrery::Object
{
public:
    // Shows or hides the object; shown, its widgets build their quads again.
    static void SetActive(FenraEngine::GameObject* gameObject, bool state);
    // The widgets under the object apply their anchors and their panels
    // rebuild at once, so that their draw calls exist before the next frame.
    static void SetUpNow(FenraEngine::GameObject* gameObject);
    // The refresh message to every widget under the object.
    static void MarkChanged(FenraEngine::GameObject* gameObject);
    // The box of the active widgets under the content, in the space of the other transform (empty at its origin
    // when there are none).
    static FenraEngine::Bounds CalculateRelativeBounds(FenraEngine::Transform* relativeTo,
                                                       FenraEngine::Transform* content);
};
}
