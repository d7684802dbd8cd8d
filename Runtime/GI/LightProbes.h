#pragma once

// The scene's baked light probes (an asset the scene's lightmap settings
// refer to): the probes' positions, the hull rays of the probes on the
// convex hull, the cells between and around them (built by the data
// builder from the positions), and per probe its baked SH and the baked
// occlusion of up to four lights; the realtime GI probe sets that cover
// them, and per probe the realtime SH the GI runtime hands over.

#include "Runtime/Camera/LightProbeCells.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Utilities/Hash128.h"
#include "Runtime/Utilities/SphericalHarmonicsL2.h"

class ClassTypeRegistry;

// A realtime GI probe set: the hash of its data and the probes it covers, firstProbe on.
struct LightProbeSetRecord
{
    Hash128 hash;
    int32_t firstProbe = 0;
    int32_t probeCount = 0;

    static const char* GetTypeString() { return "LightProbeSetRecord"; }
    template<typename TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Sorted by hash (the realtime GI runtime's probe-set list).
using LightProbeSetList = dynamic_array<LightProbeSetRecord>;
void SortProbeSetList(LightProbeSetList& list);
// The first probe of the probe set of the hash in a sorted list, or -1.
int32_t FindProbeSetFirstProbe(const LightProbeSetList& list, const Hash128& hash);

class LightProbes : public NamedObject
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    LightProbes(MemLabelId label, ObjectCreationMode mode);

    // Checks the cells against the probes; bad data is logged and dropped.
    void AwakeAfterLoad(AwakeFromLoadMode mode) override;
    FENRA_DECLARE_OBJECT_TRANSFERS;

    int GetProbeCount() const { return int(m_Positions.size()); }
    int GetCellCount() const { return int(m_Cells.size()); }
    LightProbeGeometry GetGeometry() const;

    dynamic_array<Vector3f>& GetPositions() { return m_Positions; }
    dynamic_array<Vector3f>& GetHullRays() { return m_HullRays; }
    dynamic_array<LightProbeCell>& GetCells() { return m_Cells; }
    dynamic_array<SphericalHarmonicsL2>& GetBakedCoefficients() { return m_BakedCoefficients; }
    dynamic_array<LightProbeOcclusion>& GetBakedOcclusion() { return m_BakedOcclusion; }
    const dynamic_array<SphericalHarmonicsL2>& GetBakedCoefficients() const { return m_BakedCoefficients; }
    const dynamic_array<LightProbeOcclusion>& GetBakedOcclusion() const { return m_BakedOcclusion; }

    const dynamic_array<LightProbeSetRecord>& GetProbeSets() const { return m_ProbeSets; }
    dynamic_array<LightProbeSetRecord>& GetProbeSets() { return m_ProbeSets; }
    // The probe sets sorted by hash.
    void CollectProbeSetList(LightProbeSetList& list) const;

    // The realtime GI's per-probe SH, owned by the runtime: taken only when there is one record per probe
    // (null removes it); a change runs the light-probes-changed callbacks. False when not taken.
    bool SetRealtimeCoefficients(const SphericalHarmonicsL2* coefficients, int count);
    const SphericalHarmonicsL2* GetRealtimeCoefficients() const { return m_RealtimeCoefficients; }
    int GetRealtimeCount() const { return m_RealtimeCount; }

    // True when every cell names probes and neighbours that exist and the
    // hull rays match the probes; else the error names the first fault.
    bool Validate(core::string& error) const;

private:
    dynamic_array<Vector3f> m_Positions;
    dynamic_array<Vector3f> m_HullRays;
    dynamic_array<LightProbeCell> m_Cells;
    dynamic_array<SphericalHarmonicsL2> m_BakedCoefficients;
    dynamic_array<LightProbeOcclusion> m_BakedOcclusion;
    dynamic_array<LightProbeSetRecord> m_ProbeSets;
    const SphericalHarmonicsL2* m_RealtimeCoefficients = nullptr;
    int m_RealtimeCount = 0;
};

void RegisterClass_LightProbes(ClassTypeRegistry& registry);
