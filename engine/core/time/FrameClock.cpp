/*
 * Splits performance counter time into fixed steps and, independently, measures the rate of drawn
 * frames. Until Initialize has set the frequency and step, Tick finds no step due and EndFrame
 * returns at once. Tick takes at most one step per call, so a caller catches up by calling it
 * again while a step is due. EndFrame works from its own pair of samples and leaves the stepping
 * state alone.
 */
#include "engine/core/time/FrameClock.h"

#include <algorithm>

#include "engine/core/config/XmlDocumentCache.h"
#include "engine/platform/Clock.h"

namespace TarnEngine {

namespace {

constexpr double ShortestFrameSeconds = 0.001;
constexpr double LongestFrameSeconds = 1.0;

}  // namespace

bool FrameClock::Initialize() {
    const int64_t now = Platform::QueryPerformanceCounter();
    m_frequency = Platform::QueryPerformanceFrequency();
    // Integer division drops the remainder: a frequency of 1,000,000,000 gives a step of
    // 16,666,666 ticks.
    m_step = m_frequency / StepsPerSecond;
    m_stepDue = false;
    m_stepPoint = now;
    m_steppedTicks = 0;
    m_origin = now;
    m_currentSample = 0;
    m_previousSample = 0;
    m_framesPerSecond = 0.0;
    m_rateHistory.clear();
    m_slowTime = 0.0;
    ReadSlowSettings();
    return true;
}

void FrameClock::ReadSlowSettings() {
    const struct {
        const char16_t* element;
        double FrameClock::*setting;
        double defaultValue;
    } settings[] = {
        {u"SlowThresholdFPS", &FrameClock::m_slowThreshold, DefaultSlowThreshold},
        {u"SlowAlertSeconds", &FrameClock::m_slowAlertTime, DefaultSlowAlertSeconds},
    };
    XmlDocumentCache* cache = XmlDocumentCache::GetInstance();
    const XmlNode* engine = cache ? cache->GetDocument(u"engine.xml") : nullptr;
    for (const auto& entry : settings) {
        const XmlNode* element = engine ? engine->FindNode(entry.element) : nullptr;
        this->*entry.setting = element ? WStringToUInt(element->GetValue()) : entry.defaultValue;
    }
}

void FrameClock::Tick() {
    const int64_t now = Platform::QueryPerformanceCounter();
    const int64_t elapsed = now - m_stepPoint;
    m_stepDue = false;
    // Past 600 steps, about 10 s, the whole backlog is discarded: no step is due and the stepped
    // ticks stand still, so stepped time falls behind the counter.
    if (elapsed > MaxBacklogSteps * m_step) {
        m_stepPoint = now;
    } else if (elapsed > m_step) {
        // Moving by one step instead of to now keeps the rest: with 2.5 steps elapsed, 1.5 remain
        // and the next call is due again.
        m_stepPoint += m_step;
        m_steppedTicks += m_step;
        m_stepDue = true;
    }
}

void FrameClock::Resync() { m_stepPoint = Platform::QueryPerformanceCounter(); }

double FrameClock::GetSteppedSeconds() const {
    return m_frequency > 0 ? double(m_steppedTicks) / double(m_frequency) : 0.0;
}

void FrameClock::EndFrame() {
    if (m_frequency <= 0) return;
    m_currentSample = Platform::QueryPerformanceCounter() - m_origin;
    const double frequency = double(m_frequency);
    double frameTime = double(m_currentSample) / frequency - double(m_previousSample) / frequency;
    // The lower bound keeps the division finite when both samples are equal; together the bounds
    // hold the rate between 1 and 1000.
    frameTime = std::clamp(frameTime, ShortestFrameSeconds, LongestFrameSeconds);
    m_framesPerSecond = 1.0 / frameTime;
    m_previousSample = m_currentSample;
    RecordRate(m_framesPerSecond);
    m_slowTime = m_slowThreshold > m_framesPerSecond ? m_slowTime + frameTime : 0.0;
}

void FrameClock::RecordRate(double framesPerSecond) {
    if (m_rateHistory.size() >= RateHistorySize) {
        // Keeps the newest 29 entries, so the push below brings the history back to 30.
        m_rateHistory.erase(m_rateHistory.begin(),
                            m_rateHistory.end() - (RateHistorySize - 1));
    }
    m_rateHistory.push_back(framesPerSecond);
}

}  // namespace TarnEngine
