/*
 * Matches sprites to registered atlases by tag, in whichever order the two arrive. A lookup that
 * finds no atlas puts the sprite on a waiting list per tag and queues the tag; Update, run from
 * the player loop, asks managed code for queued tags. Register files the atlas, binds the sprites
 * waiting for its tag and then tells managed code. Atlases and sprites are held as instance ids
 * and resolved at each use, so a destroyed object is skipped, and dead atlas ids that a lookup
 * meets are dropped on the next Update.
 */
#include "Runtime/2D/Common/SpriteAtlasManager.h"

#include <algorithm>

#include "Runtime/2D/Common/SpriteAtlas.h"
#include "Runtime/2D/SpriteFrame/Sprite.h"
#include "Runtime/Core/Initialization/RuntimeStatic.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopSlots.h"
#include "Runtime/Scripting/Backend/ScriptingInvocation.h"
#include "Runtime/Scripting/CoreScriptingClasses.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Utilities/StringFormat.h"

namespace
{
RuntimeStatic<SpriteAtlasManager> s_AtlasManager(kMemSpriteAtlas, "Managers", "SpriteAtlasManager",
                                            kRuntimeStaticCreateOnRuntimeInitialize, 0, 16);

constexpr const char* kRequestExceptionPrefix =
    "Sprite Atlas : Exception triggering SpriteAtlasManager.atlasRequested callback.";
constexpr const char* kRegisteredExceptionPrefix =
    "Sprite Atlas : Exception triggering SpriteAtlasManager.onAtlasRegistered callback.";

// Asks for the manager without creating it, so a frame that runs outside its lifetime does
// nothing.
void SpriteAtlasRequestsSlot()
{
    if (SpriteAtlasManager* manager = s_AtlasManager.GetIfExists())
        manager->Update();
}

ScriptingMethodPtr ManagedMethod(ScriptingMethodPtr CoreScriptingClasses::*method)
{
    const CoreScriptingClasses* classes = GetCoreScriptingClasses();
    return classes != nullptr ? classes->*method : nullptr;
}

// std::unique drops only neighbouring duplicates, hence the sort: 7, 3, 7 becomes 3, 7.
void SortUnique(dynamic_array<int>& ids)
{
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
}
}

SpriteAtlasManager& GetSpriteAtlasManager()
{
    return s_AtlasManager.Get();
}

SpriteAtlasManager::SpriteAtlasManager()
{
    SetSpriteAtlasLookup(this);
    GetPlayerLoopCallbacks().slots[kPlayerLoopSpriteAtlasRequests] = &SpriteAtlasRequestsSlot;
}

SpriteAtlasManager::~SpriteAtlasManager()
{
    // Both hooks are cleared only while they still hold this manager's values, so a lookup or slot
    // function installed later by someone else stays.
    if (GetSpriteAtlasLookup() == this)
        SetSpriteAtlasLookup(nullptr);
    PlayerLoopFunction& slot = GetPlayerLoopCallbacks().slots[kPlayerLoopSpriteAtlasRequests];
    if (slot == &SpriteAtlasRequestsSlot)
        slot = nullptr;
}

int SpriteAtlasManager::FindAtlasForSprite(int spriteInstanceID)
{
    const Sprite* sprite = PPtr<Sprite>(spriteInstanceID).Resolve();
    if (sprite == nullptr)
        return 0;
    dynamic_array<int> candidates(kMemTempAlloc);
    for (const core::string& tag : sprite->GetAtlasTags())
    {
        const IDList* atlases = m_AtlasesByTag.find(tag);
        if (atlases == nullptr)
            continue;
        // A dead id only sets a flag here; the erase waits for Update, so the list is not changed
        // while it is walked.
        for (int id : atlases->ids)
        {
            if (ResolvePPtr(id) != nullptr)
                candidates.push_back(id);
            else
                m_NeedsPurge = true;
        }
    }
    // A repeated tag can collect an atlas twice. Sorting also makes the choice independent of tag
    // order: from 42 and 17, atlas 17 is returned.
    SortUnique(candidates);
    if (candidates.empty())
    {
        RequestLateBinding(spriteInstanceID);
        return 0;
    }
    if (candidates.size() > 1)
    {
        core::string tags(kMemTempAlloc);
        for (int id : candidates)
        {
            tags += PPtr<SpriteAtlas>(id).Resolve()->GetTag();
            tags += ",";
        }
        WarningStringWithInstanceID(FormatString("Sprite %s matches more than one atlases (%s). Default to first atlas.",
                                                 sprite->GetName(), tags.c_str()),
                                    spriteInstanceID);
    }
    return candidates.front();
}

const SpriteAtlasData* SpriteAtlasManager::FindRenderData(int atlasInstanceID, const SpriteRenderDataKey& key)
{
    const SpriteAtlas* atlas = PPtr<SpriteAtlas>(atlasInstanceID).Resolve();
    return atlas != nullptr ? atlas->FindRenderData(key) : nullptr;
}

