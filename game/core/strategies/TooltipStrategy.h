#pragma once
// One-off tutorial pop-ups of quest levels: a click inside the exit without
// a power-up, the exit key used too early or refused, a refused shovel or a
// power-up that has run out each choose a tutorial number, and the next
// update opens "TutorialPopup_<number>" over the board, pausing the game
// screen until one of its buttons is pressed. Its buttons can also hand out
// the exit key or end the level; its check box sets the player's tips
// option. The first level never shows them.

#include <cstdint>

#include "engine/scene/movie/Instance_Movie.h"
#include "engine/scene/widgets/Listeners.h"
#include "game/core/board/IBoardStrategy.h"

namespace TarnEngine {
class Button;
class CheckBox;
}  // namespace TarnEngine

class CTooltipStrategy : public IBoardStrategy,
                         public TarnEngine::CheckBoxListener,
                         public TarnEngine::ButtonListener {
public:
    // The pop-ups appear in the movie.
    static THolder<IBoardStrategy> Create(const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& parentMovie);
    // Stops listening to the pop-up, which may outlive the board.
    ~CTooltipStrategy() override;

    void Update(CMatchBoard& board, float dt) override;
    void Init(CMatchBoard& board) override;
    void OnPropertyChanged(CMatchBoard& board, int32_t index, int32_t arg, float value, const void* extra) override;
    // The player's tips option takes the box's new state.
    void HandleCheckBoxPressed(TarnEngine::CheckBox* checkBox) override;
    // Closes the pop-up; the resume button hands out the exit key, the exit button ends the level.
    void OnButtonClick(TarnEngine::Button* button) override;

    // Opens the pending tutorial's pop-up, unless one is open or none is pending.
    void ShowPendingTutorial(CMatchBoard& board);

    int32_t GetPendingTutorial() const { return m_pendingTutorial; }
    bool IsPopupOpen() const { return m_popupOpen; }
    const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& GetPopup() const { return m_popup; }

private:
    explicit CTooltipStrategy(const TarnEngine::WeakRef<TarnEngine::Instance_Movie>& parentMovie)
        : m_parentMovie(parentMovie) {}
    // The pop-up's buttons and check box report here; the old ones no longer do.
    void ListenToPopup(TarnEngine::Instance_Movie& popup);
    void StopListening();

    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_parentMovie;
    TarnEngine::WeakRef<TarnEngine::Instance_Movie> m_popup;
    THolder<CMatchBoard> m_board;
    bool m_popupOpen = false;
    int32_t m_pendingTutorial = -1;
    TarnEngine::WeakRef<TarnEngine::Button> m_resumeButton;
    TarnEngine::WeakRef<TarnEngine::Button> m_exitButton;
    TarnEngine::WeakRef<TarnEngine::Button> m_okButton;
    TarnEngine::WeakRef<TarnEngine::CheckBox> m_doNotShow;
};
