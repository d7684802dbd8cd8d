/*
 * A hash table finds the record of a collider pair, and each record holds the pair's solver
 * contacts. Lookups and insertions first put the two colliders in instance id order, then probe
 * from a slot taken from the pair's hash. Erasing leaves a deleted mark so that later probes walk
 * past it, and a rebuild drops those marks once no never-used bucket is left. A rebuild moves the
 * buckets, so bucket pointers and references don't outlive an insertion, while a remembered slot
 * is checked again before use.
 */
#include "Modules/Physics2D/ContactPairs2D.h"

#include "Modules/Physics2D/Public/Collider2D.h"
#include "Runtime/Core/Allocator/Memory.h"

namespace
{
// A power of two, because slots are taken with capacity - 1 as a bit mask; doubling in Insert
// keeps it one.
constexpr uint32_t kFirstCapacity = 64;
}

// Copies field by field: a field added to the record must be added here too, or the copy gets its
// default value.
ContactPairRecord::ContactPairRecord(const ContactPairRecord& other, MemLabelId contactsLabel)
    : state(other.state), touchingCount(other.touchingCount), receiversCheckedAt(other.receiversCheckedAt),
      receiversKnown(other.receiversKnown), handledStates(other.handledStates), keepAlive(other.keepAlive),
      enabled(other.enabled), trigger(other.trigger), contacts(contactsLabel), rigidbodyA(other.rigidbodyA),
      rigidbodyB(other.rigidbodyB), rigidbodyInstanceIDA(other.rigidbodyInstanceIDA),
      rigidbodyInstanceIDB(other.rigidbodyInstanceIDB), colliderA(other.colliderA), colliderB(other.colliderB),
      receiver(other.receiver)
{
}

// Matches the fixtures in the given order only; a caller with A and B swapped gets null.
ContactPointRecord* ContactPairRecord::FindContact(const b2Fixture2D* fixtureA, int32_t childA,
                                                   const b2Fixture2D* fixtureB, int32_t childB)
{
    for (ContactPointRecord& record : contacts)
    {
        if (record.fixtureA == fixtureA && record.fixtureB == fixtureB && record.childA == childA &&
            record.childB == childB)
            return &record;
    }
    return nullptr;
}

ColliderPairTable::~ColliderPairTable()
{
    Clear();
}

// Not symmetric in its arguments, so callers order the pair first. The casts to unsigned let
// negative ids shift and wrap without undefined behaviour.
uint32_t ColliderPairTable::PairHash(int32_t instanceIDA, int32_t instanceIDB)
{
    // The first mixing steps of Jenkins' integer hash with b mixed in after the first.
    const uint32_t a = static_cast<uint32_t>(instanceIDA);
    const uint32_t b = static_cast<uint32_t>(instanceIDB);
    const uint32_t h1 = a + (a << 12) + 0x7ED55D16u;
    const uint32_t h2 = h1 ^ b ^ (h1 >> 19) ^ 0xC761C23Cu;
    const uint32_t h3 = h2 * 33u;
    return (h3 + 0xE9F8CC1Du) ^ ((h3 << 9) + 0xACCF6200u);
}

void ColliderPairTable::Order(Collider2D*& a, Collider2D*& b)
{
    if (b->GetInstanceID() < a->GetInstanceID())
    {
        Collider2D* swap = a;
        a = b;
        b = swap;
    }
}

ColliderPairTable::Bucket* ColliderPairTable::Find(Collider2D* a, Collider2D* b)
{
    if (m_Count == 0)
        return nullptr;
    Order(a, b);
    // Clearing the low two bits keeps a live hash at 0xFFFFFFFC or below, clear of the deleted and
    // empty marks. Home slots are therefore multiples of 4.
    const uint32_t hash = PairHash(a->GetInstanceID(), b->GetInstanceID()) & ~3u;
    uint32_t index = hash & (m_Capacity - 1);
    // The growing step visits 8, 9, 11, 14, 18 and so on, and reaches every slot of a power-of-two
    // table within capacity steps. The bound ends the search when no empty bucket remains.
    for (uint32_t step = 1; step <= m_Capacity; ++step)
    {
        Bucket& bucket = m_Buckets[index];
        if (bucket.hash == kEmptyHash)
            return nullptr;
        if (bucket.hash == hash && bucket.colliderA == a && bucket.colliderB == b)
            return &bucket;
        index = (index + step) & (m_Capacity - 1);
    }
    return nullptr;
}

