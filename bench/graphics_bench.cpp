// Drawing a full chart screen: 640 market bars (wick and body) and 20 line series of 640
// connected segments each, on a 640x480 framebuffer. The target is well under 2 ms.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "platform/graphics/canvas.hpp"

namespace {

void BM_ChartScreen(benchmark::State& state) {
    graphics::Canvas canvas;
    canvas.setBackgroundColor(8);
    for (auto _ : state) {
        canvas.clear();
        canvas.setColor(7);
        canvas.rectangle(0, 1, 639, 359);
        canvas.rectangle(0, 359, 639, 479);
        for (int x = 1; x <= 638; ++x) {
            const int mid = 180 + static_cast<int>(60 * std::sin(x * 0.05));
            canvas.setColor(7);
            canvas.line(x, mid - 25, x, mid + 25);
            canvas.setColor(x % 3 == 0 ? 12 : 10);
            canvas.line(x, mid - 10, x, mid + 8);
        }
        for (int series = 0; series < 20; ++series) {
            canvas.setColor(series % 15 + 1);
            // A random walk in the market pane, as indicator values move from bar to bar.
            unsigned seed = 12345u + static_cast<unsigned>(series) * 7919u;
            int y = 40 + series * 15;
            int previous = y;
            for (int x = 0; x < 640; ++x) {
                seed = seed * 1103515245u + 12345u;
                y = std::clamp(y + static_cast<int>((seed >> 16) % 11) - 5, 20, 348);
                canvas.line(x == 0 ? 0 : x - 1, previous, x, y);
                previous = y;
            }
        }
        benchmark::DoNotOptimize(canvas.framebuffer().pixels().data());
    }
}
BENCHMARK(BM_ChartScreen)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
