#pragma once
// Frame-time benchmarks that compare two scenes: frames begun, drawn and
// ended as the engine's are; each measurement runs for at least a second and
// is repeated, and the fastest repetition counts, as the one least disturbed
// by other work on the machine. Scenes compared with each other may take
// turns, so that a disturbance falls on all of them alike.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace FrameTimes {

constexpr double kMinSeconds = 1.0;
constexpr int kRepetitions = 5;
constexpr int kWarmUpFrames = 10;

// The warm-up, then one frame for each iteration of the measurement.
template <class Draw>
void TimeFrames(benchmark::State& state, TarnEngine::Renderer& renderer, const Draw& draw) {
    auto frame = [&] {
        if (!renderer.BeginFrame()) return false;
        draw();
        renderer.EndFrame();
        return true;
    };
    for (int i = 0; i < kWarmUpFrames; ++i) frame();
    for (auto _ : state) {
        if (!frame()) {
            state.SkipWithError("a frame cannot begin");
            break;
        }
    }
}

// Milliseconds of real time, repeated, reporting only the aggregates with the fastest repetition as "min".
inline void Configure(benchmark::internal::Benchmark* frames) {
    frames->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MinTime(kMinSeconds)
        ->Repetitions(kRepetitions)
        ->ComputeStatistics("min", [](const std::vector<double>& times) {
            return *std::min_element(times.begin(), times.end());
        })
        ->ReportAggregatesOnly(true);
}

// One measurement of the benchmark, in milliseconds of real time: it is registered again for each turn.
inline void ConfigureTurn(benchmark::internal::Benchmark* frames) {
    frames->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(kMinSeconds);
}

// Registers the benchmarks in turns, `registerOne(i)` registering the i-th of `count`: each once, then each
// again, kRepetitions times.
template <class Register>
void RegisterInTurns(size_t count, const Register& registerOne) {
    for (int turn = 0; turn < kRepetitions; ++turn) {
        for (size_t i = 0; i < count; ++i) ConfigureTurn(registerOne(i));
    }
}

// Keeps each benchmark's fastest repetition's (or turn's) time per frame for the ratios.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            bool repetitions = run.run_type == Run::RT_Aggregate && run.aggregate_name == "min";
            bool turn = run.run_type == Run::RT_Iteration && run.repetitions <= 1;
            if (run.error_occurred || !(repetitions || turn)) continue;
            auto [entry, fresh] = m_frameTimes.emplace(run.run_name.function_name, run.GetAdjustedRealTime());
            if (!fresh) entry->second = std::min(entry->second, run.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The first benchmark's time over the second's; 0 when either is missing.
    double Ratio(const std::string& first, const std::string& second) const {
        const auto a = m_frameTimes.find(first), b = m_frameTimes.find(second);
        if (a == m_frameTimes.end() || b == m_frameTimes.end() || b->second <= 0.0) return 0.0;
        return a->second / b->second;
    }

private:
    std::map<std::string, double> m_frameTimes;
};

}  // namespace FrameTimes
