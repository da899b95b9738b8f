/*
 * Runs the power-ups that last for a time or act through the view, the map or a lock, mostly by
 * posting board properties that other parts react to. Start announces the effect, Update adds up
 * the elapsed time and calls Finish, and Stop posts what ends the effect. Freeze and spyglass each
 * keep a static pointer to the one that is running; a second one adds its time to it and finishes,
 * and its own Stop then does nothing. The key for a lock finds its target in CanStart, so that has
 * to run before Start.
 */
#include "game/core/powerups/TimedPowerUps.h"

#include <cmath>

#include "engine/scene/widgets/ScreenManager.h"
#include "game/core/data/GameData.h"
#include "game/core/data/GameDataFiles.h"
#include "game/core/framework/AnimName.h"
#include "game/core/framework/GeneralActions.h"
#include "game/core/actions/FlightActions.h"
#include "game/core/framework/Interpolators.h"
#include "game/screens/level/MapScreen.h"

using TarnEngine::DynamicCast;

namespace {

// Neither pointer owns its power-up. Stop and the destructor clear it, but only when it points at
// the object itself, so a joined power-up that goes away cannot unregister the running one.
CFreeze* s_runningFreeze = nullptr;
CSpyglass* s_runningSpyglass = nullptr;

constexpr const char16_t* kLowTimeSound = u"Low on time 2";
constexpr float kWarningLead = 5.0f;
constexpr float kTimedPi = 3.14159265f;

bool IsSoundPlaying(const WString& name) {
    const CGameData* gameData = CGameData::GetInstance();
    return gameData && gameData->IsSoundPlaying(name);
}

// The object covers the cell (column, row).
bool Covers(const CGameObjectBase& object, int32_t column, int32_t row) {
    // The far edges are excluded: an object at column 3 with width 2 covers columns 3 and 4, but
    // not 5.
    return object.column <= column && column < object.column + object.width && object.row <= row &&
           row < object.row + object.height;
}

}  // namespace

// --- Freeze ---

CFreeze::~CFreeze() {
    if (s_runningFreeze == this) s_runningFreeze = nullptr;
}

CFreeze* CFreeze::GetRunning() { return s_runningFreeze; }

void CFreeze::Start() {
    PlayPowerUpSound(u"Power up-Freeze 2");
    CFreeze* running = s_runningFreeze;
    if (running) {
        // Only the end moves, the elapsed time is kept: if both freezes last 10 seconds, the first
        // one now ends when its elapsed time reaches 20.
        running->m_runTime += m_runTime;
        Finish();
    } else {
        s_runningFreeze = this;
        // From here on "running" is the freeze that will reach Stop with effect, in both branches,
        // so the low-time flag below is kept where it will be read.
        running = this;
        Post(19, 0, 0.0f);
        const Instance_Movie* parent = board->GetParentMovie().Get();
        Instance_Movie* clock = parent ? parent->FindChildMovie(u"LeftPanel.Clock") : nullptr;
        if (clock) {
            m_clockMovie = WeakRef<Instance_Movie>(clock);
            Instance_Movie* frost = DynamicCast<Instance_Movie>(clock->CreateInstance(u"freeze_anim", MakeAnimName()).Get());
            if (frost) {
                frost->SetFrameFromLabel(u"show");
                frost->SetPlaying(true);
                m_freezeMovie = WeakRef<Instance_Movie>(frost);
            }
            clock->SetPaused(true);
        }
    }
    // The low-time warning is silenced while the clock stands still; the
    // running freeze brings it back at its stop.
    if (IsSoundPlaying(kLowTimeSound)) {
        running->m_lowTime = true;
        if (CGameData* gameData = CGameData::GetInstance()) gameData->StopSoundWithFade(kLowTimeSound, false, 0.0f);
    }
}

void CFreeze::Update(float dt) {
    // The frost is a child of the clock, which Start has paused, so it is stepped here with the
    // frame's time.
    if (Instance_Movie* frost = m_freezeMovie.Get()) frost->Update(dt);
    m_elapsed += dt;
    if (m_elapsed >= m_runTime) Finish();
}

