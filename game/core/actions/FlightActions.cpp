/*
 * Runs timed board effects as actions: Start() looks up or creates the movies, Update() adds dt to
 * a timer and works out the new look from it, and Stop() cleans up where an effect leaves
 * something behind. Movies are held weakly and fetched again on use, so an effect tolerates a
 * movie that has disappeared meanwhile. Several updates call Finish() and then carry on, which
 * lets the last frame still be drawn. Effects that outlive their starter, such as the wind's fade,
 * are handed to the board as separate actions. MapPieceFlight joins two of the actions, a flight
 * and a spin, on one image, and needs Prepare() before FlyPiece() to know its destinations.
 */
#include "game/core/actions/FlightActions.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/core/base/StringT.h"
#include "engine/platform/CRandom.h"
#include "engine/scene/image/Instance_Image.h"
#include "engine/scene/media/MeshModel.h"
#include "game/core/data/GameData.h"
#include "game/core/framework/AnimName.h"
#include "game/core/framework/GeneralActions.h"

using TarnEngine::DynamicCast;
using TarnEngine::Instance_Image;
using TarnEngine::MeshModel;

namespace {

constexpr float kPi = 3.14159265f;

// A random integer from 0 to k - 1, from the C library's generator.
int32_t RandomBelow(int32_t k) { return TarnEngine::Platform::CrtRand() % k; }

// Without game data the request is dropped silently.
void PlaySound(const WString& name) {
    if (CGameData* gameData = CGameData::GetInstance()) gameData->PlaySound(name);
}

// Reports false when there is no game data, so a caller then treats the sound as finished.
bool IsSoundPlaying(const WString& name) {
    const CGameData* gameData = CGameData::GetInstance();
    return gameData && gameData->IsSoundPlaying(name);
}

// Gives null both for a dead reference and for a node of another type, so callers need a single
// check after a lookup or a creation.
Instance_Movie* AsMovieInstance(const WeakRef<Instance_Base>& node) { return DynamicCast<Instance_Movie>(node.Get()); }

// The movie of the chip on the cell, or none.
WeakRef<Instance_Movie> CellMovie(const THolder<CCellBase>& cell) {
    // A missing cell and a cell without a chip both give an empty reference, which the actions
    // later see as a null movie.
    if (!cell || !cell->object) return {};
    return cell->object->movie;
}

// Drives up to four properties of one instance from a single progress value t. Each property is
// read, passed through its interpolator and written back, so a do-nothing interpolator rewrites
// the value it has just read. That is why a move and a fade can run on the same instance at once.
class CFlyAction : public CActionBase {
public:
    CFlyAction(const WeakRef<Instance_Base>& target, float duration,
               const THolder<DoBaseStrategy<TPoint<float>>>& position,
               const THolder<DoBaseStrategy<TPoint<float>>>& scale, const THolder<DoBaseStrategy<float>>& rotation,
               const THolder<DoBaseStrategy<float>>& opacity, bool ease)
        : m_ease(ease),
          m_duration(duration),
          m_position(position),
          m_scale(scale),
          m_rotation(rotation),
          m_opacity(opacity),
          m_target(target) {}

    // Once the target is gone the action finishes early instead of waiting out its duration, so
    // whatever follows it is not held up.
    void Update(float dt) override {
        Instance_Base* movie = m_target.Get();
        if (!movie) {
            Finish();
            return;
        }
        m_elapsed += dt;
        // A flight without duration is at its end at once.
        float t = m_duration > 0.0f ? m_elapsed / m_duration : 1.0f;
        // Cosine easing, slow at both ends: t = 0.25 becomes about 0.146, 0.5 stays 0.5 and 1
        // stays 1. The min() is needed because the cosine would turn back past t = 1 and the
        // flight would never be seen as complete.
        if (m_ease) t = (1.0f - std::cos(kPi * std::min(t, 1.0f))) / 2.0f;
        // Finish() comes before the properties are set and the update goes on with t at exactly 1,
        // so a long last frame neither overshoots nor skips the end values. The negated comparison
        // also ends the flight if t is not a number.
        if (!(t < 1.0f)) {
            t = 1.0f;
            Finish();
        }
        if (m_position) {
            TPoint<float> point = movie->GetPosition();
            m_position->Interpolate(point, t);
            movie->SetPosition(point.x, point.y);
        }
        if (m_scale) {
            TPoint<float> scale{movie->GetScaleX(), movie->GetScaleY()};
            m_scale->Interpolate(scale, t);
            movie->SetScale(scale.x, scale.y);
        }
        if (m_rotation) {
            float rotation = movie->GetRotation();
            m_rotation->Interpolate(rotation, t);
            movie->SetRotation(rotation);
        }
        if (m_opacity) {
            float opacity = movie->GetOpacity();
            m_opacity->Interpolate(opacity, t);
            movie->SetOpacity(opacity);
        }
    }

private:
    bool m_ease;
    float m_duration;
    float m_elapsed = 0.0f;
    THolder<DoBaseStrategy<TPoint<float>>> m_position;
    THolder<DoBaseStrategy<TPoint<float>>> m_scale;
    THolder<DoBaseStrategy<float>> m_rotation;
    THolder<DoBaseStrategy<float>> m_opacity;
    WeakRef<Instance_Base> m_target;
};

// A spiral through the centre point B, turned by phi about the origin: the
// search picks the turn, the spiral's scale and its end parameter so that the
// spiral's end lies on the source point A; the flight then runs the spiral
// parameter down from that end.
class CFibonacciAction : public CActionBase {
public:
    CFibonacciAction(const THolder<CMatchBoard>& keep, const THolder<CCellBase>& source,
                     const THolder<CCellBase>& centre)
        : m_keep(keep), m_source(source), m_centre(centre) {}

