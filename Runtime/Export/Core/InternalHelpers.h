#pragma once

// Small classes of namespace FenraEngineInternal.

#include "Platform/Orrery/ClassLibrary/CoreTypes.h"

namespace FenraEngineInternal
{
// The runtime's non-generic stack under the engine's name.
class GenericStack : public orrery::Stack
{
};
}