void CFreeze::Stop() {
    // A freeze that only lent its time ends here, without posting 19 or touching the clock while
    // the other one still runs.
    if (s_runningFreeze != this) return;
    Post(19, 0, 1.0f);
    s_runningFreeze = nullptr;
    if (m_freezeMovie) {
        board->AddAction(MakeAnimationWaitAction(m_freezeMovie, u"hide", true));
        if (Instance_Movie* clock = m_clockMovie.Get()) clock->SetPaused(false);
    }
    // The warning returns only if this freeze or one that joined it silenced it, and not on top of
    // one that is already playing.
    if (m_lowTime && !IsSoundPlaying(kLowTimeSound)) PlayPowerUpSound(kLowTimeSound);
}

// --- Spyglass ---

CSpyglass::~CSpyglass() {
    if (s_runningSpyglass == this) s_runningSpyglass = nullptr;
}

CSpyglass* CSpyglass::GetRunning() { return s_runningSpyglass; }

void CSpyglass::Start() {
    PlayPowerUpSound(u"Power up-Vantage Point");
    Post(BoardProperty::PowerUpUsed, 6, static_cast<float>(m_level));
    Post(BoardProperty::PowerUpBlocked, 6, 0.0f);
    if (const Instance_Movie* movie = board->GetBoardMovie().Get()) m_baseScale = movie->GetScaleX();
    // The duration is a whole number, as the count drops the fraction: a value of 20.5 runs for
    // 20. A missing equipment record gives 0, which ends the spyglass at its first counted update.
    m_runTime = static_cast<float>(GetEquipmentCount(6, m_level));
    if (s_runningSpyglass) {
        s_runningSpyglass->m_runTime += m_runTime;
        Finish();
    } else {
        s_runningSpyglass = this;
    }
    Post(76, 0, 0.0f);
}

void CSpyglass::ScaleBoard(float scale) {
    if (Instance_Movie* movie = board->GetBoardMovie().Get()) movie->SetScale(scale, scale);
}

void CSpyglass::Update(float dt) {
    constexpr float kZoomTime = 1.0f;
    constexpr float kZoom = 0.7f;
    // Paused frames are left out of the elapsed time, so a pause does not use up the spyglass.
    if (board->GetPauseFlags() != kPauseNone || s_runningSpyglass != this) return;
    m_elapsed += dt;
    if (m_elapsed >= m_runTime) {
        Finish();
        return;
    }
    if (!m_warned && m_runTime - m_elapsed <= kWarningLead) {
        m_warned = true;
        Post(BoardProperty::PowerUpCounterOn, 6, static_cast<float>(m_level));
    }
    if (m_elapsed <= kZoomTime) {
        // The scale goes in a straight line from 1 to 0.7 during the first second: after 0.5
        // seconds it is 1 + 0.5 * -0.3 = 0.85.
        ScaleBoard(1.0f + m_elapsed * (kZoom - 1.0f) / kZoomTime);
        Post(BoardProperty::ViewRefresh, 0, 0.0f);
    } else if (!m_zoomedOut) {
        // One more refresh follows the zoom, on the first frame past it; the flag keeps the frames
        // after that from posting again.
        m_zoomedOut = true;
        Post(BoardProperty::ViewRefresh, 0, 0.0f);
    }
    // The same line run backwards over the last second: with 0.5 seconds left the scale is 0.85,
    // and it nears 1 as the time runs out. The refresh for it comes from Stop.
    if (m_elapsed >= m_runTime - kZoomTime) ScaleBoard(1.0f + (m_runTime - m_elapsed) * (kZoom - 1.0f) / kZoomTime);
}