    // Takes whole-number positions of both cells once, so later changes to the cells do not bend
    // the path. The search runs here, in one go, before the first step of the flight.
    void Start() override {
        if (!m_source || !m_centre) {
            Finish();
            return;
        }
        m_target = CellMovie(m_source);
        m_from = TPoint<int32_t>(m_source->position);
        m_to = TPoint<int32_t>(m_centre->position);
        const int32_t dx = m_from.x - m_to.x;
        const int32_t dy = m_from.y - m_to.y;
        m_distance = std::sqrt(static_cast<float>(dx * dx + dy * dy));
        // Without a spiral, or with nowhere to go, there is no flight.
        if (m_distance <= 0.0f || !Search()) {
            Finish();
            return;
        }
        // The speed grows with the distance, so the flight takes m_end * 256 / m_distance: with
        // m_end = 5, a distance of 256 takes 5 seconds and a distance of 512 takes 2.5.
        m_speed = m_distance / 256.0f;
    }

    // Evaluates the spiral at e = m_end - m_t. At the beginning e equals m_end, the point the
    // search placed near the source, and the radius |e * m_spiralScale| shrinks as m_t grows.
    void Update(float dt) override {
        m_t += m_speed * dt;
        if (m_t >= m_end) Finish();
        Instance_Movie* movie = m_target.Get();
        if (!movie) return;
        const float e = m_end - m_t;
        const float x0 = e * m_spiralScale * std::cos(e) + static_cast<float>(m_to.x);
        const float y0 = e * m_spiralScale * std::sin(e) + static_cast<float>(m_to.y);
        // The same turn as in Search(). The two formulas must stay identical, or the flight would
        // not begin at the point the search found.
        const float x = std::sin(m_rotation) * y0 + std::cos(m_rotation) * x0;
        const float y = std::cos(m_rotation) * y0 - std::sin(m_rotation) * x0;
        const TPoint<float> offset{x - static_cast<float>(m_to.x), y - static_cast<float>(m_to.y)};
        // The chip's size follows its distance from the centre cell. The start may be off by 5
        // units on both axes, about 7.07 in all, so over a distance of 100 the first scale lies
        // between about 0.93 and 1.07.
        const float scale = offset.Length() / m_distance;
        movie->SetScale(scale, scale);
        movie->SetRotation(m_t);
        movie->SetPosition(x, y);
    }

private:
    // The first (phi, c, s) in the order of the loops whose spiral end lies
    // within 5 units of the source on both axes.
    bool Search() {
        constexpr int kSteps = 251;  // s = 5, 5.02, ..., 10
        float cosS[kSteps], sinS[kSteps], s[kSteps];
        for (int k = 0; k < kSteps; ++k) {
            s[k] = 5.0f + 0.02f * static_cast<float>(k);
            // s * cos(s) and s * sin(s) depend on s alone, so they are tabulated once and the
            // inner loops need only multiplications and additions.
            cosS[k] = s[k] * std::cos(s[k]);
            sinS[k] = s[k] * std::sin(s[k]);
        }
        const float ax = static_cast<float>(m_from.x);
        const float ay = static_cast<float>(m_from.y);
        const float bx = static_cast<float>(m_to.x);
        const float by = static_cast<float>(m_to.y);
        for (int degrees = 0; degrees <= 360; ++degrees) {
            const float phi = static_cast<float>(degrees) * kPi / 180.0f;
            const float cosPhi = std::cos(phi);
            const float sinPhi = std::sin(phi);
            // A negative c puts the point on the opposite side of the centre. The radius is |c| *
            // s, so the largest one tried is 196 * 10 = 1960 units.
            for (int c = -196; c <= 196; ++c) {
                for (int k = 0; k < kSteps; ++k) {
                    const float x0 = static_cast<float>(c) * cosS[k] + bx;
                    const float y0 = static_cast<float>(c) * sinS[k] + by;
                    const float x = cosPhi * x0 + sinPhi * y0;
                    const float y = cosPhi * y0 - sinPhi * x0;
                    if (std::fabs(ax - x) <= 5.0f && std::fabs(ay - y) <= 5.0f) {
                        m_rotation = phi;
                        m_spiralScale = static_cast<float>(c);
                        m_end = s[k];
                        return true;
                    }
                }
            }
        }
        return false;
    }

    // The parameter covered so far, from 0 up to m_end. It also serves directly as the chip's
    // rotation.
    float m_t = 0.0f;
    float m_rotation = 0.0f;
    float m_spiralScale = 0.0f;
    float m_distance = 0.0f;
    float m_end = 10.0f;
    float m_speed = 0.0f;
    TPoint<int32_t> m_from;
    TPoint<int32_t> m_to;
    THolder<CMatchBoard> m_keep;
    THolder<CCellBase> m_source;
    THolder<CCellBase> m_centre;
    WeakRef<Instance_Movie> m_target;
};

// Starts an explosion and ends after 0.1 seconds, however long the explosion's animation takes. If
// the movie cannot be made, the action still runs its short time and finishes normally.
class CBoomAction : public CActionBase {
public:
    CBoomAction(const THolder<CMatchBoard>& board, int32_t x, int32_t y, int32_t kind)
        : m_kind(kind), m_x(x), m_y(y), m_board(board) {}