void SpriteAtlasManager::RequestLateBinding(int spriteInstanceID)
{
    const Sprite* sprite = PPtr<Sprite>(spriteInstanceID).Resolve();
    if (sprite == nullptr)
        return;
    for (const core::string& tag : sprite->GetAtlasTags())
    {
        // A tag that already has a waiting list was queued when the list was made, so only the
        // sprite is added. The list lives until an atlas with that tag registers.
        if (IDList* waiting = m_PendingSpritesByTag.find(tag))
        {
            waiting->ids.push_back(spriteInstanceID);
            continue;
        }
        IDList waiting;
        waiting.ids.push_back(spriteInstanceID);
        m_PendingSpritesByTag.insert(tag, waiting);
        // The tag can still be queued from an earlier pass that stopped before its end, although
        // its waiting list is gone; it is then not added twice.
        if (std::find(m_RequestedTags.begin(), m_RequestedTags.end(), tag) == m_RequestedTags.end())
            m_RequestedTags.push_back(core::string(tag.c_str(), tag.size(), kMemSpriteAtlas));
        m_RequestsPending = true;
    }
}

void SpriteAtlasManager::Register(int atlasInstanceID)
{
    SpriteAtlas* atlas = PPtr<SpriteAtlas>(atlasInstanceID).Resolve();
    if (atlas == nullptr)
        return;
    const core::string& tag = atlas->GetTag();
    IDList* atlases = m_AtlasesByTag.find(tag);
    if (atlases == nullptr)
    {
        m_AtlasesByTag.insert(tag, IDList{});
        atlases = m_AtlasesByTag.find(tag);
    }
    // Registering the same atlas again leaves the list as it was, since the duplicate is removed;
    // waiting sprites are still bound and the announcement is still made.
    atlases->ids.push_back(atlasInstanceID);
    SortUnique(atlases->ids);

    if (const IDList* pending = m_PendingSpritesByTag.find(tag))
    {
        // A copy: a user told of its sprite may reach the manager again.
        const dynamic_array<int> waiting(pending->ids);
        // Erased before any sprite is told, so a sprite that asks again during SetAtlas starts a
        // new list instead of being lost with this one.
        m_PendingSpritesByTag.erase(tag);
        for (int spriteID : waiting)
        {
            if (Sprite* sprite = PPtr<Sprite>(spriteID).Resolve())
                sprite->SetAtlas(atlasInstanceID);
        }
    }

    ScriptingInvocation invocation(ManagedMethod(&CoreScriptingClasses::spriteAtlasManagerPostRegisteredAtlas));
    invocation.AddObject(GetOrCreateScriptingObject(atlas));
    invocation.logException = false;
    ScriptingExceptionPtr exception = nullptr;
    invocation.Invoke(&exception);
    if (exception != nullptr)
        LogScriptingException(exception, atlasInstanceID, kRegisteredExceptionPrefix);
}

void SpriteAtlasManager::Update()
{
    if (m_NeedsPurge)
        PurgeUnresolvedAtlases();
    if (m_RequestsPending)
        SendAtlasRequests();
}

void SpriteAtlasManager::PurgeUnresolvedAtlases()
{
    // The tags are collected first because erasing from the map inside for_each would change it
    // during the walk.
    dynamic_array<core::string> tags(kMemTempAlloc);
    m_AtlasesByTag.for_each([&](const core::string& tag, const IDList&) { tags.push_back(tag); });
    for (const core::string& tag : tags)
    {
        dynamic_array<int>& ids = m_AtlasesByTag.find(tag)->ids;
        ids.erase(std::remove_if(ids.begin(), ids.end(), [](int id) { return ResolvePPtr(id) == nullptr; }), ids.end());
        if (ids.empty())
            m_AtlasesByTag.erase(tag);
    }
    m_NeedsPurge = false;
}

void SpriteAtlasManager::SendAtlasRequests()
{
    // Cleared first: a listener that loads a sprite queues its tags for the next pass.
    m_RequestsPending = false;
    if (m_RequestedTags.empty())
        return;
    // Sorting must come before the copy: the erase at the end removes as many entries from the
    // front as the copy holds, so both must start with the same tags.
    std::sort(m_RequestedTags.begin(), m_RequestedTags.end());
    m_RequestedTags.erase(std::unique(m_RequestedTags.begin(), m_RequestedTags.end()), m_RequestedTags.end());

    // Listeners may append to the list: the pass walks a copy.
    const dynamic_array<core::string> tags(m_RequestedTags);
    const ScriptingMethodPtr requestAtlas = ManagedMethod(&CoreScriptingClasses::spriteAtlasManagerRequestAtlas);
    for (const core::string& tag : tags)
    {
        ScriptingInvocation invocation(requestAtlas);
        invocation.AddString(tag.c_str());
        invocation.logException = false;
        ScriptingExceptionPtr exception = nullptr;
        const bool answered = invocation.InvokeReturningBool(&exception);
        if (exception != nullptr)
        {
            LogScriptingException(exception, 0, kRequestExceptionPrefix);
            // The erase below is skipped, so all tags stay queued, even those answered earlier in
            // this pass. They go out again once a new waiting tag sets the pending flag.
            return;
        }
        if (!answered)
        {
            WarningString(FormatString("SpriteAtlasManager.atlasRequested wasn't listened to while %s requested.",
                                       tag.c_str()));
            return;
        }
    }
    // Only the answered tags go; tags queued meanwhile were appended after them.
    m_RequestedTags.erase(m_RequestedTags.begin(), m_RequestedTags.begin() + tags.size());
}
