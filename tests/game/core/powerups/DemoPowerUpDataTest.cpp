// The demo's data for the power-ups: each equipment record holds a value
// for each of the four levels that the power-up reads, and every sound a
// power-up plays is listed in the demo's sounds with its file beside it.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/core/data/GameDataFiles.h"

namespace {

SGameData ReadDemoGameData() {
    std::ifstream file(QUARNEL_DEMO_BINARY_DIR "/gamedata.bin", std::ios::binary);
    std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    SGameData data;
    EXPECT_TRUE(ReadGameData(data, THolder<KV::IDataInputStream>(new KV::CMemoryInputStream(std::move(bytes)))));
    return data;
}

TEST(DemoPowerUpDataTest, EquipmentOneToTenHoldsFourLevelsOfTheValuesThePowerUpsRead) {
    const SGameData data = ReadDemoGameData();
    for (int32_t id = 1; id <= 10; ++id) {
        SCOPED_TRACE(id);
        const auto found = data.equipment.find(id);
        ASSERT_NE(found, data.equipment.end());
        const std::vector<float>& first = found->second.var1Values;
        ASSERT_EQ(first.size(), 4u);
        // Higher levels never give less, and every level gives something.
        EXPECT_GT(first[0], 0.0f);
        EXPECT_TRUE(std::is_sorted(first.begin(), first.end()));
        EXPECT_TRUE(data.names.powerUpNames.contains(id));
    }
    // The shotgun also reads its radius.
    EXPECT_EQ(data.equipment.at(2).var2Values, (std::vector<float>{1.0f, 1.0f, 2.0f, 2.0f}));
}

TEST(DemoPowerUpDataTest, EverySoundThePowerUpsPlayIsInTheDemo) {
    const std::filesystem::path demo = QUARNEL_SOURCE_DIR "/demo";
    std::ifstream file(demo / "Audio" / "Audio.xml");
    const std::string audio{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    for (const char* name : {"Flare_USE", "Shovel_USE", "Rifle_USE", "Trap_USE", "Power up-Freeze 2",
                             "Power up-Earthquake 2", "Power up-Fertile Soil", "Power up-Vantage Point", "Tea_USE",
                             "Shotgun_USE", "TNT_USE", "Power up-Wind Storm", "KeyExit", "Low on time 2", "Flower"}) {
        SCOPED_TRACE(name);
        const std::string entry = "<Sound name=\"" + std::string(name) + "\" source=\"Audio\\";
        const size_t at = audio.find(entry);
        ASSERT_NE(at, std::string::npos);
        const size_t start = at + entry.size();
        const std::string wav = audio.substr(start, audio.find('"', start) - start);
        EXPECT_TRUE(std::filesystem::exists(demo / "Audio" / wav)) << wav;
    }
}

}  // namespace
