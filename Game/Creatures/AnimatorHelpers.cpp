// The animator helpers of props and creatures, and the point-list filler.
#include "Game/Creatures/CreatureAnimator.h"
#include "Game/Creatures/CreaturesTexts.h"
#include "Game/Creatures/PointListFiller.h"
#include "Game/Creatures/RandomAnimatorStart.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/GameObject.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
void RandomAnimatorStart::Awake()
{
    cachedTransform = get_transform();
    cachedObject = get_gameObject();
    animator = cachedObject->GetComponent<FenraEngine::Animator>();
    objectRenderer = cachedObject->GetComponent<FenraEngine::Renderer>();
}

void RandomAnimatorStart::Start()
{
    if (!Live(animator))
        return;
    // The start time is a random fraction of the cycle, so that copies sharing the animation do
    // not move in step.
    animator->Play(FenraEngine::Animator::StringToHash(Text(creature_texts::kCycleState)), -1,
                   FenraEngine::Random::Range(0.0f, 1.0f));
}

void CreatureAnimator::Construct()
{
    SetContentDefaults();
}

void CreatureAnimator::Start()
{
    orrery::NullCheck(animator);
    layer = animator->GetLayerIndex(Text(creature_texts::kPosedLayer));
    // At speed zero the animator does not advance by itself; the pose then changes only through
    // PlayAt.
    animator->set_speed(0.0f);
    // PlayAt replays this state, so the hash has to be read before the first Update.
    stateHash = animator->GetCurrentAnimatorStateInfo(layer).get_fullPathHash();
}

void CreatureAnimator::Update()
{
    // Writing normalizedTime is enough to ask for a new pose; an unchanged value costs no Play
    // call.
    if (normalizedTime != playedTime)
        PlayAt(normalizedTime);
}

void CreatureAnimator::PlayAt(float time)
{
    orrery::NullCheck(animator);
    animator->Play(stateHash, layer, time);
    // Outside play mode the animator is stepped here by hand so that the new pose is applied at
    // once.
    if (!FenraEngine::Application::get_isPlaying())
        animator->Update(FenraEngine::Time::get_deltaTime());
    // Both fields take the time, so a direct call to PlayAt is not repeated by the next Update.
    normalizedTime = playedTime = time;
}

void PointListFiller::Construct()
{
    SetContentDefaults();
    points = orrery::List<FenraEngine::Vector3>::New();
}

void PointListFiller::Refill()
{
    orrery::List<FenraEngine::Vector3>* target = points;
    if (!reuseList)
        target = orrery::List<FenraEngine::Vector3>::New();
    else
        target->Clear();
    // The integer range leaves out its upper end: 900 to 1099 points.
    const int32_t count = FenraEngine::Random::Range(900, 1100);
    for (int32_t i = 0; i < count; ++i)
        target->Add(FenraEngine::Vector3::get_zero());
}
}
