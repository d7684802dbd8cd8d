#pragma once

// The four filter words of every collider shape and the pair filter that the
// scene runs on them. Word0 holds the GameObject's layer in its low byte and
// the contact-report pair flags shifted left by 8; word1 and word3 the low and
// high halves of the Collider's address; word2 (simulation data only) the
// body kind, continuous detection, disabled collisions and the mesh mark.

#include <cstdint>

#include "Platform/PhysicsKit/PhysicsKit.h"

class Collider;

enum ColliderFilterBits : uint32_t
{
    kFilterStaticActor = 0x1,
    kFilterDynamicActor = 0x2,
    kFilterContinuous = 0x4,
    kFilterContinuousDynamic = 0x8,
    kFilterCollisionsDisabled = 0x10,
    kFilterTriangleMesh = 0x20,
    kFilterLayerMask = 0xFF,
};

// Contact-report flags in word0: enter or exit handled, stay handled too.
inline constexpr uint32_t kContactReportEnterExit = 0x21400;
inline constexpr uint32_t kContactReportStay = 0x21C00;

// The contact flags for a supported-message mask.
uint32_t ContactReportFlags(uint32_t supportedMessageMask);
void WriteColliderAddress(physkit::FilterData& data, const Collider* collider);
// The collider the words name, or null when they name none.
Collider* ColliderFromFilterData(const physkit::FilterData& data);
// Both words name colliders and the first ignores the second.
bool CollidersIgnored(const physkit::FilterData& first, const physkit::FilterData& second);

// The scene's filter shader.
uint32_t PhysicsPairFilter(uint32_t attributes0, const physkit::FilterData& filterData0, uint32_t attributes1,
                           const physkit::FilterData& filterData1, uint32_t& pairFlags, const void* constantBlock,
                           uint32_t constantBlockSize);
