#pragma once

// The registered sprite atlases by tag and the sprites that wait for one.
// Managed code registers atlases (FenraEngine.U2D.SpriteAtlasManager.Register);
// a sprite whose tags match no registered atlas waits, and the manager's
// per-frame step asks managed code for the missing tags (RequestAtlas); an
// atlas registered for a tag binds the sprites that wait for it at once and
// is announced (PostRegisteredAtlas). Everything runs on the main thread.

#include "Runtime/2D/Common/SpriteAtlasData.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Core/Containers/StringHashMap.h"

class SpriteAtlasManager final : public SpriteAtlasLookup
{
public:
    // Installs the sprites' lookup and the player loop's sprite-atlas step.
    SpriteAtlasManager();
    virtual ~SpriteAtlasManager();
    SpriteAtlasManager(const SpriteAtlasManager&) = delete;
    SpriteAtlasManager& operator=(const SpriteAtlasManager&) = delete;

    // The registered atlas to bind the sprite to, the lowest instance id when
    // several match (with a warning); 0 when none does, and the sprite then waits.
    int FindAtlasForSprite(int spriteInstanceID) override;
    const SpriteAtlasData* FindRenderData(int atlasInstanceID, const SpriteRenderDataKey& key) override;
    // Records the sprite as waiting under each of its tags; a new tag is queued for the next request pass.
    void RequestLateBinding(int spriteInstanceID);
    // Files a live atlas under its tag, binds the sprites waiting for that tag and announces it; 0 does nothing.
    void Register(int atlasInstanceID);
    // The per-frame step: drops unresolvable atlas ids when a lookup met one, then sends queued requests.
    void Update();

    // Instance ids, ascending without duplicates.
    struct IDList
    {
        dynamic_array<int> ids{kMemSpriteAtlas};
    };
    const StringHashMap<IDList>& GetAtlasesByTag() const { return m_AtlasesByTag; }
    const StringHashMap<IDList>& GetPendingSpritesByTag() const { return m_PendingSpritesByTag; }
    const dynamic_array<core::string>& GetRequestedTags() const { return m_RequestedTags; }

private:
    void PurgeUnresolvedAtlases();
    void SendAtlasRequests();

    StringHashMap<IDList> m_AtlasesByTag{kMemSpriteAtlas};
    // In arrival order; a sprite may occur more than once.
    StringHashMap<IDList> m_PendingSpritesByTag{kMemSpriteAtlas};
    dynamic_array<core::string> m_RequestedTags{kMemSpriteAtlas};
    bool m_RequestsPending = false;
    bool m_NeedsPurge = false;
};

// The runtime static ("Managers", "SpriteAtlasManager"), made at engine initialisation.
SpriteAtlasManager& GetSpriteAtlasManager();
