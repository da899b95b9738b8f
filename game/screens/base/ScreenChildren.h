#pragma once
// Lookups and settings of a screen's named children that the game's screens share.

#include "engine/scene/movie/Instance_Movie.h"
#include "engine/scene/text/Instance_Text.h"
#include "game/screens/controls/CButtonControl.h"

// Sets the text of the movie's text child at the path; nothing when either is missing.
inline void SetChildText(TarnEngine::Instance_Movie* movie, const TarnEngine::WString& path,
                         const TarnEngine::WString& text) {
    if (TarnEngine::Instance_Text* child = movie ? movie->FindChildText(path) : nullptr) child->SetText(text);
}

// Shows or hides the movie's child at the path; nothing when either is missing.
inline void SetChildVisible(TarnEngine::Instance_Movie* movie, const TarnEngine::WString& path, bool visible) {
    TarnEngine::Instance_Base* child = movie ? movie->GetChildByName(path).Get() : nullptr;
    if (child) child->SetVisible(visible);
}

// The movie's child at the path when it is a game button; null otherwise.
inline CButtonControl* FindChildButton(const TarnEngine::Instance_Movie& movie, const TarnEngine::WString& path) {
    return TarnEngine::DynamicCast<CButtonControl>(movie.GetChildByName(path).Get());
}