void CSpyglass::Stop() {
    if (s_runningSpyglass != this) return;
    // The scale found at Start is put back only while the board is in play; in another state the
    // movie keeps the scale it has.
    if (board->GetState() == kBoardPlaying) ScaleBoard(m_baseScale);
    s_runningSpyglass = nullptr;
    const float level = static_cast<float>(m_level);
    Post(BoardProperty::PowerUpFinished, 6, level);
    Post(BoardProperty::PowerUpCounterOff, 6, level);
    Post(BoardProperty::PowerUpUnblocked, 6, 0.0f);
    Post(BoardProperty::ViewRefresh, 0, 0.0f);
    Post(77, 0, 0.0f);
}

// --- Tea ---

void CTea::Start() {
    const float level = static_cast<float>(m_level);
    Post(BoardProperty::PowerUpUsed, 9, level);
    Post(BoardProperty::PowerUpBlocked, 9, 0.0f);
    const int32_t target[2] = {Column(), Row()};
    board->SetProperty(BoardProperty::ViewImpulseAt, m_level, 0.0f, target);
    PlayPowerUpSound(u"Tea_USE");
}

// Each tea counts its own time and does not look for another one that is running. With a run time
// of 20 the warning is posted once, at the first update from 15 seconds on.
void CTea::Update(float dt) {
    m_elapsed += dt;
    if (m_elapsed > m_runTime) {
        Finish();
    } else if (!m_warned && m_runTime - m_elapsed <= kWarningLead) {
        m_warned = true;
        Post(BoardProperty::PowerUpCounterOn, 9, static_cast<float>(m_level));
    }
}

void CTea::Stop() {
    const float level = static_cast<float>(m_level);
    Post(BoardProperty::PowerUpFinished, 9, level);
    Post(BoardProperty::PowerUpCounterOff, 9, level);
    Post(BoardProperty::PowerUpUnblocked, 9, 0.0f);
}

// --- Hourglass ---

bool CHourglass::CanStart() {
    CGameData* gameData = CGameData::GetInstance();
    // Without game data the hourglass is allowed. In an untimed profile it is refused, and the
    // finished message is posted here because no Stop will follow.
    if (!gameData || !gameData->GetCurrentProfile().untimed) return true;
    Post(BoardProperty::PowerUpFinished, 10, static_cast<float>(m_value));
    return false;
}

void CHourglass::Update(float dt) {
    m_elapsed += dt;
    if (m_elapsed / 0.02f >= 1.0f) Finish();
}

// --- Whip ---

void CWhip::Start() {
    PlayPowerUpSound(u"Power up-Fertile Soil");
    if (TarnEngine::ScreenManager* screens = TarnEngine::ScreenManager::GetInstance()) {
        // The map strikes and closes on its own; it holds the board while it is open.
        auto* map = TarnEngine::DynamicCast<MapScreen>(screens->CreateScreen(u"MiniMapScreen", u"", false, true).Get());
        if (map) map->SetBoard(board, MapScreen::kWhipId, m_level);
    }
}

void CWhip::Update(float dt) {
    m_elapsed += dt;
    // The whip ends after 0.3 seconds whether or not the map could be opened; the strike does not
    // depend on this action staying alive.
    if (m_elapsed / 0.3f >= 1.0f) Finish();
}

// --- Wind storm ---

TPoint<float> CWindStorm::Registration() const {
    const Instance_Movie* movie = board->GetBoardMovie().Get();
    // Without a board movie the last point is returned, so the movement in Update comes out as
    // zero.
    if (!movie) return m_lastRegistration;
    return {movie->GetRegistrationX(), movie->GetRegistrationY()};
}

void CWindStorm::Start() {
    PlayPowerUpSound(u"Power up-Wind Storm");
    Post(BoardProperty::ViewImpulse, 0, 3.0f);
    m_lastRegistration = Registration();
}

