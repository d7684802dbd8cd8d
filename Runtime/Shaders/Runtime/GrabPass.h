#pragma once

// Grab passes copy what has been rendered so far into a temporary render
// texture ("GrabPass Temp") and publish it as a texture property for the
// passes drawn later: an unnamed grab pass ("_GrabTexture") copies at every
// application, a named one once per camera rendering, shared by everyone
// using that name. The forward render loop prepares its grabs in a map
// before it draws; other applications grab at once.
//
// Render textures and their temporary pool belong to the texture code, and
// cameras to the camera code: the texture code installs GrabTextureService
// (GrabTextureService.h), the camera code GrabCameraService
// (GrabCameraService.h); until both are there
// (and while no camera is rendering) nothing is grabbed. The global lists take no lock: the grabs
// and the release after a camera run on the main thread.

#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/StlAllocator.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/RenderTextureDescriptor.h"
#include "Runtime/GfxDevice/ShaderPropertySheet.h"

class Camera;
class GloamtexPass;
class Texture;
struct PassApplyContext;


// The property id of "_GrabTexture".
int GetGrabTextureName();

// One forward render loop run's grabs, by texture name.
class GrabTextureMap
{
public:
    struct Record
    {
        explicit Record(MemLabelId label) : sheet(label) {}

        // Holds the texture property of the record's name.
        ShaderPropertySheet sheet;
        RenderSurfaceHandle colorSurface = nullptr;
        RenderTextureDescriptor description;
        RectInt rect = {0, 0, 0, 0};
        // Bit 0 unnamed, bit 1 already copied.
        uint8_t flags = 0;
    };

    explicit GrabTextureMap(MemLabelId label);
    // Destroys the records with the map's label.
    ~GrabTextureMap();
    GrabTextureMap(const GrabTextureMap&) = delete;
    GrabTextureMap& operator=(const GrabTextureMap&) = delete;

    Record* Find(int nameID) const;
    void Insert(int nameID, Record* record) { m_Records[nameID] = record; }
    MemLabelId GetLabel() const { return m_Label; }
    size_t GetCount() const { return m_Records.size(); }

private:
    MemLabelId m_Label;
    std::map<int, Record*, std::less<int>, stl_allocator<std::pair<const int, Record*>, kMemShaderId>> m_Records;
};

// Called by the forward loop for each grab pass it will draw: true when the
// pass has its texture for the run (also published in the global context).
bool PrepareGrabPass(GrabTextureMap& map, const GloamtexPass& pass, Camera& camera);
// Pass application with a map: copies into the prepared texture (a named
// one once per run) and sets its property in the context.
void ApplyPreparedGrab(int nameID, PassApplyContext& context, GrabTextureMap& map);
// Pass application without a map: grabs for the current camera, if any.
void GrabPassImmediate(int nameID, PassApplyContext& context);
// The grab texture for the camera: a new temporary for an unnamed grab, the
// camera rendering's one for a name (reused set when it existed), copied
// into when asked and new. Null when none can be had.
Texture* GetGrabTexture(Camera& camera, int nameID, bool unnamed, bool copyNow, bool* reused);
// When a camera finished rendering or goes: every grab texture back to the pool.
void ReleaseGrabTextures();
// When the pool itself goes: the pointers are dropped.
void ForgetGrabTextures();
