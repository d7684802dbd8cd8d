#pragma once

// The machine's IPv4 interface addresses, from the system's interface list.

#include "Runtime/Core/Containers/DynamicArray.h"
#include "Runtime/Core/Containers/String.h"

// Up to maxCount addresses of interfaces that are up, as dotted texts,
// "127.0.0.1" left out; false (printed) when the list cannot be read.
bool ListInterfaceAddresses(dynamic_array<core::string>& addresses, size_t maxCount);

// A replacement of the system's list (tests); null restores it.
using InterfaceAddressLister = bool (*)(dynamic_array<core::string>& addresses, size_t maxCount);
void SetInterfaceAddressLister(InterfaceAddressLister lister);
