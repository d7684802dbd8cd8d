/*
 * Drives the legacy Animation components from the player loop. Create makes the single manager and
 * points two loop slots at one function, and Update picks the list for the current step and
 * updates its components.
 */
#include "Runtime/Animation/AnimationManager.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Core/Allocator/Memory.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/PlayerLoopSlots.h"
#include "Runtime/Misc/TimeManager.h"

namespace
{
AnimationManager* s_Manager = nullptr;

void UpdateWhenPlaying()
{
    if (s_Manager != nullptr && IsWorldPlayingThisFrame())
        s_Manager->Update();
}
}

AnimationManager::AnimationManager()
{
    m_FrameList.MakeEmptyHead();
    m_FixedStepList.MakeEmptyHead();
}

AnimationManager::~AnimationManager()
{
    // The nodes live in the components, so they are unlinked before the heads they point to
    // disappear.
    m_FrameList.UnlinkAll();
    m_FixedStepList.UnlinkAll();
}

void AnimationManager::Create()
{
    if (s_Manager != nullptr)
        return;
    s_Manager = FENRA_NEW(AnimationManager, kMemAnimation)();
    PlayerLoopCallbacks& callbacks = GetPlayerLoopCallbacks();
    callbacks.slots[kPlayerLoopAnimationFixedUpdate] = &UpdateWhenPlaying;
    callbacks.slots[kPlayerLoopAnimationUpdate] = &UpdateWhenPlaying;
    CreateAnimationStateNetworkProvider();
}

void AnimationManager::Destroy()
{
    // The loop slots stay filled; the null manager turns their calls into no-ops.
    DestroyAnimationStateNetworkProvider();
    FENRA_DELETE(s_Manager, kMemAnimation);
    s_Manager = nullptr;
}

AnimationManager* AnimationManager::Get()
{
    return s_Manager;
}

void AnimationManager::Update()
{
    TimeManager& time = GetTimeManager();
    const double now = time.GetCurTime();
    AnimationListNode& list = time.IsInsideFixedStep() ? m_FixedStepList : m_FrameList;
    AnimationListNode local;
    local.MakeEmptyHead();
    // All nodes move to a local list, and each returns before its update. If A adds C while
    // updating, C joins list, not local, and waits for the next Update.
    while (!list.IsEmptyHead())
        local.Append(*list.next);
    while (!local.IsEmptyHead())
    {
        AnimationListNode& node = *local.next;
        list.Append(node);
        node.owner->UpdateAnimation(now);
    }
}
