#pragma once

// The UI library's drawn and interactive widgets (image, text, masks, mesh
// effects, selectable controls) as classes of "FenraEngine.UI.dll": their
// definitions join the library's assembly.

#include <span>

#include "Platform/Orrery/Registration.h"

std::span<const orrery::ClassDefinition> ManagedUIWidgetClasses();
