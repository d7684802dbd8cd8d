#pragma once

// Lens flares: the flares lights register, how visible each is for every
// camera that has a flare layer, the occlusion test that fades them and the
// camera-facing quads that draw them. One manager lives beside the render
// manager. Main thread only, except the occlusion jobs, each of which writes
// only the visibilities of its own flares.

#include <cstdint>
#include <map>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Color.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Vector3.h"

class Camera;
class Texture;
class Transform;

struct FlareRecord
{
    ColorRGBAf color{0.0f, 0.0f, 0.0f, 0.0f};
    // World position, or world direction for a directional flare.
    Vector3f position{0.0f, 0.0f, 0.0f};
    int32_t flareAsset = 0;
    Transform* transform = nullptr;
    uint32_t layerMask = ~0u;
    uint32_t ignoreLayers = ~0u;
    float brightness = 0.0f;
    float fadeSpeed = 3.0f;
    int32_t hierarchySystem = 0;
    bool directional = false;
    bool used = true;
};

// What drawing reads of a flare asset.
struct FlareElement
{
    int32_t imageIndex = 0;
    // 0 at the flare, 1 at the centre of the view.
    float position = 0.0f;
    float size = 0.0f;
    ColorRGBAf color{1.0f, 1.0f, 1.0f, 1.0f};
    bool useLightColor = false;
    bool rotate = false;
    bool zoom = false;
    bool fade = false;
};

struct FlareAssetData
{
    Texture* texture = nullptr;
    int textureLayout = 0;
    bool useFog = false;
    dynamic_array<FlareElement> elements;
};

// Everything the vertex generation needs of one flare.
struct FlareDrawRecord
{
    float brightness;
    ColorRGBAf color;
    int textureLayout;
    bool useFog;
    float fogDensity;
    float nearDistance;
    bool directional;
    Vector3f position;
    float halfTexelU;
    float halfTexelV;
    const FlareElement* elements;
    int elementCount;
    Matrix4x4f worldToCamera;
};

// One flare vertex of the dynamic vertex buffer: position, colour, uv (24 bytes).
struct FlareVertex
{
    Vector3f position;
    ColorRGBA32 color;
    float u, v;
};
static_assert(sizeof(FlareVertex) == 24);

// Writes 4 vertices per element of the record; answers how many it wrote.
int WriteFlareQuads(const FlareDrawRecord& record, FlareVertex* vertices);

// Texture cell (ulo, vlo)-(uhi, vhi) of an image of a texture layout.
struct FlareCell
{
    float ulo, vlo, uhi, vhi;
};
FlareCell GetFlareCell(int layout, int imageIndex, float halfTexelU, float halfTexelV);

class FlareManager
{
public:
    // A slot for a new flare: the first free one, reset to visibility 0 for every camera, else a new record.
    int AddFlare(int hierarchySystem);
    void UpdateFlare(int index, int32_t flareAsset, Transform* transform, bool directional, const ColorRGBAf& color,
                     uint32_t layerMask, uint32_t ignoreLayers, float brightness, float fadeSpeed);
    void SetFlareTransform(int index, Transform* transform);
    // The light lets its flare go: the slot becomes free for reuse.
    void ReleaseFlare(int index);

    // The camera's visibilities start at 0 for every slot.
    void AddCamera(Camera* camera);
    void RemoveCamera(Camera* camera);

    // Occlusion and fade for the render manager's current camera.
    void Update();
    // Draws the flares of the current camera seen through the world-to-camera matrix.
    void Render(const Matrix4x4f& worldToCamera);

    int GetFlareCount() const { return int(m_Flares.size()); }
    const FlareRecord& GetFlare(int index) const { return m_Flares[index]; }
    // Null when the camera has no entry.
    const dynamic_array<float>* GetVisibilities(Camera* camera) const;

    // Flare assets are outside the engine; whoever provides them resolves their instance ids.
    using AssetResolver = const FlareAssetData* (*)(int32_t instanceID);
    static void SetAssetResolver(AssetResolver resolver);

    // Destroys the flare material; the next render makes it again.
    void ReleaseMaterial();

private:
    dynamic_array<FlareRecord> m_Flares;
    std::map<Camera*, dynamic_array<float>> m_Visibilities;
    int32_t m_MaterialID = 0;
};

// Made with the render manager and destroyed with it; null otherwise.
FlareManager* GetFlareManagerPtr();
void CreateFlareManager();
void DestroyFlareManager();
