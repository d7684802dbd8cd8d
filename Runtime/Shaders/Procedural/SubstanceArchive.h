#pragma once

// The package of a procedural material's graphs as the data builder stores
// it: the graph document (the procedural kit's JSON) under the package's
// name. Materials share its runtime data, counted, with the worker's copies.

#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"
#include "Runtime/Objects/NamedObject.h"

struct LinkedSubstanceBinary;

// What materials and the worker read of a package: the assembly, immutable
// once made, and the packing state that only the procedural worker touches.
struct SubstancePackageData
{
    dynamic_array<uint8_t> assembly{kMemSubstance};
    // Worker only: the binaries linked for a material alone, by prototype name.
    mutable std::map<core::string, std::shared_ptr<const LinkedSubstanceBinary>> linkedBinaries;
    // Worker only: the assembly is in the current linker handle, and for which prototypes.
    mutable bool pushed = false;
    mutable std::set<core::string> pushedPrototypes;
};

class SubstanceArchive : public NamedObject
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    SubstanceArchive(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}
    ~SubstanceArchive() override;

    FENRA_DECLARE_OBJECT_TRANSFERS;

    void AwakeAfterLoad(AwakeFromLoadMode mode) override;

    dynamic_array<uint8_t>& GetPackageBytes() { return m_PackageData; }
    // Built from the stored bytes at awake; shared by the materials of the package.
    std::shared_ptr<const SubstancePackageData> GetRuntimeData() const { return m_RuntimeData; }

private:
    dynamic_array<uint8_t> m_PackageData{kMemSubstance};
    std::shared_ptr<const SubstancePackageData> m_RuntimeData;
};

class ClassTypeRegistry;
void RegisterClass_SubstanceArchive(ClassTypeRegistry& registry);
