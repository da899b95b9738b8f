// A generated 8 x 8 level drawn through the software device: every chip
// kind, each special look, holes, the cage ring around the boss and the boss
// with its "BossRed" child, compared with our golden image of it. The art is
// plain shapes painted here into TGA files, one per piece.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/fs/FileSystem.h"
#include "engine/core/fs/FsTestSupport.h"
#include "engine/platform/CRandom.h"
#include "engine/render/Renderer.h"
#include "engine/render/d3d9/D3DTestSupport.h"
#include "engine/render/d3d9/DirectXDevice.h"
#include "engine/scene/SceneTestSupport.h"
#include "game/core/board/BoardTestSupport.h"
#include "support/GoldenImage.h"

namespace BoardTest {
namespace {

using TarnEngine::Testing::Bytes;

constexpr int kLayoutWidth = 1024;
constexpr int kLayoutHeight = 768;

// ARGB pixels painted with plain shapes, written as a 32-bit top-down TGA.
class Picture {
public:
    Picture(int width, int height, uint32_t fill = 0) : m_width(width), m_height(height), m_pixels(width * height, fill) {}

    Picture& Rect(int left, int top, int right, int bottom, uint32_t argb) {
        for (int y = std::max(top, 0); y < std::min(bottom, m_height); ++y) {
            for (int x = std::max(left, 0); x < std::min(right, m_width); ++x) m_pixels[y * m_width + x] = argb;
        }
        return *this;
    }
    // Pixels whose centre lies between the two radii around the picture's centre.
    Picture& Ring(float inner, float outer, uint32_t argb) {
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                const float distance = std::hypot(x + 0.5f - m_width / 2.0f, y + 0.5f - m_height / 2.0f);
                if (distance >= inner && distance < outer) m_pixels[y * m_width + x] = argb;
            }
        }
        return *this;
    }
    Picture& Disc(float radius, uint32_t argb) { return Ring(0.0f, radius, argb); }
    // A diamond of the half-diagonal around the centre.
    Picture& Diamond(float half, uint32_t argb) {
        for (int y = 0; y < m_height; ++y) {
            for (int x = 0; x < m_width; ++x) {
                if (std::fabs(x + 0.5f - m_width / 2.0f) + std::fabs(y + 0.5f - m_height / 2.0f) < half) {
                    m_pixels[y * m_width + x] = argb;
                }
            }
        }
        return *this;
    }

    Bytes Tga() const {
        Bytes bytes(18, 0);
        bytes[2] = 2;  // uncompressed true colour
        bytes[12] = static_cast<uint8_t>(m_width);
        bytes[13] = static_cast<uint8_t>(m_width >> 8);
        bytes[14] = static_cast<uint8_t>(m_height);
        bytes[15] = static_cast<uint8_t>(m_height >> 8);
        bytes[16] = 32;
        bytes[17] = 0x28;  // top row first, 8 alpha bits
        for (uint32_t argb : m_pixels) {
            for (int shift : {0, 8, 16, 24}) bytes.push_back(static_cast<uint8_t>(argb >> shift));
        }
        return bytes;
    }
    int Width() const { return m_width; }
    int Height() const { return m_height; }

private:
    int m_width;
    int m_height;
    std::vector<uint32_t> m_pixels;
};

// The hues of the five plain chip kinds.
constexpr std::pair<int, uint32_t> kChipHues[] = {
    {2, 0xFFE04040}, {3, 0xFF40B040}, {6, 0xFF4060E0}, {9, 0xFFE0D040}, {13, 0xFFB050D0},
};

// A track showing the definition with its point (regx, regy) on the movie's origin.
std::string LibraryTrack(const std::string& instance, const std::string& definition, int depth, int regx, int regy) {
    return "<Instance type=\"library\" instancename=\"" + instance + "\" definition=\"" + definition +
           "\" depth=\"" + std::to_string(depth) + "\" create=\"0\" death=\"1\" regx=\"" + std::to_string(regx) +
           "\" regy=\"" + std::to_string(regy) + "\"><Frame transform=\"1 0 0 1 0 0\" alpha=\"100\"/></Instance>";
}