ColliderPairTable::Bucket* ColliderPairTable::FindFromSlot(Collider2D* a, Collider2D* b, uint32_t& slot)
{
    // A pair has one bucket, so a live bucket holding the two colliders is the pair's.
    if (slot != 0 && slot <= m_Capacity)
    {
        // Slots count from 1, so slot 5 is bucket 4. After a rebuild or an erase the slot may hold
        // another pair or none, which the test below catches.
        Bucket& bucket = m_Buckets[slot - 1];
        if (IsLive(bucket) && ((bucket.colliderA == a && bucket.colliderB == b) || (bucket.colliderA == b && bucket.colliderB == a)))
            return &bucket;
    }
    Bucket* bucket = Find(a, b);
    slot = bucket != nullptr ? SlotOf(*bucket) : 0;
    return bucket;
}

ColliderPairTable::Bucket& ColliderPairTable::Insert(Collider2D* a, Collider2D* b, bool& inserted)
{
    inserted = false;
    if (Bucket* existing = Find(a, b))
        return *existing;
    // Runs only when every bucket has been used at some time. With 64 buckets, 21 live entries (63
    // < 64) rebuild at 64 and just shed deleted marks; 22 (66) grow to 128.
    if (m_NeverUsed == 0)
        Rebuild(m_Capacity == 0 ? kFirstCapacity : (m_Count * 3 < m_Capacity ? m_Capacity : m_Capacity * 2));
    Order(a, b);
    const uint32_t hash = PairHash(a->GetInstanceID(), b->GetInstanceID()) & ~3u;
    uint32_t index = hash & (m_Capacity - 1);
    // Stops at the first deleted or empty bucket. Find has already shown the pair is absent, so
    // reusing a deleted one can't make a duplicate, and the rebuild above ensures the loop ends.
    for (uint32_t step = 1; m_Buckets[index].hash < kDeletedHash; ++step)
        index = (index + step) & (m_Capacity - 1);
    Bucket& bucket = m_Buckets[index];
    // A reused deleted bucket was already counted as used.
    if (bucket.hash == kEmptyHash)
        --m_NeverUsed;
    bucket = Bucket{hash, a, b, nullptr};
    ++m_Count;
    inserted = true;
    return bucket;
}

void ColliderPairTable::Erase(Bucket& bucket)
{
    if (!IsLive(bucket))
        return;
    if (bucket.record != nullptr)
        FENRA_DELETE(bucket.record, kMemPhysics2D);
    bucket.record = nullptr;
    // Not the empty mark: that would end Find's probe early and hide pairs placed further along.
    // No bucket moves, so erasing while iterating is fine.
    bucket.hash = kDeletedHash;
    --m_Count;
}

void ColliderPairTable::Clear()
{
    for (Bucket& bucket : *this)
        Erase(bucket);
    if (m_Buckets != nullptr)
        FENRA_FREE(kMemPhysics2D, m_Buckets);
    m_Buckets = nullptr;
    m_Capacity = 0;
    m_Count = 0;
    m_NeverUsed = 0;
}

void ColliderPairTable::Rebuild(uint32_t capacity)
{
    Bucket* old = m_Buckets;
    const uint32_t oldCapacity = m_Capacity;
    m_Buckets = static_cast<Bucket*>(FENRA_MALLOC_ALIGNED(kMemPhysics2D, capacity * sizeof(Bucket), alignof(Bucket)));
    // Only the hash is set; the other fields stay uninitialised until the bucket is filled, so
    // check IsLive before reading them.
    for (uint32_t i = 0; i < capacity; ++i)
        m_Buckets[i].hash = kEmptyHash;
    m_Capacity = capacity;
    m_NeverUsed = capacity;
    for (uint32_t i = 0; i < oldCapacity; ++i)
    {
        if (!IsLive(old[i]))
            continue;
        // The stored hash is reused, so no collider is read here.
        uint32_t index = old[i].hash & (capacity - 1);
        for (uint32_t step = 1; m_Buckets[index].hash != kEmptyHash; ++step)
            index = (index + step) & (capacity - 1);
        // The record pointer moves with the bucket, so the old array is freed without deleting
        // records.
        m_Buckets[index] = old[i];
        --m_NeverUsed;
    }
    if (old != nullptr)
        FENRA_FREE(kMemPhysics2D, old);
}
