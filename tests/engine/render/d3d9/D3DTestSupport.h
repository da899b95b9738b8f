#pragma once
// Helpers for the Direct3D device's tests: a headless device on a scripted
// system with a manual clock, a log of the loss notifications, textures
// filled from plain pixels, and reading the back buffer.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Clock.h"
#include "engine/platform/d3d9/D3D9Script.h"
#include "engine/render/d3d9/DirectXDevice.h"
#include "engine/platform/d3d9/TestSupport.h"
#include "support/GoldenImage.h"

namespace TarnEngine::Testing {

// Records "lost", "reset" and "finished" in the order they are heard.
class EventLog : public RenderEventSubscriber, public IRecreateFinishListener {
public:
    void OnDeviceLost() override { entries.push_back("lost"); }
    bool OnDeviceReset() override {
        entries.push_back("reset");
        return true;
    }
    void OnRecreateFinished() override { entries.push_back("finished"); }

    std::vector<std::string> entries;
};

// Fills its textures with one image, rows top to bottom, ARGB.
class PixelFiller : public Recreater {
public:
    PixelFiller(int width, int height, std::vector<uint32_t> pixels)
        : width(width), height(height), pixels(std::move(pixels)) {}
    bool Recreate(IResourceTexture* texture) override;

    int width;
    int height;
    std::vector<uint32_t> pixels;
    int fills = 0;
};

// The back buffer of a Direct3D device as it is now.
TestSupport::Image ReadBackBuffer(const IGIL& device);

// A device made headless (frames stay in memory) on a scripted system of one
// adapter; sleeping advances the manual clock instead of waiting.
class D3DDeviceTest : public testing::Test {
protected:
    D3DDeviceTest() { script.adapters = {Platform::D3D9::AdapterInfo{}}; }
    ~D3DDeviceTest() override;

    // Initialises the device windowed; the log listens to it.
    bool Initialize(bool widescreen = false);
    TestSupport::Image ReadBackBuffer() const { return Testing::ReadBackBuffer(device); }
    uint64_t Slept() const { return clock.GetSleptMs(); }

    Platform::D3D9::Testing::ScopedScript scripted;
    Platform::D3D9::Script& script = *scripted.script;
    Platform::ManualClock clock;
    EventLog log;
    DirectXDevice device;
};

}  // namespace TarnEngine::Testing