// A movie showing the image centred on its origin, with further tracks.
std::string CentredMovie(const std::string& name, const std::string& image, const Picture& picture,
                         const std::string& more = "") {
    return TarnEngine::Testing::MovieXml(
        name, 1, 30, LibraryTrack("picture", image, 1, picture.Width() / 2, picture.Height() / 2) + more);
}

class BoardSceneTest : public testing::Test {
protected:
    BoardSceneTest() {
        scripted.script->adapters = {TarnEngine::Platform::D3D9::AdapterInfo{}};
        files.AddSource(new TarnEngine::FSLooseFiles(scratch.EnginePath(), u"System"));
        auto device = std::make_unique<TarnEngine::DirectXDevice>();
        EXPECT_TRUE(device->Initialize(nullptr, false, false, true));
        EXPECT_TRUE(renderer.Initialize(std::move(device), nullptr));
        world = std::make_unique<BoardWorld>();
        world->Import(Art());
    }
    ~BoardSceneTest() override {
        if (board) board->Clear();
        board = {};
        // The pictures go before the renderer that made them.
        world.reset();
    }

    // Paints the picture into a file and defines an image of it; the image's name.
    std::string Image(const std::string& name, const Picture& picture) {
        scratch.Write(name + ".tga", picture.Tga());
        m_images += "<Definition type=\"image\" name=\"img_" + name + "\" src=\"" + name + ".tga\"/>";
        return "img_" + name;
    }

    std::string Piece(const std::string& name, const Picture& picture, const std::string& more = "") {
        return CentredMovie(name, Image(name, picture), picture, more);
    }

    std::string Art() {
        std::string movies;
        movies += Piece("tile_ground", Picture(64, 64, 0xFF806040).Rect(2, 2, 62, 62, 0xFFC8A878));
        Picture cage(64, 64, 0xFF303038);
        for (int x = 6; x < 64; x += 12) cage.Rect(x, 0, x + 4, 64, 0xFF9090A0);
        movies += Piece("tile_cage", cage.Rect(0, 28, 64, 36, 0xFF9090A0));
        for (const auto& [kind, hue] : kChipHues) {
            movies += Piece("chip_" + std::to_string(kind), Picture(56, 56).Disc(26.0f, 0xFF202020).Disc(24.0f, hue));
        }
        movies += Piece("chip_12", Picture(56, 56).Disc(24.0f, 0xFFF0C020).Ring(14.0f, 18.0f, 0xFFA07010));
        movies += Piece("chip_8", Picture(56, 56).Diamond(26.0f, 0xFF8040A0));
        movies += Piece("chip_23", Picture(56, 56).Rect(6, 6, 50, 50, 0xFF909090).Rect(14, 14, 42, 42, 0xFF606060));
        Picture wild(56, 56);
        wild.Disc(24.0f, 0xFFFFFFFF).Rect(0, 0, 28, 28, 0).Disc(10.0f, 0xFF40C0C0);
        movies += Piece("chip_1", wild);
        movies += Piece("chip_4", Picture(56, 56).Disc(24.0f, 0xFF101010).Disc(8.0f, 0xFFFFFFFF));
        movies += Piece("explosive", Picture(56, 56).Ring(18.0f, 22.0f, 0xFFFF8000));
        movies += Piece("crossfire", Picture(56, 56).Rect(24, 4, 32, 52, 0xFFFFFFFF).Rect(4, 24, 52, 32, 0xFFFFFFFF));
        movies += Piece("chip_light_up_down", Picture(56, 56).Rect(24, 0, 32, 56, 0xC0FFFFA0));
        movies += Piece("chip_light_right_left", Picture(56, 56).Rect(0, 24, 56, 32, 0xC0FFFFA0));
        movies += Piece("chip_match_all", Picture(56, 56).Ring(10.0f, 13.0f, 0xFFFF40FF));
        const std::string text =
            "<Instance type=\"text\" instancename=\"text\" depth=\"2\" create=\"0\" death=\"1\" regx=\"0\" regy=\"0\" "
            "text=\"\" face=\"Arial\" size=\"12\" color=\"0xFFFFFF\" align=\"left\" width=\"40\" height=\"20\">"
            "<Frame transform=\"1 0 0 1 0 0\"/></Instance>";
        movies += Piece("multiplayer_piece", Picture(20, 20, 0xFF2060FF), text);
        movies += Piece("multiplayer_wild", Picture(20, 20, 0xFF20C060), text);
        // The boss stands on the top-left cell of its 2 x 2 square and covers the whole square;
        // its red eye sits in the square's middle.
        Picture boss(128, 128, 0xFF402020);
        boss.Rect(8, 8, 120, 120, 0xFF805050);
        movies += TarnEngine::Testing::MovieXml(
            "boss", 1, 30,
            LibraryTrack("picture", Image("boss", boss), 1, 32, 32) +
                LibraryTrack("BossRed", Image("boss_red", Picture(48, 48).Disc(22.0f, 0xFFD02020)), 2, -8, -8));
        return m_images + movies;
    }