    void Start() override {
        Instance_Movie* layer = m_board->GetEffectMovie().Get();
        if (!layer) return;
        const WString name = WString::Format(u"explosive_%d", m_kind);
        Instance_Movie* boom = AsMovieInstance(layer->CreateInstance(name, MakeAnimName()));
        if (!boom) return;
        boom->SetPosition(static_cast<float>(m_x), static_cast<float>(m_y));
        // The particle effect shares its name with the movie, so kind 2 uses "explosive_2" for
        // both.
        if (m_kind == 1 || m_kind == 2) boom->CreateParticleEffect(name, u"I am particle", 0.0f, 0.0f);
        // Waiting for the animation is a separate action on the board, which frees this one to
        // finish at once while the explosion plays on.
        m_board->AddAction(MakeAnimationWaitAction(WeakRef<Instance_Movie>(boom), WString(), true, false));
    }

    void Update(float dt) override {
        m_elapsed += dt;
        if (m_elapsed / kDuration >= 1.0f) Finish();
    }

private:
    static constexpr float kDuration = 0.1f;
    float m_elapsed = 0.0f;
    int32_t m_kind;
    int32_t m_x;
    int32_t m_y;
    THolder<CMatchBoard> m_board;
};

// Sends a circular front out from the origin cell. Start() records the chips and their distances
// once, and Update() derives each chip's scale from the front's radius alone, so no per-chip
// progress has to be stored.
class CBoardWaveAction : public CActionBase {
public:
    CBoardWaveAction(const THolder<CMatchBoard>& board, const THolder<CCellBase>& origin)
        : m_board(board), m_origin(origin) {}

    void Start() override {
        const Instance_Movie* boardMovie = m_board->GetBoardMovie().Get();
        const float boardScale = boardMovie ? boardMovie->GetScaleX() : 1.0f;
        // Distances are measured in board units, so the range is divided by the board's scale: at
        // scale 0.5 it becomes 2400, and the front crosses the screen at the same speed as at
        // scale 1. A scale of 0 or less keeps the default and avoids the division.
        if (boardScale > 0.0f) m_range = kRange / boardScale;
        if (!m_origin) return;
        const RectI& window = m_board->playWindow;
        // The window's right and bottom edges are exclusive.
        for (int32_t column = window.left; column < window.right; ++column) {
            for (int32_t row = window.top; row < window.bottom; ++row) {
                const THolder<CCellBase> cell = m_board->GetCell(column, row);
                // Cells that already belong to a wave are left out, so two waves do not set the
                // scale of the same chip. Marking a cell and recording it go together, because
                // Stop() clears the mark only on recorded cells.
                if (!cell || !cell->object || cell->busy || cell->wave) continue;
                cell->SetWave(true);
                TPoint<float> direction = cell->position - m_origin->position;
                // The length has to be read before Normalize() changes the vector.
                Ripple ripple{direction.Length(), {}, {}, cell->object->movie, cell};
                direction.Normalize();
                ripple.direction = direction;
                if (const Instance_Movie* movie = ripple.movie.Get()) ripple.start = movie->GetPosition();
                m_ripples.push_back(ripple);
            }
        }
    }

    void Update(float dt) override {
        m_elapsed += dt;
        const float u = m_elapsed / kDuration;
        if (u >= 1.0f) {
            // Chips near the edge of the range may still be swollen when time runs out. At board
            // scale 1 the front ends at 1200, so a chip 1100 away has got only halfway through its
            // swelling, and this reset returns it to normal size.
            for (const Ripple& ripple : m_ripples) {
                if (Instance_Movie* movie = ripple.movie.Get()) movie->SetScale(1.0f, 1.0f);
            }
            Finish();
            return;
        }
        const float front = u * m_range;
        for (const Ripple& ripple : m_ripples) {
            Instance_Movie* movie = ripple.movie.Get();
            if (!movie) continue;
            // v is the chip's progress through the 200 units behind the front: 0 before the front
            // arrives, 1 once it has passed. At board scale 1 after 0.75 seconds the front stands
            // at 600, so a chip 500 away has v = 0.5 and scale 1.3, while chips 700 and 400 away
            // both have scale 1.
            const float v = std::clamp((front - ripple.distance) / kWidth, 0.0f, 1.0f);
            const float scale = 1.0f + 0.3f * std::sin(kPi * v);
            movie->SetScale(scale, scale);
        }
    }

    // Releases the marks so that a later wave can include these cells again. The cell pointers
    // need no check, since Start() records only cells that exist.
    void Stop() override {
        for (const Ripple& ripple : m_ripples) ripple.cell->SetWave(false);
    }

private:
    static constexpr float kDuration = 1.5f;
    static constexpr float kWidth = 200.0f;
    static constexpr float kRange = 1200.0f;

