#pragma once
// The pop-ups of quest levels pause the level's screen, "GameScreen", while
// they are open. The screen is looked up when the pause is set, so an action
// queued on the board never holds a screen that has gone.

#include "game/core/board/BoardPauseType.h"
#include "game/core/framework/Action.h"

class IPausable;

// The open "GameScreen" when it is a pausable screen; null otherwise.
IPausable* FindGameScreen();
// Sets the open "GameScreen"'s pause mask; nothing when it is not open.
void SetGameScreenPause(BoardPauseType mask);
// A CExecuteAction1<BoardPauseType> that sets the mask when it starts.
THolder<CActionBase> MakeGameScreenPauseAction(BoardPauseType mask);
