#pragma once

// The common base of everything that lives in scenes or asset files.

#include "Runtime/Objects/BaseObject.h"

class EditorExtension : public Object
{
public:
    static ClassTypeRecord s_ClassTypeRecord;
    const ClassTypeRecord* GetClassTypeRecord() const override { return &s_ClassTypeRecord; }

    EditorExtension(MemLabelId label, ObjectCreationMode mode) : Object(label, mode) {}
    ~EditorExtension() override;
};
