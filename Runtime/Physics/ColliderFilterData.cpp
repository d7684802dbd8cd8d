/*
 * Packs a collider's address and its contact-report bits into filter words, and decides from two
 * shapes' words whether their pair is dropped or kept. PhysicsPairFilter unpacks both colliders
 * and queries their ignore state before any verdict, so an address in the words must be null or
 * name a live Collider. The suppressing tests come first, and only a kept pair has its flags
 * written.
 */
#include "Runtime/Physics/ColliderFilterData.h"

#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/PhysicsMessages.h"

namespace
{
constexpr uint32_t kTriggerPairFlags =
    physkit::kPairNotifyTouchFound | physkit::kPairNotifyTouchLost | physkit::kPairDetectDiscreteContact;
constexpr uint32_t kContactPairFlags = physkit::kPairSolveContact | physkit::kPairDetectDiscreteContact;
constexpr uint32_t kContinuousPairFlags = physkit::kPairSolveContact | physkit::kPairDetectContinuousContact;
// Drops bits 2 and 3 from the shifted match. Without this, a continuous-dynamic bit 0x8 would meet
// a mesh mark, 0x20 >> 2 = 0x8, and pass for a continuous pair.
constexpr uint32_t kContinuousMask = 0x3FF3;
}

uint32_t ContactReportFlags(uint32_t supportedMessageMask)
{
    // Stay is tested first because its flags contain the enter and exit ones, so a mask with all
    // three messages loses nothing.
    if (MaskHasMessage(supportedMessageMask, kCollisionStayMessage))
        return kContactReportStay;
    if (MaskHasMessage(supportedMessageMask, kCollisionEnterMessage) ||
        MaskHasMessage(supportedMessageMask, kCollisionExitMessage))
        return kContactReportEnterExit;
    return 0;
}

void WriteColliderAddress(physkit::FilterData& data, const Collider* collider)
{
    const auto address = reinterpret_cast<uint64_t>(collider);
    data.word1 = uint32_t(address);
    data.word3 = uint32_t(address >> 32);
}

Collider* ColliderFromFilterData(const physkit::FilterData& data)
{
    return reinterpret_cast<Collider*>(uint64_t(data.word3) << 32 | data.word1);
}

bool CollidersIgnored(const physkit::FilterData& first, const physkit::FilterData& second)
{
    const Collider* a = ColliderFromFilterData(first);
    const Collider* b = ColliderFromFilterData(second);
    return a != nullptr && b != nullptr && a->IsIgnoring(*b);
}

uint32_t PhysicsPairFilter(uint32_t attributes0, const physkit::FilterData& filterData0, uint32_t attributes1,
                           const physkit::FilterData& filterData1, uint32_t& pairFlags, const void*, uint32_t)
{
    const PhysicsManager* manager = GetPhysicsManager();
    const bool layersIgnored =
        manager != nullptr && manager->GetIgnoreLayerCollision(int(filterData0.word0 & kFilterLayerMask),
                                                               int(filterData1.word0 & kFilterLayerMask));
    const bool collidersIgnored = CollidersIgnored(filterData0, filterData1);
    const uint32_t word2a = filterData0.word2, word2b = filterData1.word2;
    if ((word2a & kFilterCollisionsDisabled) != 0)
        return physkit::kFilterSuppress;
    if ((word2b & kFilterCollisionsDisabled) != 0 || ((word2a & kFilterTriangleMesh) && (word2b & kFilterTriangleMesh)))
        return physkit::kFilterSuppress;
    if (layersIgnored || collidersIgnored)
        return physkit::kFilterSuppress;
    const bool trigger = ((attributes0 | attributes1) & physkit::kFilterObjectTrigger) != 0;
    // The shift lines each continuous bit up with the body kind it works against: 0x4 >> 2 meets
    // static 0x1, and 0x8 >> 2 meets dynamic 0x2. Words 0x6 and 0x2 give 0, so that pair stays
    // discrete.
    const bool continuous = (((word2a & (word2b >> 2)) | (word2b & (word2a >> 2))) & kContinuousMask) != 0;
    // The shift discards both layer bytes and brings the report flags of either shape back into
    // place.
    pairFlags = ((filterData0.word0 | filterData1.word0) >> 8) | (trigger ? kTriggerPairFlags : kContactPairFlags) |
                (continuous ? kContinuousPairFlags : 0);
    return physkit::kFilterKeep;
}
