/*
 * Keeps a stage picture in step with the board's view. Init makes the picture, or an empty child
 * where there is none, and measures it; Update then runs one clock that chooses between the
 * first-visit opening and plain following. Both take their target point from FitBackground, which
 * also changes the picture's scale, so a caller has to mind the scale it leaves behind. Init must
 * come first, because the fit works from the size stored there.
 */
#include "game/core/strategies/BoardBackStrategy.h"

#include <algorithm>
#include <new>

#include "engine/platform/CRandom.h"
#include "game/core/board/MatchBoard.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"

using TarnEngine::Instance_Movie;
using TarnEngine::WeakRef;
using TarnEngine::WString;

namespace {

// The layout the background is drawn for.
constexpr float kLayoutWidth = 1024.0f;
constexpr float kLayoutHeight = 768.0f;

TPoint<float> RegistrationOf(const Instance_Movie& movie) {
    return {movie.GetRegistrationX(), movie.GetRegistrationY()};
}

}  // namespace

// Without game data the answer is false, so no opening plays. Update asks again on every call, so
// a result stored under the level's name ends the opening at once.
bool IsFirstVisit(const SLevelRecord& level) {
    CGameData* game = CGameData::GetInstance();
    if (level.value4 != 1 || !game) return false;
    return !game->GetCurrentProfile().results.contains(level.name);
}

THolder<IBoardStrategy> CBoardBackStrategy::Create(const WeakRef<Instance_Movie>& screen, int32_t backgroundIndex) {
    return THolder<IBoardStrategy>(new (std::nothrow) CBoardBackStrategy(screen, backgroundIndex));
}

CBoardBackStrategy::CBoardBackStrategy(const WeakRef<Instance_Movie>& screen, int32_t backgroundIndex)
    : m_backgroundIndex(backgroundIndex) {
    if (Instance_Movie* movie = screen.Get()) {
        m_leftPanel = WeakRef<Instance_Movie>(movie->FindChildMovie(u"LeftPanel"));
    }
}

// Each threshold the level exceeds adds one picture to the draw. Level 12 exceeds 1 and 10, so
// count is 3 and the index falls in 1 to 3; level 1 exceeds none and gets 1. Index 0 is not drawn
// here.
void CBoardBackStrategy::ChooseBackground() {
    CGameData* game = CGameData::GetInstance();
    const int32_t level = game ? game->GetCurrentProfile().level : 0;
    int32_t count = 1;
    for (int32_t threshold : {1, 10, 15, 30}) {
        if (level > threshold) ++count;
    }
    m_backgroundIndex = TarnEngine::Platform::CrtRand() % count + 1;
}

void CBoardBackStrategy::Init(CMatchBoard& board) {
    // A repeated Init keeps a living background and its measured size, and only restores its
    // depth.
    if (Instance_Movie* background = m_background.Get()) {
        background->MoveToBack();
        return;
    }
    Instance_Movie* parent = board.GetParentMovie().Get();
    if (!parent) return;
    if (m_backgroundIndex == -1) ChooseBackground();
    const std::vector<SPieceType>& types = GetLevelData().backgroundTypes;
    // The drawn index may lie past the level's list, so the range is checked before
    // GetBackgroundType is called; such an index ends in the empty child below.
    const bool known = m_backgroundIndex >= 0 && static_cast<size_t>(m_backgroundIndex) < types.size();
    if (known && !GetBackgroundType(m_backgroundIndex).movie.empty()) {
        const WString& definition = GetBackgroundType(m_backgroundIndex).movie;
        m_background = WeakRef<Instance_Movie>(
            TarnEngine::DynamicCast<Instance_Movie>(parent->CreateInstance(definition, u"back").Get()));
    }
    Instance_Movie* background = m_background.Get();
    if (!background) {
        m_background = parent->CreateEmptyChild(u"back");
        if (Instance_Movie* empty = m_background.Get()) empty->MoveToBack();
        return;
    }
    // Scale and bounds are set before measuring, so m_backgroundSize is the size at scale 1.
    // Registration at the picture's middle and position (512, 384) then centre it in the layout.
    background->MoveToBack();
    background->SetScale(1.0f, 1.0f);
    background->SetFixedBounds(0.0f, 0.0f, kLayoutWidth, kLayoutHeight);
    const float width = background->GetWidth(true);
    const float height = background->GetHeight(true);
    background->SetRegistrationPoint(width * 0.5f, height * 0.5f);
    background->SetPosition(kLayoutWidth * 0.5f, kLayoutHeight * 0.5f);
    m_backgroundSize = {width, height};
}

