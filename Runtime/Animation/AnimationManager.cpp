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

void AnimationListNode::Unlink()
{
    if (!IsLinked())
        return;
    previous->next = next;
    next->previous = previous;
    previous = next = nullptr;
}

void AnimationListNode::InsertBefore(AnimationListNode& node)
{
    node.Unlink();
    node.previous = previous;
    node.next = this;
    previous->next = &node;
    previous = &node;
}

AnimationManager::AnimationManager()
{
    m_FrameList.MakeEmptyHead();
    m_FixedStepList.MakeEmptyHead();
}

AnimationManager::~AnimationManager()
{
    for (AnimationListNode* list : {&m_FrameList, &m_FixedStepList})
        while (!list->IsEmptyHead())
            list->next->Unlink();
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
    while (!list.IsEmptyHead())
        local.InsertBefore(*list.next);
    while (!local.IsEmptyHead())
    {
        AnimationListNode& node = *local.next;
        list.InsertBefore(node);
        node.owner->UpdateAnimation(now);
    }
}
