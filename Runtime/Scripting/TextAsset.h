#pragma once

// A named asset holding one block of text or raw bytes (any content, zero
// bytes included). Also the base of the script asset, which does not store
// the text.

#include "Runtime/Core/Containers/String.h"
#include "Runtime/Objects/NamedObject.h"

class TextAsset : public NamedObject
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    TextAsset(MemLabelId label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    const core::string& GetText() const { return m_Script; }
    void SetText(const core::string& text) { m_Script.assign(text.data(), text.size()); }

protected:
    core::string m_Script{kMemString};
};
