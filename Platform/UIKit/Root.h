#pragma once

// FenraUI.Root: the top of an interface. It scales its transform so that
// `activeHeight` units span the screen's height under an orthographic camera
// of size 1: with `scalingStyle` 0 (flexible) the active height is the
// screen's pixel height kept within `minimumHeight`..`maximumHeight`; with 1
// (constrained) it is `manualHeight`.
//
// The safe-area factor (the fraction of the screen's width the interface
// may use) is set by the game; screen-edge anchors multiply the camera's side
// points by it (Element.h).

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"

namespace FenraUI
{
class Root : public FenraEngine::ScriptBehaviour
{
public:
    int32_t scalingStyle;
    int32_t manualHeight;
    int32_t minimumHeight;
    int32_t maximumHeight;

    void Construct();

    int32_t get_manualHeight() { return manualHeight; }
    void set_manualHeight(int32_t value);
    int32_t get_activeHeight();
    // Virtual units per screen pixel.
    float get_pixelSizeAdjustment();

    // Sends the message (with the argument, or none) to every object under every enabled root.
    static void Broadcast(orrery::String* message);
    static void Broadcast(orrery::String* message, orrery::Object* argument);
    static float get_safeAreaFactor();
    // Values outside (0, 1] are taken as 1.
    static void set_safeAreaFactor(float factor);
    static orrery::List<Root*>* get_list();

    void OnEnable();
    void OnDisable();
    void Update();

    struct Statics
    {
        orrery::List<Root*>* s_Roots;
        float s_SafeAreaFactor;
        bool s_SafeAreaFactorSet;
    };

private:
    static Statics& GetStatics();
    void ApplyScale();
};
}