    // The board's frame through the software device, the layout's size.
    TestSupport::Image Draw() {
        EXPECT_TRUE(renderer.BeginFrame());
        world->ui.Render();
        renderer.EndFrame();
        TestSupport::Image frame = TarnEngine::Testing::ReadBackBuffer(*renderer.GetDevice());
        EXPECT_GE(frame.width, uint32_t(kLayoutWidth));
        EXPECT_GE(frame.height, uint32_t(kLayoutHeight));
        return frame.Crop(0, 0, kLayoutWidth, kLayoutHeight);
    }

    TarnEngine::Testing::ScratchFolder scratch;
    TarnEngine::FileSystemManager files;
    TarnEngine::Platform::D3D9::Testing::ScopedScript scripted;
    TarnEngine::Renderer renderer;
    std::unique_ptr<BoardWorld> world;
    SLevelRecord level;
    THolder<CMatchBoard> board;

private:
    std::string m_images;
};

TEST_F(BoardSceneTest, AGeneratedLevelDrawsAsItsGoldenImage) {
    TarnEngine::Platform::CrtSrand(1);
    level = MakeLevel(8, 8);
    // Every chip kind along the top row, holes in two corners.
    const int32_t topRow[] = {2, 3, 6, 9, 13, 12, 8, 23};
    for (int32_t column = 0; column < 8; ++column) CellOf(level, column, 0).objectCode = topRow[column];
    CellOf(level, 0, 7).tileCode = kTileNone;
    CellOf(level, 7, 7).tileCode = kTileNone;
    // The cage ring around the 2 x 2 boss at columns 3-4, rows 4-5.
    for (int32_t column = 2; column <= 5; ++column) {
        for (int32_t row = 3; row <= 6; ++row) {
            const bool inside = column >= 3 && column <= 4 && row >= 4 && row <= 5;
            if (!inside) CellOf(level, column, row).tileCode = kTileCage;
        }
    }
    level.objects = {MakeObject(kBossType, 3, 4, 2, 2)};
    world->rules->pickKind = [](int32_t column, int32_t row) {
        return kChipHues[(column + 2 * row) % std::size(kChipHues)].first;
    };
    board = world->Load(level);
    ASSERT_EQ(board->GetCells().size(), 64u);
    // The boss hides the cells under it, as the boss rules do.
    for (int32_t column = 3; column <= 4; ++column) {
        for (int32_t row = 4; row <= 5; ++row) board->GetCell(column, row)->SetShown(false);
    }
    // Each special look on the second and third rows.
    const ChipAttribute looks[] = {kAttrExplosiveLarge, kAttrExplosiveFourWay, kAttrLineBlastHorizontal,
                                   kAttrLineBlastVertical, kAttrExplosive, kAttrCrossfire, kAttrMultiplier,
                                   kAttrWild, kAttrMatchAll};
    board->SetProperty(BoardProperty::ChipMultiplier, 0, 3.0f);
    for (size_t i = 0; i < std::size(looks); ++i) {
        const THolder<CCellBase> cell = board->GetCell(static_cast<int32_t>(i % 8), 1 + static_cast<int32_t>(i / 8));
        cell->object->CreateMovie(*board, board->GetBoardMovie(), looks[i]);
    }
    board->ArrangeDepths();
    TestSupport::ExpectMatchesGolden("tests/game/core/golden", "board_level_8x8_software", Draw());
}

}  // namespace
}  // namespace BoardTest
