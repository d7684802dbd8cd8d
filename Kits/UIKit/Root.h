#pragma once

// FenraUI.Root: the top of an interface. It scales its transform so that
// `activeHeight` units span the screen's height under an orthographic camera
// of size 1: with `scalingStyle` 0 (flexible) the active height is the
// screen's pixel height kept within `minimumHeight`..`maximumHeight`; with 1
// (constrained) it is `manualHeight`. With `adjustByDensity` the active
// height follows the screen's diagonal in inches instead: `minimumHeight` at
// or below the physical size range's low end, `maximumHeight` at or above
// its high end, in between the rounded blend.
//
// What the game tells the kit: the screen density in dots per inch (0: the
// fallback of 96), the physical size range in inches, and the safe-area
// factor (the fraction of the screen's width the interface may use), by
// which screen-edge anchors draw the camera's side points in (Element.h).

#include <cstdint>

#include "Platform/Orrery/ClassLibrary/List.h"
#include "Runtime/Export/Core/ScriptBehaviour.h"
#include "Runtime/Export/Core/Vector.h"

namespace FenraUI
{
class Root : public FenraEngine::ScriptBehaviour
{
public:
    int32_t scalingStyle;
    int32_t manualHeight;
    int32_t minimumHeight;
    int32_t maximumHeight;
    bool adjustByDensity;

    void Construct();

    int32_t get_manualHeight() { return manualHeight; }
    void set_manualHeight(int32_t value);
    int32_t get_activeHeight();
    // Virtual units per screen pixel.
    float get_pixelSizeAdjustment();

    // Sends the message (with the argument, or none) to every object under every enabled root.
    static void Broadcast(orrery::String* message);
    static void Broadcast(orrery::String* message, orrery::Object* argument);
    // A pixel size for the screen's density: size x 326 / density, rounded, an odd result raised by 1.
    static int32_t AdjustByDensity(int32_t size);
    static float get_screenDensity();
    // Values of 0 or less take the fallback.
    static void set_screenDensity(float dotsPerInch);
    static FenraEngine::Vector2 get_physicalSizeRange();
    static void set_physicalSizeRange(FenraEngine::Vector2 inches);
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
        float s_ScreenDensity;
        FenraEngine::Vector2 s_PhysicalSizeRange;
    };

private:
    static Statics& GetStatics();
    void ApplyScale();
};
}