    // A snapshot taken in Start(). The distance belongs to the cell, so a chip that moves during
    // the wave keeps its original moment of swelling.
    struct Ripple {
        float distance;
        TPoint<float> direction;
        TPoint<float> start;
        WeakRef<Instance_Movie> movie;
        THolder<CCellBase> cell;
    };

    THolder<CMatchBoard> m_board;
    THolder<CCellBase> m_origin;
    std::vector<Ripple> m_ripples;
    float m_elapsed = 0.0f;
    float m_range = kRange;
};

// Compares the board movie's registration point between updates and shows a wind movie while it
// shifts. At most one wind is held in m_wind; one that is fading out no longer counts.
class CWindAction : public CActionBase {
public:
    explicit CWindAction(const THolder<CMatchBoard>& board) : m_board(board) {}

    void Start() override {
        PlaySound(u"Power up-Wind Storm");
        // Taking the current point as the baseline keeps the first update from reading the board's
        // initial offset as movement.
        m_lastRegistration = Registration();
    }

    void Update(float dt) override {
        m_elapsed += dt;
        if (m_elapsed >= kDuration) Finish();
        const TPoint<float> registration = Registration();
        const TPoint<float> delta = registration - m_lastRegistration;
        m_lastRegistration = registration;
        // The threshold applies to the shift in a single update, not to a speed per second, so the
        // same scrolling counts as less movement at a higher frame rate.
        if (delta.Length() > 0.8f) {
            Blow(delta);
        } else if (m_wind) {
            FadeOut();
        }
    }

    // Deletes the wind still held. A wind already handed to FadeOut() is deleted by its own chain
    // of actions.
    void Stop() override {
        if (Instance_Movie* wind = m_wind.Get()) wind->Delete();
        m_wind = {};
    }

private:
    static constexpr float kDuration = 86400.0f;

    TPoint<float> Registration() const {
        const Instance_Movie* boardMovie = m_board->GetBoardMovie().Get();
        // Without a board movie the last point is returned, so the shift is zero and a visible
        // wind fades out.
        if (!boardMovie) return m_lastRegistration;
        return {boardMovie->GetRegistrationX(), boardMovie->GetRegistrationY()};
    }

    // Creates the wind only at the start of a movement, but turns it on each call so that it
    // follows changes of direction.
    void Blow(const TPoint<float>& delta) {
        if (!m_wind) {
            // A wind sound that is still playing is left to end, so short stops and starts of the
            // view do not pile up sounds. Otherwise one of "Wind1" to "Wind5" is picked.
            if (!IsSoundPlaying(m_lastSound)) {
                m_lastSound = WString::Format(u"Wind%d", RandomBelow(5) + 1);
                PlaySound(m_lastSound);
            }
            Instance_Movie* parent = m_board->GetParentMovie().Get();
            Instance_Movie* wind = parent ? AsMovieInstance(parent->CreateInstance(u"wind", MakeAnimName())) : nullptr;
            if (wind) {
                wind->SetPosition(512.0f, 384.0f);
                wind->SetScale(1.5f, 1.5f);
                wind->SetPlaying(true);
                wind->MoveInFrontOf(WeakRef<Instance_Base>(m_board->GetBoardMovie().Get()));
                m_wind = WeakRef<Instance_Movie>(wind);
            }
        }
        // The angle is measured from the upward direction and then turned by a quarter: a shift of
        // (0, -1) gives pi / 2, and a shift of (1, 0) gives pi.
        if (Instance_Movie* wind = m_wind.Get()) wind->SetRotation(std::atan2(delta.x, -delta.y) + kPi / 2.0f);
    }

    void FadeOut() {
        THolder<CActionBase> fade = MakeFadeAction(m_wind, 0.7f, MakeDoLineStrategy(1.0f, 0.0f), false);
        fade->AddFollowUp(MakeDeleteAnimAction(WeakRef<Instance_Base>(m_wind.Get())));
        m_board->AddAction(fade);
        // Cleared last, because both actions above are built from it. From here the fading movie
        // belongs to them, and a new movement creates a fresh wind even during the 0.7 seconds of
        // the fade.
        m_wind = {};
    }

    float m_elapsed = 0.0f;
    WString m_lastSound;
    WeakRef<Instance_Movie> m_wind;
    TPoint<float> m_lastRegistration;
    THolder<CMatchBoard> m_board;
};

// Throws off a copy in the effect layer and leaves the chip itself untouched.
class CSpudAction : public CActionBase {
public:
    CSpudAction(const THolder<CMatchBoard>& board, const THolder<CCellBase>& cell)
        : m_board(board), m_movie(CellMovie(cell)) {
        // The position is taken at construction, not in Start(), so the copy leaves from where the
        // chip stood when the action was made, even if the chip moves before the action begins.
        if (const Instance_Movie* movie = m_movie.Get()) m_start = TPoint<int32_t>(movie->GetPosition());
    }

    void Start() override {
        const Instance_Movie* movie = m_movie.Get();
        Instance_Movie* layer = m_board->GetEffectMovie().Get();
        // The chip must still exist here, since the copy is made from its definition name. Without
        // it the action just runs out its second with nothing to draw.
        if (!movie || !layer || movie->GetDefinitionName().empty()) return;
        Instance_Movie* copy = AsMovieInstance(layer->CreateInstance(movie->GetDefinitionName(), MakeAnimName()));
        if (!copy) return;
        copy->SetPosition(static_cast<float>(m_start.x), static_cast<float>(m_start.y));
        copy->SetScale(1.1f, 1.1f);
        // Velocities run from -128 to 127 units per second on each axis.
        const int32_t vx = RandomBelow(256) - 128;
        const int32_t vy = RandomBelow(256) - 128;
        m_copies.push_back({WeakRef<Instance_Movie>(copy), {vx, vy}});
    }

