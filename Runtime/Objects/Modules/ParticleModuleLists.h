#pragma once

// The output lists of the particle collision and force modules that physics
// queries fill: collision records for the collision module, and forces that
// the particle module later hands to the physics module to apply.

#include <cstdint>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Math/Vector3.h"

class Object;

struct ParticleCollisionRecord
{
    int32_t particleIndex;
    Vector3f startPosition;
    Vector3f direction;
    Vector3f normal;
    Vector3f contactPosition;
    int32_t colliderInstanceID;
    // The collider's rigid body, or the collider itself when it has none.
    int32_t rigidbodyInstanceID;
};

struct ParticleForceRecord
{
    Vector3f force;
    Vector3f applicationPoint;
    // The physics module's rigid body component.
    Object* rigidbody;
};

// A list whose Append hands out a zeroed record at its end.
template<typename Record>
class ParticleModuleList
{
public:
    explicit ParticleModuleList(MemLabelId label) : m_Records(label) {}

    Record& Append()
    {
        m_Records.push_back(Record{});
        return m_Records.back();
    }
    size_t size() const { return m_Records.size(); }
    const Record& operator[](size_t index) const { return m_Records[index]; }
    const Record* begin() const { return m_Records.begin(); }
    const Record* end() const { return m_Records.end(); }
    void clear() { m_Records.clear(); }

private:
    dynamic_array<Record> m_Records;
};

using ParticleCollisionList = ParticleModuleList<ParticleCollisionRecord>;
using ParticleForceList = ParticleModuleList<ParticleForceRecord>;
