/*
 * Finds what lies under the pointer and turns changes between passes into mouse messages.
 * DoSendMouseEvents fills one hit per slot from the cameras, then SendEvents compares each slot
 * with the previous hit and the pressed hit. Those hits persist in the class's static data, which
 * GetStatics sets up on first use. SetMouseMoved makes the next pass skip the search, so its slots
 * stay empty.
 */
#include "Runtime/Export/Camera/SendMouseEvents.h"

#include <cmath>
#include <limits>

#include "Platform/Orrery/OrreryApi.h"
#include "Runtime/Export/Camera/Camera.h"
#include "Runtime/Export/Core/EngineObject.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Input.h"
#include "Runtime/Export/Core/Mathf.h"
#include "Runtime/Export/Core/Screen.h"
#include "Runtime/Export/Graphics/Texture.h"

namespace FenraEngine
{
namespace
{
// The values index both the name table and the managed string array, so the order must match
// kMouseMessageNames and the count must stay last.
enum MouseMessage
{
    kMouseDown,
    kMouseUpAsButton,
    kMouseUp,
    kMouseDrag,
    kMouseOver,
    kMouseExit,
    kMouseEnter,
    kMouseMessageCount,
};
constexpr const char* kMouseMessageNames[kMouseMessageCount] = {
    "OnMouseDown", "OnMouseUpAsButton", "OnMouseUp", "OnMouseDrag", "OnMouseOver", "OnMouseExit", "OnMouseEnter"};

using MouseHit = SendMouseEvents::MouseHit;

void Send(MouseMessage message, const MouseHit& hit)
{
    // The target is dereferenced without a check, so the hit must already have passed IsHit.
    hit.target->SendMessage((*SendMouseEvents::GetStatics().messages)[message], nullptr,
                            SendMessageOptions::DontRequireReceiver);
}

// The pointer's position through the camera, or false when the camera does not see it.
bool EventPosition(Camera* camera, Vector3 mouse, Vector3& position)
{
    const Vector3 relative = Display::RelativeMouseAt(mouse);
    // A zero vector selects the fallback below, which tests the raw mouse position against the
    // camera's pixel rectangle. Otherwise z holds the display index.
    if (relative != Vector3(0.0f, 0.0f, 0.0f))
    {
        const int32_t display = camera->get_targetDisplay();
        if (int32_t(relative.z) != display)
            return false;
        orrery::ArrayOf<Display*>* displays = Display::GetStatics().displays;
        float width = float(Screen::get_width());
        float height = float(Screen::get_height());
        // Display 0, or an index beyond the array, keeps the Screen size.
        if (display > 0 && display < displays->GetLength())
        {
            width = float((*displays)[display]->get_systemWidth());
            height = float((*displays)[display]->get_systemHeight());
        }
        const float x = relative.x / width;
        const float y = relative.y / height;
        // Both edges count as inside: 960 of 1920 gives 0.5 and passes, 2000 of 1920 gives about
        // 1.04 and fails. The negated form also rejects NaN, which 0 / 0 would produce.
        if (!(x >= 0.0f && x <= 1.0f && y >= 0.0f && y <= 1.0f))
            return false;
        position = relative;
        return true;
    }
    position = mouse;
    return camera->get_pixelRect().Contains(mouse);
}
}

bool SendMouseEvents::MouseHit::IsHit() const
{
    return FenraEngine::Object::op_Implicit(target) && FenraEngine::Object::op_Implicit(camera);
}

bool SendMouseEvents::MouseHit::Equals(const MouseHit& other) const
{
    // The camera counts as well, so the same object seen through another camera is a different hit
    // and causes an exit and an enter.
    return FenraEngine::Object::op_Equality(target, other.target) && FenraEngine::Object::op_Equality(camera, other.camera);
}

SendMouseEvents::Statics& SendMouseEvents::GetStatics()
{
    Statics& statics = *static_cast<Statics*>(orrery_api_class_static_data(orrery::ClassOf<SendMouseEvents>()));
    // A null lastHits marks the whole block as not set up. The cameras array is left out because
    // DoSendMouseEvents sizes it.
    if (statics.lastHits == nullptr)
    {
        statics.mouseUsed = false;
        statics.lastHits = orrery::ArrayOf<MouseHit>::New(kHitSlots);
        statics.mouseDownHits = orrery::ArrayOf<MouseHit>::New(kHitSlots);
        statics.currentHits = orrery::ArrayOf<MouseHit>::New(kHitSlots);
        statics.messages = orrery::ArrayOf<orrery::String*>::New(kMouseMessageCount);
        for (int32_t i = 0; i < kMouseMessageCount; ++i)
            (*statics.messages)[i] = orrery::String::New(kMouseMessageNames[i]);
    }
    return statics;
}

void SendMouseEvents::SetMouseMoved()
{
    GetStatics().mouseUsed = true;
}

void SendMouseEvents::DoSendMouseEvents(int32_t skipRTCameras)
{
    Statics& statics = GetStatics();
    const Vector3 mouse = Input::get_mousePosition();
    const int32_t cameraCount = Camera::get_allCamerasCount();
    // The array is reused while the count is unchanged. Going from 3 cameras to 2 allocates a new
    // one, so no stale third entry is walked.
    if (statics.cameras == nullptr || statics.cameras->GetLength() != cameraCount)
        statics.cameras = orrery::ArrayOf<Camera*>::New(cameraCount);
    Camera::GetAllCameras(statics.cameras);

    orrery::ArrayOf<MouseHit>& current = *statics.currentHits;
    // The camera loop writes a slot only in some cases, so without this reset hits from the
    // previous pass would survive.
    for (MouseHit& hit : current)
        hit = MouseHit{nullptr, nullptr};

    if (!statics.mouseUsed)
    {
        for (Camera* camera : *statics.cameras)
        {
            if (!FenraEngine::Object::op_Implicit(camera))
                continue;
            if (skipRTCameras != 0 && FenraEngine::Object::op_Implicit(camera->get_targetTexture()))
                continue;
            Vector3 position;
            if (!EventPosition(camera, mouse, position))
                continue;

            // A layer that finds no element clears slot 0, while a camera without a layer leaves
            // an earlier camera's element there.
            if (GUILayer* layer = camera->GetComponent<GUILayer>(); FenraEngine::Object::op_Implicit(layer))
            {
                GUIElement* element = layer->HitTest(position);
                current[0] = FenraEngine::Object::op_Implicit(element) ? MouseHit{element->get_gameObject(), camera}
                                                          : MouseHit{nullptr, nullptr};
            }

            const int32_t eventMask = camera->get_eventMask();
            if (eventMask == 0)
                continue;
            const Ray ray = camera->ScreenPointToRay(position);
            const float directionZ = ray.get_direction().z;
            // The clip range is divided by the ray's z to get a length along the ray: near 1, far
            // 101 and z 0.5 give 200. The absolute value covers rays towards negative z, and a z
            // near zero gives infinity instead of a division.
            const float distance =
                Mathf::Approximately(0.0f, directionZ)
                    ? std::numeric_limits<float>::infinity()
                    : std::fabs((camera->get_farClipPlane() - camera->get_nearClipPlane()) / directionZ);
            // A layer must be in both masks to be hit: 0110 and 0011 leave 0010.
            const int32_t mask = camera->get_cullingMask() & eventMask;
            const CameraClearFlags clearFlags = camera->get_clearFlags();
            const bool clears = clearFlags == CameraClearFlags::Skybox || clearFlags == CameraClearFlags::SolidColor;
            GameObject* hits[2] = {camera->RaycastTry(ray, distance, mask), camera->RaycastTry2D(ray, distance, mask)};
            // Slot 1 takes the RaycastTry result and slot 2 the RaycastTry2D one. Later cameras
            // override earlier ones; on a miss, a camera that clears to skybox or colour also
            // erases the earlier hit, while others let it stand.
            for (int32_t way = 0; way < 2; ++way)
            {
                if (FenraEngine::Object::op_Implicit(hits[way]))
                    current[1 + way] = MouseHit{hits[way], camera};
                else if (clears)
                    current[1 + way] = MouseHit{nullptr, nullptr};
            }
        }
    }
    // This runs even when the search was skipped: the empty slots then send OnMouseExit to the
    // object hovered before, and a pressed object still gets its drag or up message.
    for (int32_t slot = 0; slot < kHitSlots; ++slot)
        SendEvents(slot, current[slot]);
    statics.mouseUsed = false;
}

void SendMouseEvents::SendEvents(int32_t slot, MouseHit hit)
{
    Statics& statics = GetStatics();
    // These are references into the static arrays, so assigning to them carries the state over to
    // the next pass.
    MouseHit& pressed = (*statics.mouseDownHits)[slot];
    MouseHit& last = (*statics.lastHits)[slot];
    if (Input::GetMouseButtonDown(0))
    {
        if (hit.IsHit())
        {
            pressed = hit;
            Send(kMouseDown, pressed);
        }
    }
    else if (!Input::GetMouseButton(0))
    {
        // On release, OnMouseUpAsButton goes out first and only if the pointer is still on the
        // pressed hit; OnMouseUp follows either way. Clearing the slot keeps the next pass from
        // sending them again.
        if (pressed.IsHit())
        {
            if (hit.Equals(pressed))
                Send(kMouseUpAsButton, pressed);
            Send(kMouseUp, pressed);
            pressed = MouseHit{nullptr, nullptr};
        }
    }
    else if (pressed.IsHit())
    {
        // The drag goes to the object that was pressed, even after the pointer has left it.
        Send(kMouseDrag, pressed);
    }

    // Moving from A to B sends exit to A, then enter and over to B; staying on B sends only over.
    // Two empty hits are equal and send nothing.
    if (hit.Equals(last))
    {
        if (hit.IsHit())
            Send(kMouseOver, hit);
    }
    else
    {
        if (last.IsHit())
            Send(kMouseExit, last);
        if (hit.IsHit())
        {
            Send(kMouseEnter, hit);
            Send(kMouseOver, hit);
        }
    }
    // Stored last, because the comparison and the exit message above need the old value.
    last = hit;
}
}
