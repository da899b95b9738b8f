// A seeded run of the demo's menu effect against golden counts and positions:
// any change to the order of spawning, updating or random draws shows here.
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "ParticleTestSupport.h"

namespace TarnEngine::Effects {
namespace {

// Binary mode keeps the bytes of the file as they are. A file that fails to open gives an empty
// string and no error here, so a wrong name shows only once the text is loaded.
std::string ReadDemoEffect(const char* name) {
    std::ifstream file(std::string(QUARNEL_SOURCE_DIR "/demo/effects/") + name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct Golden {
    int frame;
    int live;
    float firstX, firstY;
    float lastX, lastY;
};

TEST(DemoEffectTest, TheMenuSparkleFollowsItsGoldenRun) {
    // Seeding comes before loading and emitting, so that random draws made in either step already
    // belong to the fixed sequence.
    Testing::SeedRandom();
    const auto system = Testing::LoadEffectText(ReadDemoEffect("menu_sparkle.xml"));
    system->AutoEmit();
    const Golden goldens[] = {
        {30, 17, 42.360f, -73.143f, -147.572f, -1.455f},
        {90, 47, 127.080f, -151.928f, -59.453f, -1.835f},
        {240, 49, -25.168f, -122.072f, 160.931f, -1.902f},
    };
    int frame = 0;
    for (const Golden& golden : goldens) {
        // The frame count carries over between goldens: the second adds 60 steps to the first 30,
        // the third another 150.
        while (frame < golden.frame) {
            system->Update(1.0f / 60.0f);
            ++frame;
        }
        const auto& sparks = system->FindTemplate(u"spark")->GetPhases().front()->particles;
        // An empty list has no front or back to read, so the test must stop here.
        ASSERT_FALSE(sparks.empty());
        EXPECT_EQ(system->GetLiveCount(), golden.live) << frame;
        EXPECT_NEAR(sparks.front()->x, golden.firstX, 0.01f) << frame;
        EXPECT_NEAR(sparks.front()->y, golden.firstY, 0.01f) << frame;
        EXPECT_NEAR(sparks.back()->x, golden.lastX, 0.01f) << frame;
        EXPECT_NEAR(sparks.back()->y, golden.lastY, 0.01f) << frame;
    }
}

}  // namespace
}  // namespace TarnEngine::Effects
