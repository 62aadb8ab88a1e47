// Cost of one pointer move through the synthesizer and the XTest backend, the path the frame
// loop takes 120 times a second while tracking.
#include "XvfbServer.h"
#include "app/Platform/linux/x11/X11Backends.h"
#include "app/Platform/sim/ManualMainLoop.h"
#include "app/Services/EventSynthesizer.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <string>

namespace hovrin {
namespace {

constexpr int movesPerBatch = 10'000;

// A private Xvfb, so the benchmark never moves the pointer of the session it runs in; the
// display in $DISPLAY only when Xvfb is not installed.
struct Server {
    std::unique_ptr<test::XvfbServer> xvfb;
    std::string displayName;
    std::string error;

    Server() {
        if (test::onPath("Xvfb")) {
            xvfb = test::XvfbServer::start(error);
            if (xvfb) {
                displayName = xvfb->displayName();
            }
        } else if (const char* display = std::getenv("DISPLAY")) {
            displayName = display;
        } else {
            error = "neither Xvfb nor $DISPLAY is available";
        }
    }
};

void BM_XTestMove(benchmark::State& state) {
    Server server;
    if (server.displayName.empty()) {
        state.SkipWithError(("no X server: " + server.error).c_str());
        return;
    }
    ManualMainLoop loop;
    X11Backends backends = X11Backends::open(loop, server.displayName);
    if (!backends) {
        state.SkipWithError(backends.error.c_str());
        return;
    }
    EventSynthesizer synth(*backends.input);

    Vec2 last;
    for (auto _ : state) {
        for (int i = 0; i < movesPerBatch; ++i) {
            // A different pixel every time, across the whole 1600 × 900 screen.
            last = {static_cast<double>((i * 7) % 1600), static_cast<double>((i * 13) % 900)};
            synth.move(last);
        }
        // One round trip per batch, inside the timing: the server has handled every move.
        const auto where = backends.input->pointerLocation();
        if (where != last) {
            state.SkipWithError("the pointer is not where the last move put it");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * movesPerBatch);
    // Wall time per move, shown with its unit (e.g. "8.8us").
    state.counters["per_move"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * movesPerBatch,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_XTestMove)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
} // namespace hovrin

BENCHMARK_MAIN();
