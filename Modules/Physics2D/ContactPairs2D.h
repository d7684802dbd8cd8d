#pragma once

// The records of touching collider pairs that the contact listener keeps and
// the manager turns into collision and trigger messages after each step, and
// the open-addressing table they live in (also the set of ignored pairs).
// Every pair is stored with collider A = the lower instance id. Main thread only.

#include <cstdint>

#include "Modules/Physics2D/Solver/SolverMath.h"
#include "Runtime/Core/Containers/DynamicArray.h"

class Collider2D;
class Rigidbody2D;
class b2Fixture2D;

enum ContactPairState : int32_t
{
    kPairNone = 0,
    kPairEnter = 1,
    kPairExit = 2,
    kPairEnterExit = 3,
    kPairStay = 4,
};

// One touching solver contact (a fixture child pair) of a collider pair.
struct ContactPointRecord
{
    // Ended while the pair still had to report its Enter; dropped at the next processing.
    bool removed = false;
    bool enabled = false;
    b2Fixture2D* fixtureA = nullptr;
    b2Fixture2D* fixtureB = nullptr;
    int32_t childA = 0;
    int32_t childB = 0;
    int32_t pointCount = 0;
    // Points from collider B towards collider A.
    b2Vector2D normal;
    b2Vector2D points[2];
    // Velocity of B's body minus A's body at each point.
    b2Vector2D relativeVelocities[2];
    float separations[2] = {};
    float normalImpulses[2] = {};
    float tangentImpulses[2] = {};
};

struct ContactPairRecord
{
    explicit ContactPairRecord(MemLabelId contactsLabel = kMemPhysics2D) : contacts(contactsLabel) {}
    // A copy of everything but the contacts, which start empty under the label (the queued entries).
    ContactPairRecord(const ContactPairRecord& other, MemLabelId contactsLabel);
    ContactPairRecord(const ContactPairRecord& other) = default;

    // What every processing walk reads comes first, with the contacts' count: the pair table's
    // records start on a cache line (kRecordAlignment), so a pair that needs nothing else costs one.
    int32_t state = kPairNone;
    int32_t touchingCount = 0;
    // Which states' messages reach a handler on the pair's receivers (bit 1 << state), as of
    // the component list change count; forgotten when the pair's bodies or kind change.
    uint32_t receiversCheckedAt = 0;
    bool receiversKnown = false;
    uint8_t handledStates = 0;
    // Set while a collider's shapes are rebuilt: exits wait for the next processing.
    bool keepAlive = false;
    bool enabled = false;
    bool trigger = false;
    dynamic_array<ContactPointRecord> contacts;
    // The colliders' rigid bodies as of the last contact begin; a destroyed body is cleared
    // here (its id stays), so the pointers are alive or null.
    Rigidbody2D* rigidbodyA = nullptr;
    Rigidbody2D* rigidbodyB = nullptr;
    int32_t rigidbodyInstanceIDA = 0;
    int32_t rigidbodyInstanceIDB = 0;
    Collider2D* colliderA = nullptr;
    Collider2D* colliderB = nullptr;
    // While collision messages go out: the collider whose side the message is seen from.
    Collider2D* receiver = nullptr;

    static constexpr size_t kRecordAlignment = 64;

    // The record of the solver contact between the two fixture children, or null.
    ContactPointRecord* FindContact(const b2Fixture2D* fixtureA, int32_t childA, const b2Fixture2D* fixtureB,
                                    int32_t childB);
};

// The fields of the script Collision2D object after its managed header; the
// contacts array is filled by the script side on first use.
struct Collision2DFields
{
    int32_t collider;
    int32_t otherCollider;
    int32_t rigidbody;
    int32_t otherRigidbody;
    void* contacts;
    b2Vector2D relativeVelocity;
    int32_t enabled;
};

// One element of a collision's contact array, oriented from the first collider towards the second.
struct ContactPoint2D
{
    b2Vector2D point;
    b2Vector2D normal;
    b2Vector2D relativeVelocity;
    float separation;
    float normalImpulse;
    float tangentImpulse;
    int32_t collider;
    int32_t otherCollider;
    int32_t rigidbody;
    int32_t otherRigidbody;
    int32_t enabled;
};

// Open-addressing table keyed by an ordered collider pair. The first
// insertion makes 64 buckets; an insertion that finds no never-used bucket
// rebuilds at the same size when fewer than a third hold entries, else at
// twice the size. Probing steps one bucket further each time.
class ColliderPairTable
{
public:
    struct Bucket
    {
        uint32_t hash;
        Collider2D* colliderA;
        Collider2D* colliderB;
        // Owned by the contact-pair table; null in the ignored-pair set.
        ContactPairRecord* record;
    };

    static constexpr uint32_t kEmptyHash = 0xFFFFFFFFu;
    static constexpr uint32_t kDeletedHash = 0xFFFFFFFEu;

    ColliderPairTable() = default;
    ~ColliderPairTable();
    ColliderPairTable(const ColliderPairTable&) = delete;
    ColliderPairTable& operator=(const ColliderPairTable&) = delete;

    static uint32_t PairHash(int32_t instanceIDA, int32_t instanceIDB);
    // The two colliders as the table stores them: lower instance id first.
    static void Order(Collider2D*& a, Collider2D*& b);

    // The bucket of the pair (in either order), or null.
    Bucket* Find(Collider2D* a, Collider2D* b);
    // The bucket of the pair when it lies at the remembered slot (from SlotOf), else Find's
    // answer with the slot updated to it. A hit reads neither collider.
    Bucket* FindFromSlot(Collider2D* a, Collider2D* b, uint32_t& slot);
    // A remembered place of the bucket; 0 is none.
    uint32_t SlotOf(const Bucket& bucket) const { return static_cast<uint32_t>(&bucket - m_Buckets) + 1; }
    // The pair's bucket, made with a null record when absent.
    Bucket& Insert(Collider2D* a, Collider2D* b, bool& inserted);
    // Frees the bucket's record and marks the bucket deleted.
    void Erase(Bucket& bucket);
    // Frees every record and the buckets.
    void Clear();

    size_t size() const { return m_Count; }
    uint32_t capacity() const { return m_Capacity; }
    Bucket* begin() { return m_Buckets; }
    Bucket* end() { return m_Buckets + m_Capacity; }
    static bool IsLive(const Bucket& bucket) { return bucket.hash < kDeletedHash; }

private:
    void Rebuild(uint32_t capacity);

    Bucket* m_Buckets = nullptr;
    uint32_t m_Capacity = 0;
    uint32_t m_Count = 0;
    uint32_t m_NeverUsed = 0;
};
