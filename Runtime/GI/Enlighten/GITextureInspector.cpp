/*
 * Shows one system's GI texture on a chosen renderer while the scene plays, optionally moving from
 * renderer to renderer on a timer. A camera's render reaches the installed service, which steps
 * the single inspector state that lives between CreateInspector and DestroyInspector. A step may
 * advance the selection, then refreshes the exported texture if its version changed, then draws
 * it. The state owns the texture it holds, and keeps its instance ID to tell whether the object
 * still exists.
 */
#include "Runtime/GI/Enlighten/GITextureInspector.h"

#include <algorithm>
#include <vector>

#include "Platform/Host/Clock.h"
#include "Runtime/Camera/RenderLoopServices.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Core/Initialization/RuntimeInitializer.h"
#include "Runtime/GI/EnlightenSceneMapping.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/GIDebugViews.h"
#include "Runtime/GI/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Objects/BaseObject.h"

namespace
{
GITextureInspector* s_Inspector = nullptr;

// The renderer is null when its object is no longer alive; the entry is kept so that indices still
// match the mapping.
struct InspectorCandidate
{
    Object* renderer;
    Hash128 systemGuid;
};

// Every renderer of the active scene mapping with its system (this build has no terrain whose chunks
// would list one renderer several times).
std::vector<InspectorCandidate> CollectCandidates()
{
    std::vector<InspectorCandidate> candidates;
    const LightmapSettings* settings = GetLightmapSettings();
    if (settings == nullptr)
        return candidates;
    const EnlightenSceneMapping& mapping = settings->GetEnlightenSceneMapping();
    const auto& systems = mapping.GetSystems();
    for (const EnlightenRendererInformation& entry : mapping.GetRenderers())
    {
        // The system index comes from stored data and may be negative or too large; such a
        // renderer gets a default hash instead of an out-of-range read.
        const bool known = entry.systemId >= 0 && size_t(entry.systemId) < systems.size();
        candidates.push_back({Object::FindLiveObject(entry.renderer),
                              known ? systems[size_t(entry.systemId)].inputSystemHash : Hash128()});
    }
    return candidates;
}

// A camera's render lets the inspector take its step.
class RealtimeGIUpdate final : public RealtimeGIUpdateService
{
public:
    void ScheduleUpdate(Camera&) override
    {
        // This runs for each camera that schedules an update, possibly several times a frame, so
        // the stepping timer goes by time and not by calls.
        if (HasGITextureInspector())
            StepGITextureInspector(GetGITextureInspector());
    }
};

RealtimeGIUpdate s_RealtimeGIUpdate;

void CreateInspector(void*)
{
    if (s_Inspector == nullptr)
        s_Inspector = FENRA_NEW_ALIGNED(GITextureInspector, kMemGI, 16)();
    ServiceRegistry::Install<RealtimeGIUpdateService>(s_RealtimeGIUpdate);
}

void DestroyInspector(void*)
{
    // The service goes first, so that no camera render can reach the inspector once it is deleted.
    ServiceRegistry::Uninstall<RealtimeGIUpdateService>(s_RealtimeGIUpdate);
    if (s_Inspector == nullptr)
        return;
    // The objects went with the engine's shutdown.
    FENRA_DELETE(s_Inspector, kMemGI);
    s_Inspector = nullptr;
}

RegisterRuntimeInitializeAndCleanup s_InspectorInitializer(&CreateInspector, &DestroyInspector, 0);
}  // namespace

void ReleaseHeldTexture(GITextureInspector& state)
{
    // The pointer alone may be stale if something else destroyed the texture, so it is compared
    // with what the ID finds before being used.
    if (state.texture != nullptr && Object::FindLiveObject(state.textureID) == state.texture)
        DestroyAndFreeObject(state.texture);
    state.texture = nullptr;
    state.textureID = 0;
    state.textureVersion = Hash128();
}

bool HasGITextureInspector()
{
    return s_Inspector != nullptr;
}

GITextureInspector& GetGITextureInspector()
{
    // Requires HasGITextureInspector() to be true, as the pointer is dereferenced unchecked.
    return *s_Inspector;
}