    void Update(float dt) override {
        m_elapsed += dt;
        if (m_elapsed / kDuration >= 1.0f) Finish();
        for (const Copy& entry : m_copies) {
            Instance_Movie* copy = entry.movie.Get();
            if (!copy) continue;
            // The position is computed from the start point each time, so it does not depend on
            // the frame rate. From (300, 200) with velocity (100, -50), the copy is at (350, 175)
            // after 0.5 seconds, with opacity and scale both at 0.6.
            copy->SetPosition(static_cast<float>(m_start.x) + m_elapsed * static_cast<float>(entry.velocity.x),
                              static_cast<float>(m_start.y) + m_elapsed * static_cast<float>(entry.velocity.y));
            // Added on every update, so the spin speeds up.
            copy->SetRotation(copy->GetRotation() + m_elapsed * kPi / 10.0f);
            copy->SetOpacity(1.1f - m_elapsed);
            copy->SetScale(1.1f - m_elapsed, 1.1f - m_elapsed);
        }
    }

    // The copy still has a little size and opacity left when the time is up, so it has to be
    // removed explicitly.
    void Stop() override {
        for (const Copy& entry : m_copies) {
            if (Instance_Movie* copy = entry.movie.Get()) copy->Delete();
        }
        m_copies.clear();
    }

private:
    static constexpr float kDuration = 1.0f;

    struct Copy {
        WeakRef<Instance_Movie> movie;
        TPoint<int32_t> velocity;
    };

    float m_elapsed = 0.0f;
    TPoint<int32_t> m_start;
    THolder<CMatchBoard> m_board;
    WeakRef<Instance_Movie> m_movie;
    std::vector<Copy> m_copies;
};

// Plays the capture on a copy of the boss and reports the win when it stops. The timers run
// whether or not the copy could be made, so a missing movie does not keep the level from being
// won.
class CGetBossAction : public CActionBase {
public:
    CGetBossAction(const THolder<CMatchBoard>& board, const THolder<CGameObjectBase>& boss)
        : m_boss(boss), m_board(board) {}

    void Start() override {
        const Instance_Movie* bossMovie = m_boss ? m_boss->movie.Get() : nullptr;
        Instance_Movie* layer = m_board->GetEffectMovie().Get();
        if (bossMovie && layer) {
            Instance_Movie* copy = AsMovieInstance(layer->CreateInstance(bossMovie->GetDefinitionName(), MakeAnimName()));
            if (copy) {
                // A new instance does not share the boss's current frame, so the frame is carried
                // over to make the copy look the same.
                copy->SetFrame(bossMovie->GetFrame());
                copy->SetPosition(bossMovie->GetX(), bossMovie->GetY());
                copy->SetVisible(true);
                copy->MoveToFront();
                m_base = copy->GetPosition();
                m_copy = WeakRef<Instance_Movie>(copy);
            }
        }
        PlaySound(u"BossFree");
    }

    void Update(float dt) override {
        m_elapsed += dt;
        m_splashTimer += dt;
        m_shakeTimer += dt;
        Instance_Movie* copy = m_copy.Get();
        if (m_splashTimer > 0.2f) {
            m_splashTimer = 0.0f;
            if (copy) Splash(*copy);
        }
        float t = m_elapsed / kDuration;
        if (t >= 1.0f) {
            t = 1.0f;
            Finish();
        }
        if (!copy) return;
        copy->SetVisible(true);
        // Repeated on each update because Splash() keeps adding children to the same layer.
        copy->MoveToFront();
        if (m_shakeTimer > 0.03f) {
            const int32_t dy = RandomBelow(10) - 5;
            const int32_t dx = RandomBelow(10) - 5;
            // The jitter of -5 to 4 units is added to the fixed base position, not to the current
            // one, so the copy trembles in place without drifting away.
            copy->SetPosition(m_base.x + static_cast<float>(dx), m_base.y + static_cast<float>(dy));
            m_shakeTimer = 0.0f;
        }
        // Grows from 1 to 1.75; after 3 of the 6 seconds t is 0.5 and the scale is 1.375. The
        // "BossRed" child fades out over the same time.
        copy->SetScale(1.0f + 0.75f * t, 1.0f + 0.75f * t);
        if (Instance_Base* red = copy->GetNamedChild(u"BossRed").Get()) red->SetOpacity(1.0f - t);
    }

    void Stop() override {
        if (Instance_Movie* copy = m_copy.Get()) copy->SetVisible(false);
        // Set here and not in Update(), so the win is tied to the action's stop.
        m_board->SetState(kBoardWon);
    }

private:
    static constexpr float kDuration = 6.0f;

