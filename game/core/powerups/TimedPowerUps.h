#pragma once
// The power-ups that change the rules of play for a while or open
// something: the freeze stops the level clock, the spyglass zooms the board
// out, the tea and the hourglass signal the strategies, the whip opens the
// mini map, the wind storm blows over a moving board, and the keys open a
// lock or the exit. Most of their work is board properties the strategies act on.

#include <cstdint>

#include "game/core/powerups/PowerUps.h"

// Stops the level clock for 30 s and shows the frost on the left panel's
// clock. A freeze started while one runs adds its time to the running one
// and ends at once, leaving the running one alone at its stop.
class CFreeze : public CPowerUpsBase {
public:
    ~CFreeze() override;
    bool JoinsRunningList() const override { return true; }
    void Start() override;
    void Update(float dt) override;
    void Stop() override;

    float GetRunTime() const { return m_runTime; }
    const WeakRef<Instance_Movie>& GetFreezeMovie() const { return m_freezeMovie; }
    // The freeze doing the work, or none.
    static CFreeze* GetRunning();

private:
    float m_elapsed = 0.0f;
    float m_runTime = 30.0f;
    WeakRef<Instance_Movie> m_freezeMovie;
    WeakRef<Instance_Movie> m_clockMovie;
    bool m_lowTime = false;
};

// Zooms the board out to 0.7 for equipment 6's first value in seconds.
// Like the freeze, a second one only extends the running one.
class CSpyglass : public CPowerUpsBase {
public:
    explicit CSpyglass(int32_t level) : m_level(level) {}
    ~CSpyglass() override;
    bool JoinsRunningList() const override { return true; }
    void Start() override;
    void Update(float dt) override;
    void Stop() override;

    float GetRunTime() const { return m_runTime; }
    static CSpyglass* GetRunning();

private:
    void ScaleBoard(float scale);

    float m_elapsed = 0.0f;
    float m_runTime = 40.0f;
    float m_baseScale = 1.0f;
    bool m_warned = false;
    bool m_zoomedOut = false;
    int32_t m_level;
};

// Signals the strategies (61 at the target) for equipment 9's first value in seconds.
class CTea : public CPowerUpsBase {
public:
    explicit CTea(int32_t level) : m_runTime(GetEquipmentValue(9, level)), m_level(level) {}
    bool JoinsRunningList() const override { return true; }
    void Start() override;
    void Update(float dt) override;
    void Stop() override;

private:
    float m_elapsed = 0.0f;
    float m_runTime;
    bool m_warned = false;
    int32_t m_level;
};

// Tells the clock strategies to add time; refused (posting 56) for a player without time limits.
class CHourglass : public CPowerUpsBase {
public:
    explicit CHourglass(int32_t value) : m_value(value) {}
    bool CanStart() override;
    bool JoinsRunningList() const override { return true; }
    void Start() override { Post(BoardProperty::PowerUpUsed, 10, static_cast<float>(m_value)); }
    void Update(float dt) override;

private:
    float m_elapsed = 0.0f;
    int32_t m_value;
};

// Opens the mini map, which does the rest.
class CWhip : public CPowerUpsBase {
public:
    explicit CWhip(int32_t level) : m_level(level) {}
    bool JoinsRunningList() const override { return true; }
    void Start() override;
    void Update(float dt) override;

    int32_t GetLevel() const { return m_level; }

private:
    float m_elapsed = 0.0f;
    int32_t m_level;
};

// Stronger view impulses and a wind that turns with the moving board for
// 30 s. Never started as things stand: it always refuses.
class CWindStorm : public CPowerUpsBase {
public:
    bool CanStart() override { return false; }
    bool JoinsRunningList() const override { return true; }
    void Start() override;
    void Update(float dt) override;
    void Stop() override;

    const WeakRef<Instance_Movie>& GetWindMovie() const { return m_wind; }

private:
    TPoint<float> Registration() const;
    void FadeOutWind(float seconds);

    float m_elapsed = 0.0f;
    TPoint<float> m_lastRegistration;
    WeakRef<Instance_Movie> m_wind;
};

// Opens the lock of the key's kind (value5 of the object type at the
// parameter) under the target; refused when there is none.
class CKeyPowerUp : public CPowerUpsBase {
public:
    bool CanStart() override;
    bool JoinsRunningList() const override { return true; }
    void Start() override;

    const THolder<CGameObjectBase>& GetLock() const { return m_lock; }

private:
    THolder<CGameObjectBase> m_lock;
};

// Opens the exit under the target once every map piece was found; before
// that it posts 65 and refuses.
class CKeyExitPowerUp : public CPowerUpsBase {
public:
    bool CanStart() override;
    bool JoinsRunningList() const override { return true; }
    void Start() override;

    const THolder<CGameObjectBase>& GetExit() const { return m_exit; }

private:
    THolder<CGameObjectBase> m_exit;
};
