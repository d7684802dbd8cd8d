#pragma once

// The animation manager: two lists of legacy Animation components, driven
// from two player-loop slots while the world plays: the fixed-step list from
// the fixed-step run (with the fixed-step time), the frame list once per
// frame after the scripts' update, the delayed calls and the playables.
// Components are updated in the order they were added. Main thread only.

#include "Runtime/Core/Containers/IntrusiveListNode.h"

class Animation;

// A component's link in one of the manager's circular lists.
using AnimationListNode = IntrusiveListNode<Animation>;

// The provider through which legacy networking reads and writes states; made with the manager.
void CreateAnimationStateNetworkProvider();
void DestroyAnimationStateNetworkProvider();

class AnimationManager
{
public:
    // Fills the two player-loop slots and registers the state network provider.
    static void Create();
    static void Destroy();
    // Null outside the life of the Animation class.
    static AnimationManager* Get();

    void AddToFrameList(AnimationListNode& node) { m_FrameList.Append(node); }
    void AddToFixedStepList(AnimationListNode& node) { m_FixedStepList.Append(node); }

    // Updates the list the time manager's step chooses.
    void Update();

    AnimationManager();
    ~AnimationManager();
    AnimationManager(const AnimationManager&) = delete;
    AnimationManager& operator=(const AnimationManager&) = delete;

private:
    AnimationListNode m_FrameList;
    AnimationListNode m_FixedStepList;
};