    // Gives each splash its own empty holder movie, placed within -50 to 49 units of the copy on
    // both axes, so the splash stays put while the copy shakes.
    void Splash(const Instance_Movie& copy) {
        Instance_Movie* layer = m_board->GetEffectMovie().Get();
        if (!layer) return;
        Instance_Movie* holder = layer->CreateEmptyChild(MakeAnimName()).Get();
        if (!holder) return;
        const int32_t dx = RandomBelow(100) - 50;
        const int32_t dy = RandomBelow(100) - 50;
        holder->SetPosition(copy.GetX() + static_cast<float>(dx), copy.GetY() + static_cast<float>(dy));
        holder->CreateParticleEffect(u"splash", u"I am particle", 0.0f, 0.0f);
    }

    float m_splashTimer = 0.0f;
    float m_shakeTimer = 0.0f;
    float m_elapsed = 0.0f;
    TPoint<float> m_base;
    WeakRef<Instance_Movie> m_copy;
    THolder<CGameObjectBase> m_boss;
    THolder<CMatchBoard> m_board;
};

}  // namespace

THolder<CActionBase> MakeFlyAction(const WeakRef<Instance_Base>& target, float duration,
                                   const THolder<DoBaseStrategy<TPoint<float>>>& position,
                                   const THolder<DoBaseStrategy<TPoint<float>>>& scale,
                                   const THolder<DoBaseStrategy<float>>& rotation,
                                   const THolder<DoBaseStrategy<float>>& opacity, bool ease) {
    return MakeAction<CFlyAction>(target, duration, position, scale, rotation, opacity, ease);
}

// The do-nothing interpolators write back the current scale, rotation and opacity, so other
// actions can drive those at the same time.
THolder<CActionBase> MakeMoveAction(const WeakRef<Instance_Base>& target, float duration,
                                    const THolder<DoBaseStrategy<TPoint<float>>>& position, bool ease) {
    return MakeFlyAction(target, duration, position, MakeDoNothingStrategy<TPoint<float>>(),
                         MakeDoNothingStrategy<float>(), MakeDoNothingStrategy<float>(), ease);
}

THolder<CActionBase> MakeScaleAction(const WeakRef<Instance_Base>& target, float duration,
                                     const THolder<DoBaseStrategy<TPoint<float>>>& scale, bool ease) {
    return MakeFlyAction(target, duration, MakeDoNothingStrategy<TPoint<float>>(), scale,
                         MakeDoNothingStrategy<float>(), MakeDoNothingStrategy<float>(), ease);
}

THolder<CActionBase> MakeFadeAction(const WeakRef<Instance_Base>& target, float duration,
                                    const THolder<DoBaseStrategy<float>>& opacity, bool ease) {
    return MakeFlyAction(target, duration, MakeDoNothingStrategy<TPoint<float>>(),
                         MakeDoNothingStrategy<TPoint<float>>(), MakeDoNothingStrategy<float>(), opacity, ease);
}

THolder<CActionBase> MakeFibonacciAction(const THolder<CMatchBoard>& keep, const THolder<CCellBase>& source,
                                         const THolder<CCellBase>& centre) {
    return MakeAction<CFibonacciAction>(keep, source, centre);
}

THolder<CActionBase> MakeBoomAction(const THolder<CMatchBoard>& board, int32_t x, int32_t y, int32_t kind) {
    return MakeAction<CBoomAction>(board, x, y, kind);
}

THolder<CActionBase> MakeBoardWaveAction(const THolder<CMatchBoard>& board, const THolder<CCellBase>& origin) {
    return MakeAction<CBoardWaveAction>(board, origin);
}

THolder<CActionBase> MakeWindAction(const THolder<CMatchBoard>& board) { return MakeAction<CWindAction>(board); }

THolder<CActionBase> MakeSpudAction(const THolder<CMatchBoard>& board, const THolder<CCellBase>& cell) {
    return MakeAction<CSpudAction>(board, cell);
}

THolder<CActionBase> MakeGetBossAction(const THolder<CMatchBoard>& board, const THolder<CGameObjectBase>& boss) {
    return MakeAction<CGetBossAction>(board, boss);
}

namespace {

// The base tilt of a map piece's model, in degrees about x, y and z.
constexpr float kMapPieceTiltX = 85.0f;
constexpr float kMapPieceTiltY = -90.0f;
constexpr float kMapPieceTiltZ = 90.0f;

// Sets the model's base rotation, keeping the camera's distance from the model.
void SetModelRotation(MeshModel& model, float x, float y, float z) {
    const TarnEngine::Vec3& eye = model.GetEye();
    const TarnEngine::Vec3& target = model.GetTarget();
    const float distance = std::sqrt((eye.x - target.x) * (eye.x - target.x) +
                                     (eye.y - target.y) * (eye.y - target.y) +
                                     (eye.z - target.z) * (eye.z - target.z));
    model.SetRotationDegrees(distance, z, y, x);
}

MeshModel* ModelOf(const WeakRef<Instance_Image>& image) {
    const Instance_Image* node = image.Get();
    return node ? node->GetMeshModel() : nullptr;
}

// The first image among the movie's children, or none.
Instance_Image* FirstChildImage(const Instance_Movie& movie) {
    for (int32_t i = 0; i < movie.GetNumChildren(); ++i) {
        if (auto* image = DynamicCast<Instance_Image>(movie.GetChild(i).Get())) return image;
    }
    return nullptr;
}

}  // namespace