TPoint<float> CBoardBackStrategy::FitBackground(CMatchBoard& board) {
    Instance_Movie* background = m_background.Get();
    Instance_Movie* boardMovie = board.GetBoardMovie().Get();
    if (!background || !boardMovie) return {};
    // The picture takes a fifth of the board's zoom: board scale 1 gives 1.4, scale 1.5 gives 1.5.
    // A picture 2048 wide keeps at least 2.0.
    const float zoom = std::max((boardMovie->GetScaleY() - 1.0f) * 0.2f + 1.4f, m_backgroundSize.x / kLayoutWidth);
    background->SetScale(zoom, zoom);
    // A board without content has no view to follow.
    if (board.contentRight <= 0.0f || board.contentBottom <= 0.0f) return RegistrationOf(*background);
    const float marginX = (background->GetWidth(true) - kLayoutWidth) * 0.5f / zoom;
    const float marginY = (background->GetHeight(true) - kLayoutHeight) * 0.5f / zoom;
    const TPoint<float> view = RegistrationOf(*boardMovie);
    const TPoint<float>& size = m_backgroundSize;
    // With size 1024, zoom 1.4 and a measured width of 1433.6, zoom * marginX is 204.8. A view at
    // the left edge gives 204.8, at the middle 512, at the right edge 819.2.
    const float x = (size.x - zoom * 2.0f * marginX) * (view.x / board.contentRight) + zoom * marginX;
    const float y = (size.y - zoom * 2.0f * marginY) * (view.y / board.contentBottom) + zoom * marginY;
    // A picture smaller than the layout has negative margins; clamp between the ends either way.
    const auto clamp = [](float value, float centre, float margin) {
        return std::clamp(value, centre - std::abs(margin), centre + std::abs(margin));
    };
    // In the same example marginX is about 146.3, so x is held between about 365.7 and 658.3.
    return {clamp(x, size.x * 0.5f, marginX), clamp(y, size.y * 0.5f, marginY)};
}

void CBoardBackStrategy::Update(CMatchBoard& board, float dt) {
    m_elapsed += dt;
    const SLevelRecord* level = board.GetLevelRecord();
    const bool opening = level && IsFirstVisit(*level) && m_elapsed < kOpeningPause + kOpeningZoom;
    if (opening) {
        PlayOpening(board);
        return;
    }
    // The pause is released once only; doing it on every call would wipe out pauses set later by
    // others.
    if (!m_started) {
        m_started = true;
        board.SetPauseFlags(kPauseNone);
    }
    FollowBoard(board);
}

void CBoardBackStrategy::PlayOpening(CMatchBoard& board) {
    Instance_Movie* background = m_background.Get();
    Instance_Movie* panel = m_leftPanel.Get();
    if (m_elapsed < kOpeningPause) {
        if (panel) panel->SetOpacity(0.0f);
        board.SetPauseFlags(static_cast<BoardPauseType>(kOpeningPauseBits));
        if (!background) return;
        // FitBackground leaves the picture zoomed, so the scale goes back to 1 afterwards to keep
        // the whole picture in view during the pause.
        m_targetOrigin = FitBackground(board);
        m_startOrigin = RegistrationOf(*background);
        background->SetScale(1.0f, 1.0f);
        return;
    }
    // The zoom lasts one second, so k runs from 0 towards 1 without a division. At 3.5 seconds k
    // is 0.5: the panel is half visible and the scale is 1.2.
    const float k = m_elapsed - kOpeningPause;
    if (panel) panel->SetOpacity(k);
    if (!background) return;
    background->SetScale(1.0f + 0.4f * k, 1.0f + 0.4f * k);
    m_lastBoardOrigin = m_startOrigin + (m_targetOrigin - m_startOrigin) * k;
    background->SetRegistrationPoint(m_lastBoardOrigin.x, m_lastBoardOrigin.y);
}

void CBoardBackStrategy::FollowBoard(CMatchBoard& board) {
    Instance_Movie* boardMovie = board.GetBoardMovie().Get();
    Instance_Movie* background = m_background.Get();
    if (!boardMovie || !background) return;
    const float scale = boardMovie->GetScaleY();
    const TPoint<float> origin = RegistrationOf(*boardMovie);
    // Exact comparison is enough, as both values are stored copies of earlier readings; a still
    // board costs no new fit.
    if (scale == m_lastBoardScale && origin == m_lastBoardOrigin) return;
    m_lastBoardScale = scale;
    m_lastBoardOrigin = origin;
    const TPoint<float> fitted = FitBackground(board);
    background->SetRegistrationPoint(fitted.x, fitted.y);
}
