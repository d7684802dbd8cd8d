#pragma once

// FenraEngine.SendMouseEvents: once a frame the player loop hands it the
// state of mouse button 0; it hit-tests the pointer through every camera in
// three ways (the GUI layer, the 3D and the 2D physics), keeps one current
// hit per way and sends the mouse messages to the game objects under the
// pointer and to the one pressed. Main thread only.

#include <cstdint>

#include "Platform/Orrery/Object.h"

namespace FenraEngine
{
class Camera;
class GameObject;

class SendMouseEvents : public orrery::Object
{
public:
    // A game object under the pointer and the camera it was seen through.
    struct MouseHit
    {
        GameObject* target;
        Camera* camera;

        // Both alive (engine equality).
        bool IsHit() const;
        bool Equals(const MouseHit& other) const;
    };

    // Hit slots: the GUI layer, the 3D physics, the 2D physics.
    static constexpr int32_t kHitSlots = 3;

    // Skip non-zero ignores cameras that render into a texture.
    static void DoSendMouseEvents(int32_t skipRTCameras);
    // The immediate-mode GUI took the mouse this frame: no hit testing.
    static void SetMouseMoved();

    struct Statics
    {
        bool mouseUsed;
        orrery::ArrayOf<MouseHit>* lastHits;
        orrery::ArrayOf<MouseHit>* mouseDownHits;
        orrery::ArrayOf<MouseHit>* currentHits;
        orrery::ArrayOf<Camera*>* cameras;
        // The seven message names, made once.
        orrery::ArrayOf<orrery::String*>* messages;
    };
    static Statics& GetStatics();

private:
    static void SendEvents(int32_t slot, MouseHit hit);
};
}
