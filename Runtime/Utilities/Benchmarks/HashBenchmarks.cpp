// Throughput of each hash on 4 KiB and 1 MiB buffers (bytes per second), and
// latency on an 8-byte key (time per call).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>
#include <xxhash.h>

#include "Runtime/Utilities/CRC32.h"
#include "Runtime/Utilities/CityHash.h"
#include "Runtime/Utilities/SpookyHash.h"

namespace
{
// The shared buffer only grows, so it may be longer than the size asked for and callers must pass
// their own length. Growth can move the storage, so a pointer from an earlier call must not be
// kept across a larger request.
const std::vector<uint8_t>& Buffer(size_t size)
{
    static std::vector<uint8_t> bytes;
    if (bytes.size() < size)
    {
        bytes.resize(size);
        // Refilling from index 0 gives the same prefix at any size. The bytes begin 17, 148, 23
        // (279 modulo 256) and repeat after 256 positions.
        for (size_t i = 0; i < size; ++i)
            bytes[i] = static_cast<uint8_t>(i * 131 + 17);
    }
    return bytes;
}

uint64_t HashCity(const void* data, size_t size)
{
    return CityHash64(data, size);
}

uint64_t HashSpooky(const void* data, size_t size)
{
    // The two variables carry the seeds in and the halves of the 128-bit hash out. They are folded
    // with XOR to fit the 64-bit signature that the templates expect.
    uint64_t hash1 = 0, hash2 = 0;
    SpookyHash::Hash128(data, size, &hash1, &hash2);
    return hash1 ^ hash2;
}

uint64_t HashCRC32(const void* data, size_t size)
{
    return CRC32End(CRC32Update(CRC32Begin(), data, size));
}

uint64_t HashXXH32(const void* data, size_t size)
{
    // The fixed seed keeps runs comparable; the 32-bit result is widened to the common return
    // type.
    return XXH32(data, size, 0x8f37154b);
}

template<uint64_t (*Hash)(const void*, size_t)>
void BM_Buffer(benchmark::State& state)
{
    const size_t size = static_cast<size_t>(state.range(0));
    const uint8_t* data = Buffer(size).data();
    for (auto _ : state)
        benchmark::DoNotOptimize(Hash(data, size));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(size));
}

template<uint64_t (*Hash)(const void*, size_t)>
void BM_Key8(benchmark::State& state)
{
    uint64_t key = 0x0123456789abcdefULL;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(Hash(&key, sizeof(key)));
        // Changing the key gives each call a new input, so the compiler can't compute the hash
        // once and reuse it.
        ++key;
    }
}
}

// The arguments, 4096 and 1048576, arrive as state.range(0) and are appended to the reported name.
BENCHMARK_TEMPLATE(BM_Buffer, HashCity)->Arg(4 << 10)->Arg(1 << 20)->Name("CityHash64/buffer");
BENCHMARK_TEMPLATE(BM_Buffer, HashSpooky)->Arg(4 << 10)->Arg(1 << 20)->Name("SpookyHash128/buffer");
BENCHMARK_TEMPLATE(BM_Buffer, HashCRC32)->Arg(4 << 10)->Arg(1 << 20)->Name("CRC32/buffer");
BENCHMARK_TEMPLATE(BM_Buffer, HashXXH32)->Arg(4 << 10)->Arg(1 << 20)->Name("XXH32/buffer");
BENCHMARK_TEMPLATE(BM_Key8, HashCity)->Name("CityHash64/key8");
BENCHMARK_TEMPLATE(BM_Key8, HashSpooky)->Name("SpookyHash128/key8");
BENCHMARK_TEMPLATE(BM_Key8, HashCRC32)->Name("CRC32/key8");
BENCHMARK_TEMPLATE(BM_Key8, HashXXH32)->Name("XXH32/key8");
