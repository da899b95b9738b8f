#pragma once
// Turns the performance counter into a fixed step of 1/60 s and measures the
// rate at which drawn frames are produced.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/base/Singleton.h"

namespace TarnEngine {

class FrameClock : public Singleton<FrameClock> {
public:
    static constexpr int StepsPerSecond = 60;
    // More steps behind than this and the clock resynchronises instead of catching up.
    static constexpr int MaxBacklogSteps = 600;
    static constexpr size_t RateHistorySize = 30;
    static constexpr double DefaultSlowThreshold = 12.0;
    static constexpr double DefaultSlowAlertSeconds = 20.0;

    FrameClock() = default;

    // Reads the counter frequency and starts stepping from now. The slow
    // threshold and alert time come from the "SlowThresholdFPS" and
    // "SlowAlertSeconds" elements of "engine.xml" in the XML document cache
    // (their text unsigned, automatic base), else the defaults. Always true.
    bool Initialize();
    // Decides whether a step is due; a due step moves the step point on by one step.
    void Tick();
    // Forgets the time since the last step, so a blocking operation is not caught up.
    void Resync();
    // Measures the frame just drawn: rate, rate history and slow time.
    void EndFrame();

    bool IsStepDue() const { return m_stepDue; }
    // Counter ticks of all steps taken since initialisation.
    int64_t GetSteppedTicks() const { return m_steppedTicks; }
    // Stepped ticks in seconds; 0 before initialisation.
    double GetSteppedSeconds() const;
    int64_t GetFrequency() const { return m_frequency; }
    int64_t GetStep() const { return m_step; }
    double GetFramesPerSecond() const { return m_framesPerSecond; }
    // The last measured rates, oldest first.
    const std::vector<double>& GetRateHistory() const { return m_rateHistory; }
    // Seconds for which the rate has stayed below the slow threshold.
    double GetSlowTime() const { return m_slowTime; }

    double GetSlowThreshold() const { return m_slowThreshold; }
    void SetSlowThreshold(double framesPerSecond) { m_slowThreshold = framesPerSecond; }
    double GetSlowAlertTime() const { return m_slowAlertTime; }
    void SetSlowAlertTime(double seconds) { m_slowAlertTime = seconds; }

private:
    void RecordRate(double framesPerSecond);
    void ReadSlowSettings();

    int64_t m_step = 0;
    bool m_stepDue = false;
    int64_t m_stepPoint = 0;
    int64_t m_steppedTicks = 0;
    int64_t m_frequency = 0;
    int64_t m_origin = 0;
    int64_t m_currentSample = 0;
    int64_t m_previousSample = 0;
    double m_framesPerSecond = 0.0;
    std::vector<double> m_rateHistory;
    double m_slowTime = 0.0;
    double m_slowThreshold = DefaultSlowThreshold;
    double m_slowAlertTime = DefaultSlowAlertSeconds;
};

}  // namespace TarnEngine
