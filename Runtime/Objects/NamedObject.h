#pragma once

// The base of assets that carry their own name (meshes, textures, materials,
// clips, fonts, sprites, ...).

#include "Runtime/Objects/EditorExtension.h"
#include "Runtime/Utilities/ConstantString.h"

class NamedObject : public EditorExtension
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    NamedObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode) {}
    ~NamedObject() override;

    const char* GetName() const override { return m_Name.c_str(); }
    // Allocates only when the text differs from the current name.
    void SetName(const char* name) override;

    void TransferStreamWrite(StreamWriteTransfer& transfer) override;
    void TransferStreamRead(StreamReadTransfer& transfer) override;
    void TransferTypeTree(TypeTreeBuildTransfer& transfer) override;
    void TransferConvertingRead(ConvertingReadTransfer& transfer) override;

private:
    ConstantString m_Name;
};
