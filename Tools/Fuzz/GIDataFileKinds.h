#pragma once

// The GI data file kinds of the GIDataFile target, by the index its input's
// first byte gives (modulo the count); the seed writer names its seeds so.

#include <cstddef>
#include <iterator>

inline constexpr const char* kGIDataFileExtensions[] = {"iws.neo", "rsc.neo", "rpc.neo", "vis",
                                                        "caw",     "rgb",     "ecm",     "pos"};
inline constexpr size_t kGIDataFileKindCount = std::size(kGIDataFileExtensions);