CFlyMapPiceAction::CFlyMapPiceAction(const WeakRef<Instance_Image>& image, bool skip, float duration, float phase,
                                     float spinStart, float spinTurns, float tiltAmplitude, float tiltFrequency)
    : m_spinStart(spinStart),
      m_spinTurns(spinTurns),
      m_tiltAmplitude(tiltAmplitude),
      m_tiltFrequency(tiltFrequency),
      m_skip(skip),
      m_duration(duration),
      m_phase(phase),
      m_image(image) {}

CFlyMapPiceAction::CFlyMapPiceAction(const WeakRef<Instance_Image>& image, float duration, float tiltAmplitude,
                                     float tiltFrequency)
    : CFlyMapPiceAction(image, false, duration, 0.0f, 0.0f, 2.0f, tiltAmplitude, tiltFrequency) {}

void CFlyMapPiceAction::Start() {
    if (m_skip) Finish();
}

// Eases the time once and derives both tilt and spin from the eased value, so the two stay in
// step. A missing image or model ends the action, as there is nothing left to turn.
void CFlyMapPiceAction::Update(float dt) {
    m_elapsed += dt;
    const float t = m_duration > 0.0f ? std::min(m_elapsed / m_duration, 1.0f) : 1.0f;
    if (t >= 1.0f) Finish();
    MeshModel* model = ModelOf(m_image);
    if (!model) {
        Finish();
        return;
    }
    const float c = (1.0f - std::cos(kPi * t)) / 2.0f;
    // With phase 0, frequency 1 and amplitude 20, the tilt about x swings from 85 degrees to 65 at
    // the halfway point and back to 85 at the end.
    const float d = std::sin((m_phase + c) * kPi * m_tiltFrequency);
    SetModelRotation(*model, kMapPieceTiltX - m_tiltAmplitude * d, kMapPieceTiltY, kMapPieceTiltZ);
    // The turns are multiplied by pi, not 2 * pi, so a value of 2 amounts to one full revolution
    // in radians. The spin about y is kept as it is.
    const float spin = (m_spinTurns * c + m_spinStart) * kPi;
    model->SetSpinAngles(spin, model->GetSpinAngles().y, spin);
}

// A skipping action leaves the image alone, because the actions that follow it may still use it.
// Otherwise the art's texture is taken off while the model is still attached, then the model is
// detached and the image deleted. A model found here implies that the image exists.
void CFlyMapPiceAction::Stop() {
    if (m_skip) return;
    Instance_Image* image = m_image.Get();
    if (MeshModel* model = ModelOf(m_image)) {
        model->SetTexture({});
        image->SetMeshModel(nullptr);
    }
    if (image) image->Delete();
}

Instance_Image* CreateMapPieceModel(Instance_Movie& parent, const WString& name, const WString& mesh,
                                    TPoint<float> position) {
    auto* image = DynamicCast<Instance_Image>(parent.CreateInstance(u"renderTexture.png", name).Get());
    if (!image) return nullptr;
    // Without a factory the image is still returned, only without a model, so callers have to
    // check GetMeshModel().
    if (auto* factory = TarnEngine::MeshModelFactory::GetInstance()) image->SetMeshModel(factory->CreateMeshModel(mesh));
    image->SetScaleY(-1.0f);
    // Moving the registration point to the middle of the image is what puts its centre, and not
    // its corner, on the given position.
    image->SetRegistrationPoint(image->GetImageWidth() / 2.0f, image->GetImageHeight() / 2.0f);
    image->SetPosition(position.x, position.y);
    if (MeshModel* model = image->GetMeshModel()) {
        SetModelRotation(*model, kMapPieceTiltX, kMapPieceTiltY, kMapPieceTiltZ);
        model->SetPosition(0.0f, 0.0f, 0.0f);
    }
    return image;
}

void DressMapPieceModel(Instance_Image* image, const Instance_Movie* art) {
    MeshModel* model = image ? image->GetMeshModel() : nullptr;
    if (!model) return;
    if (const Instance_Image* picture = art ? FirstChildImage(*art) : nullptr) {
        model->SetTexture(picture->GetTexture());
        model->SetTextureRect(picture->GetTextureRect());
    }
    // Runs last, after the texture rectangle is set, and also when no art was found, so the model
    // gets its buffers either way.
    model->CreateBuffers();
}

// Can be called again for a new level, since the places are rebuilt from scratch. Numbering must
// have no gaps: the first missing place ends the search. With 4 pieces, places 1 to 4 are kept and
// 5 and 6 are hidden. Without a panel the list stays empty.
void MapPieceFlight::Prepare(CMatchBoard& board, int32_t pieceCount) {
    m_pieceCount = pieceCount;
    m_places.clear();
    const Instance_Movie* parent = board.GetParentMovie().Get();
    m_leftPanel = WeakRef<Instance_Movie>(parent ? AsMovieInstance(parent->GetNamedChild(u"LeftPanel")) : nullptr);
    const Instance_Movie* panel = m_leftPanel.Get();
    if (!panel) return;
    for (int32_t k = 1; k <= 6; ++k) {
        Instance_Movie* place = AsMovieInstance(panel->GetNamedChild(WString::Format(u"MapPlace%d", k)));
        if (!place) break;
        if (k <= pieceCount) {
            m_places.emplace_back(place);
        } else {
            place->SetVisible(false);
        }
    }
}