void AdvanceGITextureInspector(GITextureInspector& state, int step)
{
    const std::vector<InspectorCandidate> candidates = CollectCandidates();
    const int count = int(candidates.size());
    if (count == 0)
        return;
    // The remainder keeps the step within one lap, so a single correction wraps it either way.
    // With 5 candidates, index 4 and step 1 give 5, then 0; index 0 and step -7 give -2, then 3.
    int index = state.index + step % count;
    if (index < 0)
        index += count;
    else if (index >= count)
        index -= count;
    // The stored index may come from a longer list: 9 with step 1 and 5 candidates gives 10, then
    // 5, which is clamped to 4.
    index = std::clamp(index, 0, count - 1);
    state.index = index;
    const InspectorCandidate& candidate = candidates[size_t(index)];
    // For a dead renderer the index still moves on, but the previous selection stays, so the next
    // advance goes past the gap.
    if (candidate.renderer != nullptr)
    {
        state.renderer = candidate.renderer->GetInstanceID();
        state.systemGuid = candidate.systemGuid;
    }
}

void RefreshGITextureInspectorTexture(GITextureInspector& state)
{
    EnlightenRuntimeManager* manager = GetEnlightenRuntimeManager();
    if (manager == nullptr)
        return;
    // Taken before the export, so if exporting itself moves a counter, the next call sees a
    // different version and exports again.
    const Hash128 version = manager->GetGITextureVersion(state.systemGuid, state.textureKind);
    // An unchanged version isn't enough: the texture must also still exist. With no texture held,
    // each call tries the export again.
    const bool held = state.texture != nullptr && Object::FindLiveObject(state.textureID) == state.texture;
    if (version == state.textureVersion && held)
        return;
    state.textureVersion = Hash128();
    ReleaseHeldTexture(state);
    Object* exported = Object::FindLiveObject(manager->ExportGITexture(state.systemGuid, state.textureKind));
    if (exported != nullptr && exported->IsDerivedFrom(Texture2D::s_ClassTypeRecord))
    {
        state.texture = static_cast<Texture2D*>(exported);
        state.textureID = exported->GetInstanceID();
    }
    state.textureVersion = version;
}

void StepGITextureInspector(GITextureInspector& state)
{
    if (!IsPlayModeActive() || GetEnlightenRuntimeManager() == nullptr)
        return;
    if (state.stepping != 0 && state.hold == 0)
    {
        const double now = PlatformHost::GetTimeSinceStartup();
        if (now > state.nextStepTime)
        {
            // Counted from now rather than from the missed time, so a long pause causes one
            // advance and not a burst of them.
            state.nextStepTime = now + double(state.interval);
            AdvanceGITextureInspector(state, 1);
        }
    }
    // Without a live renderer there is nothing to draw on, so the costly export is skipped.
    if (ResolvePPtr(state.renderer) == nullptr)
        return;
    RefreshGITextureInspectorTexture(state);
    if (state.texture == nullptr)
        return;
    // The filter mode is changed only for the draw and put back at the end, so nothing between
    // here and there may return early.
    const int filterMode = state.texture->GetSettings().m_FilterMode;
    state.texture->SetFilterMode(state.filterMode);
    // Looked up again after the refresh, so no renderer pointer is kept across the export.
    if (Object* renderer = ResolvePPtr(state.renderer))
    {
        Renderer* drawn = renderer->IsDerivedFrom(Renderer::s_ClassTypeRecord) ? static_cast<Renderer*>(renderer) : nullptr;
        // A terrain's bounds would come from the terrain module, absent in this build.
        if (drawn != nullptr && drawn->IsDerivedFrom(MeshRenderer::s_ClassTypeRecord))
        {
            AABB bounds;
            drawn->GetWorldAABB(bounds);
            DrawGIBoundsBox(bounds);
        }
        DrawGITextureView(state.texture, 1, drawn, state.textureKind, 1.0f);
    }
    state.texture->SetFilterMode(filterMode);
}