void CWindStorm::Update(float dt) {
    m_elapsed += dt;
    if (m_elapsed >= 30.0f) Finish();
    const TPoint<float> registration = Registration();
    const TPoint<float> delta = registration - m_lastRegistration;
    m_lastRegistration = registration;
    // The threshold is distance per update, not per second. A step of (0.6, 0.8) has length 1 and
    // shows the wind; at 0.8 or less an existing wind fades.
    if (delta.Length() > 0.8f) {
        if (!m_wind) {
            Instance_Movie* parent = board->GetParentMovie().Get();
            Instance_Movie* wind =
                parent ? DynamicCast<Instance_Movie>(parent->CreateInstance(u"wind", MakeAnimName()).Get()) : nullptr;
            if (wind) {
                wind->SetPosition(512.0f, 384.0f);
                wind->SetPlaying(true);
                wind->MoveInFrontOf(WeakRef<Instance_Base>(board->GetBoardMovie().Get()));
                m_wind = WeakRef<Instance_Movie>(wind);
            }
        }
        // The angle follows the movement, turned by a quarter: a step of (0, -1) gives atan2(0, 1)
        // = 0 and so pi / 2, a step of (1, 0) gives pi.
        if (Instance_Movie* wind = m_wind.Get()) wind->SetRotation(std::atan2(delta.x, -delta.y) + kTimedPi / 2.0f);
    } else if (m_wind) {
        FadeOutWind(0.7f);
    }
}

void CWindStorm::FadeOutWind(float seconds) {
    THolder<CActionBase> fade = MakeFadeAction(m_wind, seconds, MakeDoLineStrategy(1.0f, 0.0f), false);
    if (fade) {
        fade->AddFollowUp(MakeDeleteAnimAction(WeakRef<Instance_Base>(m_wind.Get())));
        board->AddAction(fade);
    }
    // Forgotten at once, while the old movie may still be fading, so that the next strong movement
    // creates a new wind. The fade and its follow-up must have taken the movie before this.
    m_wind = {};
}

void CWindStorm::Stop() {
    Post(BoardProperty::ViewImpulse, 0, 1.0f);
    if (m_wind) FadeOutWind(1.0f);
}

// --- Keys ---

bool CKeyPowerUp::CanStart() {
    const std::vector<SPieceType>& types = GetLevelData().objectTypes;
    // The parameter is an index into the level's object types, so it is checked at both ends
    // before it is used.
    if (parameter < 0 || static_cast<size_t>(parameter) >= types.size()) return false;
    const int32_t keyKind = types[static_cast<size_t>(parameter)].value5;
    for (const THolder<CGameObjectBase>& object : board->gameObjects) {
        if (!object || !object->HasAttribute(kAttrLock) || object->HasAttribute(kAttrNotSwappable)) continue;
        if (!object->typeRecord || object->typeRecord->value5 != keyKind) continue;
        // The search does not stop at a match, so if several fitting locks cover the cell, the
        // last one in the object list is kept.
        if (Covers(*object, Column(), Row())) m_lock = object;
    }
    return static_cast<bool>(m_lock);
}

void CKeyPowerUp::Start() {
    Finish();
    if (!m_lock) return;  // made without its CanStart
    // The message carries the lock's own column and row, not the aimed cell: a lock at column 4
    // with width 2 can be aimed at through column 5 and still reports 4.
    const int32_t at[2] = {m_lock->column, m_lock->row};
    board->SetProperty(BoardProperty::KeyUsed, m_lock->typeRecord->value5, 0.0f, at);
}

bool CKeyExitPowerUp::CanStart() {
    // Tested before the exit is looked for, so with map pieces still to be found the player gets
    // the message wherever the key was aimed.
    if (!board->allMapPiecesFound) {
        Post(65, 16, 0.0f);
        return false;
    }
    for (const THolder<CGameObjectBase>& object : board->gameObjects) {
        if (!object || !object->HasAttribute(kAttrKeyExit) || !Covers(*object, Column(), Row())) continue;
        m_exit = object;
        PlayPowerUpSound(u"KeyExit");
    }
    return static_cast<bool>(m_exit);
}

void CKeyExitPowerUp::Start() {
    CGameData* gameData = CGameData::GetInstance();
    const bool tips = gameData && gameData->GetCurrentProfile().tips;
    // With tips on, the level is won here only at a progress of exactly 100. With tips off, or
    // without game data, the exit key wins at once. The action finishes in either case.
    if (!tips || board->progressValue == 100.0f) board->SetState(kBoardWon);
    Finish();
}
