#pragma once

// The scene's baked light probes (an asset the scene's lightmap settings
// refer to): the probes' positions, the hull rays of the probes on the
// convex hull, the cells between and around them (built by the data
// builder from the positions), and per probe its baked SH and the baked
// occlusion of up to four lights.

#include "Runtime/Camera/LightProbeCells.h"
#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Objects/NamedObject.h"
#include "Runtime/Utilities/SphericalHarmonicsL2.h"

class ClassTypeRegistry;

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

    // True when every cell names probes and neighbours that exist and the
    // hull rays match the probes; else the error names the first fault.
    bool Validate(core::string& error) const;

private:
    dynamic_array<Vector3f> m_Positions;
    dynamic_array<Vector3f> m_HullRays;
    dynamic_array<LightProbeCell> m_Cells;
    dynamic_array<SphericalHarmonicsL2> m_BakedCoefficients;
    dynamic_array<LightProbeOcclusion> m_BakedOcclusion;
};

void RegisterClass_LightProbes(ClassTypeRegistry& registry);
