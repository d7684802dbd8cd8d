#pragma once

// FenraEngine.ISerializationCallbackReceiver: classes that implement it get
// OnBeforeSerialize before their fields are written and OnAfterDeserialize
// after they were read.

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"

namespace FenraEngine
{
class ISerializationCallbackReceiver : public orrery::Interface
{
};
}
