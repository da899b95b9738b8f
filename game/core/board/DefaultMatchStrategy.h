#pragma once
// The ordinary game's match rules. A match is three or more settled chips of
// matching kind in a row or a column of the play window; large matches leave
// special chips behind, and special chips in a match clear their area, line,
// cross or kind. Clears, falls and refills are decided on the model at once
// and animated by the cell actions; a possible move is searched 5 s after the
// last clear and hinted at 10 s, and a board without one is swept by the
// tidal wave. The game modes derive from it and replace single operations.

#include "game/core/board/IMatchStrategy.h"
#include "game/core/framework/Action.h"

class CDefaultMatchStrategy : public IMatchStrategy {
public:
    static THolder<IMatchStrategy> Create();

    void ApplySpecialChips(CMatchBoard& board, CellList& cells) override;
    void FindMatches(CMatchBoard& board, CellList& matches) override;
    void ResolveMatches(CMatchBoard& board, CellList& matches) override;
    THolder<CChipBase> CreateChip(CMatchBoard& board) override;
    bool CanSelect(CMatchBoard& board, const THolder<CCellBase>& cell) override;
    bool CanSwap(CMatchBoard& board, const THolder<CCellBase>& first, const THolder<CCellBase>& second) override;
    int32_t PickChipKind(CMatchBoard& board, int32_t column, int32_t row) override;
    void Update(CMatchBoard& board, float dt) override;
    void FindPossibleMove(CMatchBoard& board, CellList& moves) override;
    void SetHintsEnabled(bool enabled) override { hintsEnabled = enabled; }
    bool IsCellSettled(CMatchBoard& board, const THolder<CCellBase>& cell) override;
    void HandleNoMoreMoves(CMatchBoard& board) override;
    void Refill(CMatchBoard& board) override;
    void ClearMatches(CMatchBoard& board, CellList& matches) override;
    void ReportSpecialSymbols(CMatchBoard& board, CellList& cells, CellKeySet& keys) override;
    bool MakeSpecialChip(CMatchBoard& board, CellList& matches, CellList& group,
                         const THolder<CCellBase>& cell) override;
    bool ApplySpecialChip(CMatchBoard& board, CellList& cells, CellKeySet& keys,
                          const THolder<CCellBase>& cell) override;
    bool ChipsMatch(const THolder<CCellBase>& first, const THolder<CCellBase>& second) override;
    // A uniform pick from the current player's chip kinds; kind 0 with a log
    // line when the player has none.
    int32_t RandomChipKind(CMatchBoard& board) override;
    void CreateSpecialChips(CMatchBoard& board, CellList& cells) override;

    bool GetHintsEnabled() const { return hintsEnabled; }
    float GetHintTimer() const { return hintTimer; }
    const CellList& GetPossibleMoves() const { return possibleMoves; }
    const THolder<CActionBase>& GetHintAction() const { return hintAction; }

protected:
    // Inserts the cell's key and appends the cell when the key is new.
    static bool AddCellIfNew(CellList& cells, CellKeySet& keys, const THolder<CCellBase>& cell);
    // The default settling test that IsCellSettled answers with.
    static bool CellSettled(const CMatchBoard& board, const THolder<CCellBase>& cell);
    // Active, holding an idle chip, and not held by its top tile.
    static bool CanFall(const THolder<CCellBase>& cell);
    // 0: every cell in the first cell's column; 1: in its row; 2: neither.
    static int32_t GetMatchShape(const CellList& cells);
    void ApplyGravity(CMatchBoard& board);
    // Highlights the possible move nearest the play window's centre.
    void ShowHint(CMatchBoard& board);
    // Marks every special chip of the board that was not hit yet and adds its cell.
    void TriggerAllSpecialChips(CMatchBoard& board, CellList& cells, CellKeySet& keys);
    void EndHint();
    // Whether the search may move the piece on the cell into a pattern; every piece may by default.
    virtual bool IsMovablePiece(CMatchBoard& board, int32_t column, int32_t row) { return true; }
    // "NoMoreMoves_letters" in the board's parent movie and an action (not queued yet) that plays it once.
    static THolder<CActionBase> MakeNoMoreMovesLetters(CMatchBoard& board);

    bool hintsEnabled = true;
    bool slideDiagonally = true;
    bool showHints = true;
    bool tidalWaveRefills = true;  // the tidal wave of a board without moves brings new chips
    THolder<CActionBase> hintAction;
    CellList possibleMoves;
    float hintTimer = 0.0f;

private:
    // The match search's settled cells of the window, kept between searches.
    std::vector<const THolder<CCellBase>*> settledCells;
    // For the default rules: the kinds of their chips, and whether each cell settled and holds a wild chip.
    std::vector<int32_t> settledKinds;
    std::vector<uint8_t> settledFlags;
};
