// ARC4 over memory: one cipher over a long buffer, and the 16 KiB pieces
// that `openssl speed` uses.
#include <benchmark/benchmark.h>

#include <vector>

#include "cipher/arc4.h"

namespace {

const unsigned char kKey[16] = {0x0f, 0x1e, 0x2d, 0x3c, 0x4b, 0x5a, 0x69, 0x78,
                                0x87, 0x96, 0xa5, 0xb4, 0xc3, 0xd2, 0xe1, 0xf0};

void Arc4LongBuffer(benchmark::State& state) {
    std::vector<unsigned char> buffer(static_cast<std::size_t>(state.range(0)), 0x5a);
    rsademo::cipher::Arc4 cipher(kKey, sizeof kKey);
    for (auto _ : state) {
        cipher.apply(buffer.data(), buffer.size());
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(Arc4LongBuffer)->Arg(16 << 10)->Arg(16 << 20)->MinTime(2.0);

void Arc4WholeCall(benchmark::State& state) {
    std::vector<unsigned char> buffer(static_cast<std::size_t>(state.range(0)), 0x5a);
    for (auto _ : state) {
        rsademo::cipher::arc4CryptForTesting(buffer.data(), buffer.size(), kKey, sizeof kKey);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}
BENCHMARK(Arc4WholeCall)->Arg(16 << 20)->MinTime(2.0);

}  // namespace