// Makes two movies in the panel: the 3D image that flies and the flat one that becomes the piece's
// own movie. The sound plays even when the panel or the piece is missing; nothing else is changed
// in that case.
void MapPieceFlight::FlyPiece(CMatchBoard& board, const THolder<CGameObjectBase>& piece, const WString& picture,
                              float flightTime, bool playSound) {
    m_flightTime = flightTime;
    if (playSound) PlaySound(u"Habitat get");
    Instance_Movie* panel = m_leftPanel.Get();
    Instance_Movie* pieceMovie = piece ? piece->movie.Get() : nullptr;
    if (!panel || !pieceMovie) return;
    // The piece's place on the screen, then in the panel.
    TPoint<float> start = pieceMovie->GetPosition();
    // Goes through screen coordinates because the piece and the panel have different parents. This
    // must happen before the piece's movie is deleted below.
    if (Instance_Movie* parent = pieceMovie->GetParent().Get()) parent->LocalToGlobal(start.x, start.y);
    panel->GlobalToLocal(start.x, start.y);

    const bool isArt = picture == u"tile_art";
    Instance_Image* image = CreateMapPieceModel(*panel, WString::Format(u"%dbottom_pice3d", m_flownCount),
                                                u"wer1.md5mesh", start);
    if (image) {
        // The spin lasts exactly as long as the flight and deletes the image when it stops.
        board.AddAction(MakeAction<CFlyMapPiceAction>(WeakRef<Instance_Image>(image), false, flightTime, 0.0f, 0.0f,
                                                      isArt ? 1.0f : 2.0f, 20.0f, 1.0f));
    }

    // The counter changes between the two names: the first piece gets "0bottom_pice3d" for its 3D
    // image and "1bottom_pice" for the flat one.
    ++m_flownCount;
    Instance_Movie* bottom =
        AsMovieInstance(panel->CreateInstance(picture, WString::Format(u"%dbottom_pice", m_flownCount)));
    // The model reads its texture from the flat picture, so this must come before the picture is
    // deleted. For art the picture then stays as the flat piece; otherwise "tile_1" takes its
    // place.
    DressMapPieceModel(image, bottom);
    if (!isArt) {
        if (bottom) bottom->Delete();
        bottom = AsMovieInstance(panel->CreateInstance(u"tile_1", WString::Format(u"%dbottom_pice2", m_flownCount)));
    }

    // Added before the place is chosen, so the count used below is at least 1 and the index cannot
    // fall below zero.
    m_flownPieces.push_back(piece);
    pieceMovie->Delete();
    // From here the piece refers to the flat movie in the panel, or to none if that could not be
    // created.
    piece->SetMovie(WeakRef<Instance_Movie>(bottom));
    // Pieces beyond the last place share the last one.
    TPoint<float> target = start;
    if (!m_places.empty()) {
        // With 4 places, the third piece gets index 2 and the sixth gets index 3. Without places
        // the target stays at the start, so the piece shows up where it was.
        const size_t index = std::min(m_flownPieces.size(), m_places.size()) - 1;
        if (const Instance_Movie* place = m_places[index].Get()) target = place->GetPosition() + TPoint<float>{1.0f, 5.0f};
    }

    if (bottom) {
        bottom->Update(1.0f);
        // A piece without size keeps its scale.
        const float width = bottom->GetWidth(false);
        const float height = bottom->GetHeight(false);
        // Fits the piece into 37.5 by 37.5 units, each axis on its own, so proportions may change:
        // a width of 100 gives a horizontal scale of 0.375 and a height of 50 a vertical scale of
        // 0.75.
        bottom->SetScale(width > 0.0f ? 0.75f * 50.0f / width : 1.0f, height > 0.0f ? 0.75f * 50.0f / height : 1.0f);
        bottom->SetPosition(target.x, target.y);
        bottom->SetVisible(false);
    }
    THolder<CActionBase> flight = MakeFlyAction(
        WeakRef<Instance_Base>(image), flightTime, MakeDoLineStrategy(start, target),
        MakeDoLineStrategy(TPoint<float>{1.0f, 1.0f}, TPoint<float>{0.75f, 0.75f}), MakeDoNothingStrategy<float>(),
        MakeDoNothingStrategy<float>(), false);
    // The flight and the shrink both finish at their first update when the image is gone, and the
    // skipping action finishes in Start(), so showing the flat piece does not depend on the 3D
    // image.
    flight
        ->AddFollowUp(
            MakeAction<CFlyMapPiceAction>(WeakRef<Instance_Image>(image), true, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f))
        ->AddFollowUp(MakeScaleAction(WeakRef<Instance_Base>(image), 0.5f,
                                      MakeDoLineStrategy(TPoint<float>{0.75f, 0.75f}, TPoint<float>{0.0f, 0.0f}), false))
        ->AddFollowUp(MakeSetVisibleAction(WeakRef<Instance_Base>(bottom), true));
    board.AddAction(flight);
}

// Lets go of the pieces and places but keeps m_flownCount, so later movies do not reuse the
// earlier names. The next piece begins at the first place again, because the index comes from the
// size of m_flownPieces. Prepare() has to run before further flights, or they would have no place
// to go to.
void MapPieceFlight::Clear() {
    m_flownPieces.clear();
    m_places.clear();
}
