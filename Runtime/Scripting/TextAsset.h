#pragma once

// A named asset holding one block of text or raw bytes, any content including
// zero bytes. Managed code reads it as a string (up to the first zero byte)
// or as all of its bytes. The script asset derives from it.

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Objects/NamedObject.h"

class ClassTypeRegistry;

class TextAsset : public NamedObject
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    TextAsset(MemLabelId label, ObjectCreationMode mode);
    ~TextAsset() override;

    void AwakeAfterLoad(AwakeFromLoadMode) override {}
    // The name, then the text as a length-prefixed byte string padded to a multiple of 4.
    FENRA_DECLARE_OBJECT_TRANSFERS;

    void SetText(const core::string& text) { m_Script = text; }
    const core::string& GetText() const { return m_Script; }

protected:
    core::string m_Script{kMemString};
};

void RegisterClass_TextAsset(ClassTypeRegistry& registry);
