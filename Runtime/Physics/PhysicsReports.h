#pragma once

// The contact, trigger and joint-break reports of a step. The kit's callbacks
// only record; after the step the records become the engine messages
// "OnTriggerEnter", "OnTriggerStay", "OnTriggerExit", "OnCollisionEnter",
// "OnCollisionStay", "OnCollisionExit" and "OnJointBreak". Trigger pairs in
// touch are kept between steps, in the stay map when a side wants stay
// messages and in the tracked map otherwise; a pair whose colliders go away is
// marked, counts as absent, and is erased after the next step. Main thread.

#include <cstdint>
#include <map>
#include <utility>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Scripting/Backend/ScriptingTypes.h"

class Collider;
class Rigidbody;

struct CollisionContactPoint
{
    // Null for a side whose shape was removed.
    Collider* colliders[2] = {nullptr, nullptr};
    Vector3f point = Vector3f::zero;
    Vector3f normal = Vector3f::zero;
    float separation = 0.0f;
};

// One contact pair of a step, the parameter of the collision messages.
struct CollisionRecord
{
    CollisionRecord() : points(kMemPhysics) {}
    uint32_t events = 0;
    // The side receiving now: 0 or 1.
    uint8_t flipped = 0;
    Rigidbody* bodies[2] = {nullptr, nullptr};
    Collider* colliders[2] = {nullptr, nullptr};
    Vector3f impulse = Vector3f::zero;
    // Body 0's velocity minus body 1's.
    Vector3f relativeVelocity = Vector3f::zero;
    dynamic_array<CollisionContactPoint> points;
};

struct TriggerRecord
{
    uint32_t status = 0;
    Collider* trigger = nullptr;
    Collider* other = nullptr;
};

class PhysicsReports
{
public:
    using ShapeKey = std::pair<const void*, const void*>;
    struct TriggerPairNode
    {
        bool removed = false;
        Collider* trigger = nullptr;
        Collider* other = nullptr;
    };
    // A map of trigger pairs with the keys of its marked nodes.
    struct PairMap
    {
        std::map<ShapeKey, TriggerPairNode> nodes;
        dynamic_array<ShapeKey> removals{kMemPhysics};
        // The unmarked node of the key, or null.
        TriggerPairNode* Find(const ShapeKey& key);
        void Mark(const ShapeKey& key, TriggerPairNode& node);
    };

    // Kit callbacks, inside the fetch of a step.
    void OnContact(const physkit::ContactPairHeader& header, const physkit::ContactPair* pairs, uint32_t count);
    void OnTrigger(const physkit::TriggerPair* pairs, uint32_t count);
    void OnConstraintBreak(const physkit::ConstraintInfo* constraints, uint32_t count);

    // After the step, in this order.
    void ProcessTriggers();
    void ProcessTriggerStays();
    void ProcessCollisions();
    void ProcessJointBreaks();
    void RemoveMarkedPairs();

    void MarkPairsOfCollider(const Collider& collider);
    void MarkPairsOfBody(const Rigidbody& body);
    void PromotePairsOfCollider(const Collider& collider);
    void PromotePairsOfBody(const Rigidbody& body);
    void ClearTriggerPairs();

    const PairMap& GetStayMap() const { return m_Stay; }
    const PairMap& GetTrackedMap() const { return m_Tracked; }
    const dynamic_array<CollisionRecord>& GetCollisions() const { return m_Collisions; }

private:
    void SendTriggerMessage(Collider& trigger, Collider& other, const struct EngineMessage& message);
    template<typename Predicate>
    void MarkPairs(Predicate&& involves);
    template<typename Predicate>
    void PromotePairs(Predicate&& involves);

    dynamic_array<TriggerRecord> m_Triggers{kMemPhysics};
    dynamic_array<CollisionRecord> m_Collisions{kMemPhysics};
    dynamic_array<int32_t> m_JointBreaks{kMemPhysics};
    PairMap m_Stay;
    PairMap m_Tracked;
};

// The managed Collision of a record as its receiving side sees it.
ScriptingObjectPtr CollisionToManaged(const CollisionRecord& record);
