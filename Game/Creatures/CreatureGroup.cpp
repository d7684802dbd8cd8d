/*
 * Runs a group of creatures that roam around a centre and now and then land on perches. Enabling
 * the group subscribes it to perch notifications, builds the pool the first time, rolls radius and
 * count, and resets the members that take part; disabling unsubscribes and idles them. A member
 * drives itself from Update through roaming, approaching and landed, asking the group for points
 * and perches, with countdowns in its own settings triggering the changes. The group's activity, a
 * curve over the lighting cycle, scales the roaming space and the number of members.
 */
#include "Game/Creatures/CreatureGroup.h"

#include <array>
#include <cmath>

#include "Game/Creatures/CreaturesTexts.h"
#include "Game/Creatures/FlockMember.h"
#include "Game/Presentation/GeometryUtil.h"
#include "Game/Presentation/LightingManager.h"
#include "Game/Util/GameTexts.h"
#include "Game/Util/Live.h"
#include "Platform/Orrery/ClassLibrary/Reflection.h"
#include "Runtime/Export/Camera/Drawing.h"
#include "Runtime/Export/Core/Application.h"
#include "Runtime/Export/Core/Random.h"
#include "Runtime/Export/Core/Time.h"

namespace Game
{
using FenraEngine::Quaternion;
using FenraEngine::Random;
using FenraEngine::Time;
using FenraEngine::Vector3;

void GroupMemberSettings::CopyValuesFrom(GroupMemberSettings* other)
{
    color = other->color;
    speed = other->speed;
    turnRate = other->turnRate;
    animatorSpeed = other->animatorSpeed;
    landedTime = other->landedTime;
    roamInterval = other->roamInterval;
}

bool GroupMemberSettings::SelectVariant()
{
    const int32_t quarter = LightingManager::GetDayQuarter();
    // Returning false while the quarter is unchanged keeps ApplyVariant from restarting roamTimer
    // on each frame, which would stop it from ever running out.
    if (variant != nullptr && variant->dayQuarter == quarter)
        return false;
    if (variants != nullptr)
        for (GroupVariant* candidate : *variants)
            if (candidate != nullptr && candidate->dayQuarter == quarter)
            {
                variant = candidate;
                break;
            }
    return true;
}

// The values are copied into settings of the member's own because its timers run in there;
// CopyValuesFrom leaves those timers alone. group and settings must be set before ApplyColor and
// Reset, which read them.
void GroupMember::Init(CreatureGroup* owner, GroupMemberSettings* values)
{
    group = owner;
    if (settings == nullptr)
        settings = orrery::New<GroupMemberSettings>();
    settings->CopyValuesFrom(values);
    cachedTransform = get_transform();
    ApplyColor();
    Reset();
}

void GroupMember::ApplyVariant()
{
    if (!settings->SelectVariant())
        return;
    if (Live(animator))
        animator->set_speed(settings->GetAnimatorSpeed());
    settings->roamTimer = settings->GetRoamInterval();
}

void GroupMember::Reset()
{
    state = GroupMemberState::Roaming;
    targetPerch = nullptr;
    get_transform()->set_position(group->GetRandomPoint());
    ChooseTarget();
}

void GroupMember::Stop()
{
    state = GroupMemberState::Idle;
    targetPerch = nullptr;
}

void GroupMember::ApplyColor()
{
    if (!Live(mesh))
        return;
    auto* colors = orrery::ArrayOf<FenraEngine::Color>::New(mesh->get_vertexCount());
    for (FenraEngine::Color& color : *colors)
        color = settings->color;
    // The colours go onto a copy, so other members holding the same mesh keep theirs. The copy
    // then replaces the mesh in the filters.
    mesh = Object::Instantiate(mesh);
    mesh->set_colors(colors);
    if (meshFilters != nullptr)
        for (FenraEngine::MeshFilter* filter : *meshFilters)
            if (Live(filter))
                filter->set_sharedMesh(mesh);
}

void GroupMember::ChooseTarget()
{
    if (!Live(group) || settings == nullptr || settings->variant == nullptr)
        return;
    target = Live(targetPerch) ? targetPerch->GetTargetPosition() : group->GetRandomPoint();
    // The trip is measured in time: 30 units at speed 6 give 5 seconds. Update counts this down
    // and does not check the distance again.
    settings->travelTime = Vector3::Distance(get_transform()->get_position(), target) / settings->GetSpeed();
}

void GroupMember::SetState(GroupMemberState newState)
{
    if (newState == state)
        return;
    if (state == GroupMemberState::Landed)
    {
        // Roaming members accept only perches whose stateFlag is set, so this offers the perch
        // again. targetPerch must be cleared before ChooseTarget runs below, or the member would
        // head back to it.
        if (Live(targetPerch))
            targetPerch->stateFlag = true;
        targetPerch = nullptr;
    }
    if (newState == GroupMemberState::Roaming)
    {
        if (Live(animator))
            animator->SetBool(Text(creature_texts::kFlyingParameter), true);
        ChooseTarget();
    }
    else if (newState == GroupMemberState::Approaching)
    {
        if (Live(targetPerch))
            targetPerch->Claim();
        ChooseTarget();
    }
    else if (newState == GroupMemberState::Landed)
    {
        if (Live(animator))
            animator->SetBool(Text(creature_texts::kFlyingParameter), false);
        settings->landedTimer = settings->GetLandedTime();
    }
    state = newState;
}

void GroupMember::Update()
{
    if (!Live(group) || settings == nullptr || state == GroupMemberState::Idle)
        return;
    if (!Live(cachedTransform))
        cachedTransform = get_transform();
    // Comes before the switch because ChooseTarget does nothing until a variant has been selected.
    ApplyVariant();
    const float dt = Time::get_deltaTime();
    const Vector3 position = cachedTransform->get_position();
    // Turns first, then moves along the new forward direction, so the path curves towards the
    // target. The turn is a fraction of what remains: a rate of 25 at 0.02 seconds covers half of
    // it.
    auto flyTowardsTarget = [&](Quaternion facing, float turn) {
        cachedTransform->set_rotation(Quaternion::Slerp(cachedTransform->get_rotation(), facing, dt * turn));
        cachedTransform->set_position(position + cachedTransform->get_forward() * (settings->GetSpeed() * dt));
    };
    switch (state)
    {
    case GroupMemberState::Roaming:
        if (settings->roamTimer <= 0.0f)
        {
            settings->roamTimer = settings->GetRoamInterval();
            targetPerch = group->PickRandomPerch();
            if (Live(targetPerch) && targetPerch->stateFlag)
            {
                SetState(GroupMemberState::Approaching);
                return;
            }
            // A perch that was not accepted must not linger here, since ChooseTarget prefers a
            // live targetPerch to a random point.
            targetPerch = nullptr;
        }
        settings->roamTimer -= dt;
        if (settings->travelTime <= 0.0f)
        {
            ChooseTarget();
            // Still no travel time means that ChooseTarget had no variant or picked the spot the
            // member is already on. The negated test also catches NaN, as from 0 / 0, and returns
            // before a direction is computed.
            if (!(settings->travelTime > 0.0f))
                return;
        }
        settings->travelTime -= dt;
        flyTowardsTarget(Quaternion::LookRotation((target - position).get_normalized()), settings->GetTurnRate());
        return;
    case GroupMemberState::Approaching:
        // Landing goes by elapsed time, so the member may still be a little off the perch. The
        // landed branch closes the gap by setting its position to the perch.
        if (settings->travelTime <= 0.0f)
        {
            SetState(GroupMemberState::Landed);
            return;
        }
        settings->travelTime -= dt;
        flyTowardsTarget(Quaternion::LookRotation((target - position).get_normalized(), Vector3::get_up()), 25.0f);
        return;
    case GroupMemberState::Landed:
        if (settings->landedTimer < 0.0f)
        {
            SetState(GroupMemberState::Roaming);
            return;
        }
        // If the perch has gone, the member stays where it is until landedTimer runs out.
        if (Live(targetPerch))
        {
            cachedTransform->set_position(targetPerch->GetTargetPosition());
            cachedTransform->set_rotation(Quaternion::Slerp(cachedTransform->get_rotation(), targetPerch->GetRotation(),
                                                            dt * settings->GetTurnRate() * 5.0f));
        }
        settings->landedTimer -= dt;
        return;
    default:
        return;
    }
}

void GroupMember::OnDrawGizmos()
{
    if (!Live(group) || !group->showGizmos)
        return;
    FenraEngine::Gizmos::set_color(Live(targetPerch) ? FenraEngine::Color::get_green() : FenraEngine::Color::get_white());
    FenraEngine::Gizmos::DrawLine(get_transform()->get_position(), target);
}

float CreatureGroup::GetActivity()
{
    LightingManager* lighting = LightingManager::get_Instance();
    const float cycle = Live(lighting) ? lighting->cycleValue : 0.0f;
    return activityCurve != nullptr ? activityCurve->Evaluate(cycle) : 0.0f;
}

int32_t CreatureGroup::GetActiveCount()
{
    // With count 10, countScale 0.5 and activity 0.5 this is 1.25 * 10 = 12.5, rounded up to 13.
    // Zero activity, also the result without a curve, gives count itself.
    return static_cast<int32_t>(std::ceil((countScale * GetActivity() + 1.0f) * static_cast<float>(count)));
}

int32_t CreatureGroup::GetPoolSize()
{
    return static_cast<int32_t>(std::ceil(countScale * static_cast<float>(countRange.max)));
}

Vector3 CreatureGroup::GetRandomPoint()
{
    const float a = GetActivity();
    const float x = Random::Range(-radius, radius);
    const float y = Random::Range(-radius, radius);
    const float z = Random::Range(-radius, radius);
    // The points fill a cube, not a sphere. With radius 10, radiusScale 0.5 and activity 1, its
    // half size is 15 and it is lifted by 5, so heights run from -10 to 20 around the centre. The
    // lift matches the growth, so the bottom stays one radius below the centre.
    return centre->get_position() + Vector3(x, y, z) * (radiusScale * a + 1.0f) + Vector3(0.0f, radius * radiusScale * a, 0.0f);
}

FlockMember* CreatureGroup::PickRandomPerch()
{
    if (perches->get_Count() == 0)
        return nullptr;
    return perches->get_Item(Random::Range(0, perches->get_Count()));
}

bool CreatureGroup::IsWithinReach(FlockMember* perch)
{
    return GeometryUtil::WithinDistance(GetReach(), perch->GetTargetPosition(), centre->get_position());
}

void CreatureGroup::OnPerchAdded(FlockMember* perch)
{
    if (Live(perch) && IsWithinReach(perch))
        perches->Add(perch);
}

void CreatureGroup::OnPerchRemoved(FlockMember* perch)
{
    perches->Remove(perch);
}

void CreatureGroup::CollectPerches()
{
    perches->Clear();
    FlockRegistry* registry = FlockRegistry::get_Instance();
    if (!Live(registry))
        return;
    for (FlockMember* perch : *registry->members)
        if (Live(perch) && IsWithinReach(perch))
            perches->Add(perch);
}

namespace
{
// The handler is looked up by name and by its single FlockMember parameter, so OnPerchAdded and
// OnPerchRemoved must stay public instance methods, and renaming one means changing the string in
// OnEnable.
FlockRegistry::Notification* PerchHandler(CreatureGroup* group, const char* method)
{
    const orrery::Method* handler =
        orrery::FindMethodWithFlags(orrery::ClassOf<CreatureGroup>(), method, orrery::kBindingInstance | orrery::kBindingPublic,
                                    std::array<orrery::Class*, 1>{orrery::ClassOf<FlockMember>()});
    return static_cast<FlockRegistry::Notification*>(
        orrery::CreateDelegate(orrery::ClassOf<FlockRegistry::Notification>(), group, handler));
}
}

void CreatureGroup::OnEnable()
{
    if (!Live(centre))
        centre = get_transform();
    // Made once and kept, so OnDisable removes the same delegates that were added.
    if (onPerchAdded == nullptr)
    {
        onPerchAdded = PerchHandler(this, "OnPerchAdded");
        onPerchRemoved = PerchHandler(this, "OnPerchRemoved");
    }
    FlockRegistry::add_MemberAdded(onPerchAdded);
    FlockRegistry::add_MemberRemoved(onPerchRemoved);
    if (!created)
        CreatePool();
    radius = radiusRange.Random();
    // Clears the list before filling it, so a perch announced since the subscription above is not
    // listed twice.
    CollectPerches();
    count = countRange.Random();
    // Needs the count rolled just before. It is fixed for this activation: later changes in
    // activity move the roaming space but not the number of members.
    activeCount = GetActiveCount();
    for (int32_t i = 0; i < members->GetLength(); ++i)
    {
        GroupMember* member = (*members)[i];
        if (!Live(member))
            continue;
        member->get_gameObject()->SetActive(i < activeCount);
        // Needed even for a pool built a moment ago: Init placed its members before radius was
        // rolled, and members reused after OnDisable are still idle.
        if (i < activeCount)
            member->Reset();
    }
}

void CreatureGroup::CreatePool()
{
    created = true;
    const int32_t size = GetPoolSize();
    // Slots beyond the given settings (all of them when none are given) get rolled settings.
    auto* settings = orrery::ArrayOf<GroupMemberSettings*>::New(size);
    for (int32_t i = 0; i < size; ++i)
    {
        if (memberSettings != nullptr && i < memberSettings->GetLength() && (*memberSettings)[i] != nullptr)
        {
            (*settings)[i] = (*memberSettings)[i];
            continue;
        }
        auto* rolled = orrery::New<GroupMemberSettings>();
        rolled->color = colors != nullptr ? colors->Evaluate(Random::Range(0.0f, 1.0f)) : FenraEngine::Color::get_white();
        rolled->speed = speedRange.Random();
        rolled->turnRate = turnRateRange.Random();
        rolled->animatorSpeed = animatorSpeedRange.Random();
        rolled->landedTime = landedTimeRange.Random();
        rolled->roamInterval = roamIntervalRange.Random();
        (*settings)[i] = rolled;
    }
    // From here on the array has one filled slot per pool member, given or rolled.
    memberSettings = settings;
    members = orrery::ArrayOf<GroupMember*>::New(size);
    for (int32_t i = 0; i < size; ++i)
    {
        auto* instance = Object::Instantiate(orrery::NullCheck(memberPrefab), get_transform());
        GroupMember* member = instance->GetComponent<GroupMember>();
        (*members)[i] = member;
        if (Live(member))
            member->Init(this, (*settings)[i]);
    }
}

void CreatureGroup::OnDisable()
{
    perches->Clear();
    FlockRegistry::remove_MemberAdded(onPerchAdded);
    FlockRegistry::remove_MemberRemoved(onPerchRemoved);
    if (members == nullptr)
        return;
    for (int32_t i = 0; i < members->GetLength(); ++i)
    {
        GroupMember* member = (*members)[i];
        if (!Live(member))
            continue;
        if (i < activeCount)
            member->Stop();
        member->get_gameObject()->SetActive(false);
    }
}

void CreatureGroup::OnDrawGizmos()
{
    using FenraEngine::Gizmos;
    if (!showGizmos)
        return;
    const Vector3 here = get_transform()->get_position();
    Gizmos::DrawWireSphere(here, radiusRange.min);
    Gizmos::DrawWireSphere(here, radiusRange.max);
    // Outside play there is no rolled radius to show, so only the two limits of radiusRange are
    // drawn.
    if (!FenraEngine::Application::get_isPlaying() || !Live(centre))
        return;
    // The same lift as in GetRandomPoint, so the sphere is centred on the middle of the roaming
    // cube.
    const Vector3 lifted = centre->get_position() + Vector3(0.0f, radius * radiusScale * GetActivity(), 0.0f);
    Gizmos::set_color(FenraEngine::Color::get_yellow());
    Gizmos::DrawWireSphere(lifted, GetReach());
    for (FlockMember* perch : *perches)
        if (Live(perch))
            Gizmos::DrawLine(lifted, perch->GetTargetPosition());
}

void CreatureGroup::Construct()
{
    // Comes first because the calls below need colors and activityCurve to point at objects.
    SetContentDefaults();
    colors->Construct();
    activityCurve->Construct();
    ResettableBehaviour::Construct();
}
}
