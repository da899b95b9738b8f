#pragma once
// The power-ups that act on cells around their target: the selecting ones
// (divining rod, rifle, trap, dynamite) choose cells and hit their tiles at
// their start and collect the chips at their stop; the shovel only digs
// tiles; the shotgun, the earthquake and the tidal wave hold the board's
// rules still (pause bits 2) while they run.

#include <cstdint>

#include "game/core/powerups/PowerUps.h"

// The selections of the selecting power-ups aimed at (column, row), also the panel's preview.
// Up the column from the target, as many cells past it as equipment 7's first value.
CellList SelectDiviningRodCells(const CMatchBoard& board, int32_t column, int32_t row, int32_t level);
// Right along the row from the target, as many cells past it as equipment 4's first value.
CellList SelectRifleCells(const CMatchBoard& board, int32_t column, int32_t row, int32_t level);
// The chips of the target's kind in the smallest square (radius 1 to 21)
// that holds more of them than equipment 1's first value.
CellList SelectTrapCells(const CMatchBoard& board, int32_t column, int32_t row, int32_t level);
// The level's 5 x 5 pattern around the target; no cell for a level outside 0 to 3.
CellList SelectTNTCells(const CMatchBoard& board, int32_t column, int32_t row, int32_t level);

// What the selecting power-ups share: the selection at the start, a short
// run, and the area finish at the stop.
class CSelectingPowerUp : public CPowerUpsBase {
public:
    CSelectingPowerUp(int32_t level, float runTime, int32_t equipmentId)
        : m_level(level), m_runTime(runTime), m_equipmentId(equipmentId) {}
    bool CanStart() override { return TargetHoldsChipOnGround(); }
    bool JoinsRunningList() const override { return true; }
    void Update(float dt) override;
    void Stop() override;

    const CellList& GetSelection() const { return m_selection; }

protected:
    // Takes the selection and hits the tiles under it.
    void Select(CellList cells);

    int32_t m_level;
    CellList m_selection;

private:
    float m_elapsed = 0.0f;
    float m_runTime;
    int32_t m_equipmentId;
};

class CDiviningRod : public CSelectingPowerUp {
public:
    explicit CDiviningRod(int32_t level) : CSelectingPowerUp(level, 0.3f, 7) {}
    void Start() override;
};

class CRifle : public CSelectingPowerUp {
public:
    explicit CRifle(int32_t level) : CSelectingPowerUp(level, 0.01f, 4) {}
    void Start() override;
};

class CTNT : public CSelectingPowerUp {
public:
    explicit CTNT(int32_t level) : CSelectingPowerUp(level, 0.3f, 3) {}
    void Start() override;
};

class CTrap : public CSelectingPowerUp {
public:
    explicit CTrap(int32_t level) : CSelectingPowerUp(level, 0.3f, 1) {}
    void Start() override;
};

// Digs the breakable top tiles of as many random cells of the play window as
// equipment 8's first value; it collects no chip.
class CShovel : public CPowerUpsBase {
public:
    explicit CShovel(int32_t level) : m_level(level) {}
    // Refuses, posting 75, without a diggable tile or on a target without a chip on ground.
    bool CanStart() override;
    bool JoinsRunningList() const override { return true; }
    void Start() override;
    void Update(float dt) override;
    void Stop() override { m_running = false; }

    const CellList& GetCandidates() const { return m_candidates; }
    bool IsRunning() const { return m_running; }

private:
    float m_elapsed = 0.0f;
    CellList m_candidates;
    bool m_running = false;
    int32_t m_level;
};

// Random chips off the target's row and column within equipment 2's second
// value, as many as its first value, and the target, collected at once.
class CShotgun : public CPowerUpsBase {
public:
    explicit CShotgun(int32_t level) : m_level(level) {}
    bool CanStart() override { return TargetHoldsChipOnGround(); }
    bool JoinsRunningList() const override { return false; }
    void Start() override;
    void Update(float) override { Finish(); }
    void Stop() override;

    const CellList& GetSelection() const { return m_selection; }

private:
    CellList m_selection;
    int32_t m_level;
};

// Shakes the board for 3 s and flings every chip of the target's kind off it, one after the other.
class CEarthquake : public CPowerUpsBase {
public:
    bool CanStart() override;
    bool JoinsRunningList() const override { return false; }
    void Start() override;
    void Update(float dt) override;
    void Stop() override;

    const CellList& GetSelection() const { return m_selection; }

private:
    void Fling(const THolder<CCellBase>& cell);

    float m_elapsed = 0.0f;
    float m_collectTimer = 0.0f;
    CellList m_selection;
    size_t m_next = 0;
    TPoint<float> m_boardPosition;
    float m_boardScale = 1.0f;
};

// A wave sweeps the board for 2 s; afterwards the swept cells get new chips
// (refill) or their chips shuffled, popping in kind by kind.
class CTidalWave : public CPowerUpsBase {
public:
    explicit CTidalWave(bool refill) : m_refill(refill) {}
    bool JoinsRunningList() const override { return true; }
    void Start() override;
    void Update(float dt) override;
    void Stop() override;

    const CellList& GetSelection() const { return m_selection; }

private:
    float m_elapsed = 0.0f;
    CellList m_selection;
    bool m_refill;
};
