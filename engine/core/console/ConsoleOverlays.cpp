// The console's pages over its movie: the selectors along the top, the
// current page, the input line at the bottom, and the clicks that switch pages.

#include <algorithm>

#include "engine/core/app/UserInput.h"
#include "engine/core/console/Console.h"
#include "engine/render/canvas/RenderCanvas.h"
#include "engine/scene/movie/Instance_Movie.h"

namespace TarnEngine {

namespace {

// Hit-area kinds on the console's canvas.
constexpr int32_t kSelectorHit = 1;
// The direction of a step travels in the second id pair: 0 for back, 1 for forward.
constexpr int32_t kStepHit = 2;

constexpr int32_t kTextSize = 10;
constexpr uint32_t kTextColour = 0xFFFFFFFF;
constexpr uint32_t kShade = 0x80000000;
constexpr float kSelectorWidth = 80.0f;
// Also the width of the two step arrows, which are square.
constexpr float kSelectorHeight = 16.0f;

}  // namespace

void ConsoleOverlayPrintBuffer::Draw(UserInterface&, Instance_Movie& movie, const RectF& rect) {
    IRenderCanvas* canvas = movie.GetCanvas(true);
    if (!canvas) return;
    canvas->DrawRect({rect.left, rect.top}, {rect.right, rect.bottom}, kShade, true);
    const std::vector<WString>& lines = m_console.GetPrintBuffer();
    const size_t shown = std::min(lines.size(), kShownLines);
    for (size_t k = 0; k < shown; ++k) {
        // Rows are placed from the bottom up, newest first: k = 0 lies 21 units above the bottom
        // edge, k = 2 lies 43 above it. With 100 lines in the buffer, entries 99 down to 40 are
        // drawn.
        const float y = rect.bottom - 21.0f - 11.0f * static_cast<float>(k);
        canvas->DrawText({rect.left, y}, kTextSize, kTextColour, lines[lines.size() - 1 - k]);
    }
}

bool Console::AddOverlay(IConsoleOverlay* overlay) {
    if (!overlay) return false;
    // The console keeps only the pointer, so the page must outlive its use here. A page's number
    // is its place in this list plus one, and adding the same page twice gives it two numbers.
    m_overlays.push_back(overlay);
    return true;
}

void Console::SetMovie(const WeakRef<Instance_Movie>& movie) { m_movie = movie; }

bool Console::IsVisible() const {
    const Instance_Movie* movie = m_movie.Get();
    return movie && movie->GetVisible();
}

void Console::SelectOverlay(UserInterface& ui, size_t number) {
    Instance_Movie* movie = m_movie.Get();
    if (!movie) return;
    // The old page is told while m_currentOverlay still names it, and the new one only after the
    // number has changed. Selecting the current page again therefore deactivates and reactivates
    // it. Without a movie the selection stays as it was.
    if (m_currentOverlay != 0) m_overlays[m_currentOverlay - 1]->OnDeactivate(ui, *movie);
    m_currentOverlay = number <= m_overlays.size() ? number : 0;
    if (m_currentOverlay != 0) m_overlays[m_currentOverlay - 1]->OnActivate(ui, *movie);
}

bool Console::HandleMouseDown(UserInterface& ui, const ConsoleMouse& mouse) {
    Instance_Movie* movie = m_movie.Get();
    IRenderCanvas* canvas = movie ? movie->GetCanvas(false) : nullptr;
    if (!movie) return false;
    CanvasIds ids{0, 0};
    CanvasIds second{0, 0};
    float x = static_cast<float>(mouse.position.x);
    float y = static_cast<float>(mouse.position.y);
    // Draw registers the hit areas in the movie's own coordinates, so the click is converted
    // before the test. The page further down still receives the original, unconverted mouse
    // values.
    movie->GlobalToLocal(x, y);
    if (canvas && canvas->HitTest({x, y}, ids, second)) {
        if (ids.first == kSelectorHit) {
            SelectOverlay(ui, static_cast<size_t>(std::max(ids.second, 0)));
            return true;
        }
        if (ids.first == kStepHit) {
            const size_t count = m_overlays.size();
            // Stepping runs through count + 1 stops, because 0 (no page) is one of them. With 3
            // pages, forward from 3 gives 4 % 4 = 0, and back from 2 gives 5 % 4 = 1. Adding count
            // steps back by one without the unsigned number going below zero.
            const size_t next = second.first != 0 ? (m_currentOverlay + 1) % (count + 1)
                                                  : (m_currentOverlay + count) % (count + 1);
            SelectOverlay(ui, next);
            return true;
        }
    }
    if (m_currentOverlay == 0) return false;
    return m_overlays[m_currentOverlay - 1]->OnMouseDown(ui, *movie, mouse);
}

// The selectors go along the top edge: one per page, then the step arrows.
void Console::Draw(UserInterface& ui, const RectF& rect) {
    Instance_Movie* movie = m_movie.Get();
    IRenderCanvas* canvas = movie ? movie->GetCanvas(true) : nullptr;
    if (!canvas) return;
    canvas->Clear();
    // The page is drawn first, so that the selectors and the input line come out on top of it.
    if (m_currentOverlay != 0) m_overlays[m_currentOverlay - 1]->Draw(ui, *movie, rect);
    float x = rect.left;
    for (size_t i = 0; i < m_overlays.size(); ++i, x += kSelectorWidth) {
        const bool current = i + 1 == m_currentOverlay;
        canvas->DrawRect({x, rect.top}, {x + kSelectorWidth - 2.0f, rect.top + kSelectorHeight},
                         current ? 0xC0406080u : kShade, true);
        canvas->DrawText({x + 4.0f, rect.top + 2.0f}, kTextSize, kTextColour, m_overlays[i]->GetName());
        // The hit area is as wide as the drawn box, so the 2 units between selectors belong to
        // none. Its second id is the page number that HandleMouseDown passes to SelectOverlay.
        canvas->AddHitRect({x, rect.top}, {x + kSelectorWidth - 2.0f, rect.top + kSelectorHeight},
                           {kSelectorHit, static_cast<int32_t>(i + 1)}, {0, 0});
    }
    const char16_t* arrows[2] = {u"<", u">"};
    // The loop counter picks the arrow and is also stored as the direction that HandleMouseDown
    // reads.
    for (int32_t forward = 0; forward < 2; ++forward, x += kSelectorHeight + 2.0f) {
        canvas->DrawRect({x, rect.top}, {x + kSelectorHeight, rect.top + kSelectorHeight}, kShade, true);
        canvas->DrawText({x + 4.0f, rect.top + 2.0f}, kTextSize, kTextColour, arrows[forward]);
        canvas->AddHitRect({x, rect.top}, {x + kSelectorHeight, rect.top + kSelectorHeight}, {kStepHit, 0},
                           {forward, 0});
    }
    // Below the log's newest line, which sits 21 units above the bottom.
    canvas->DrawRect({rect.left, rect.bottom - 10.0f}, {rect.right, rect.bottom}, 0xC0000000u, true);
    canvas->DrawText({rect.left + 2.0f, rect.bottom - 10.0f}, kTextSize, kTextColour, u"> " + GetInputLine());
}

// Enter runs the line as typed; Backspace takes the character before the caret.
void Console::TypeCharacter(char16_t character) {
    // Every edit here and in PressKey keeps m_caret between 0 and the length of m_input, which the
    // insert and erase calls depend on.
    switch (character) {
        case u'\r':
        case u'\n': {
            // The line is copied and the input reset before it runs, so a command that comes back
            // to this console finds the input empty. If '\r' and '\n' both arrive, the second
            // meets an empty line and runs nothing.
            const WString line = m_input;
            m_input.clear();
            m_caret = 0;
            if (!line.empty()) Execute(line, true);
            return;
        }
        case u'\b':
            // The caret moves first, so the erased character is the one it passes: with "abc" and
            // the caret at 2, 'b' goes and the caret ends at 1.
            if (m_caret > 0) m_input.erase(--m_caret, 1);
            return;
        default:
            if (character < u' ') return;
            m_input.insert(m_caret++, 1, character);
    }
}

void Console::PressKey(uint16_t keyCode) {
    switch (keyCode) {
        case kKeyDelete:
            if (m_caret < m_input.size()) m_input.erase(m_caret, 1);
            return;
        case kKeyHome:
            m_caret = 0;
            return;
        case kKeyEnd:
            m_caret = m_input.size();
            return;
        case kKeyLeft:
            if (m_caret > 0) --m_caret;
            return;
        case kKeyRight:
            if (m_caret < m_input.size()) ++m_caret;
            return;
        case kKeyUp:
        case kKeyDown: {
            // With 3 lines in the history the position starts at 3, the new line. Up moves to 2,
            // the newest entry, and stops at 0; Down from 2 returns to 3 and empties the input.
            // Text typed but not yet run is replaced either way.
            m_recalled = std::min(m_recalled, m_history.size());
            if (keyCode == kKeyUp && m_recalled > 0) --m_recalled;
            if (keyCode == kKeyDown && m_recalled < m_history.size()) ++m_recalled;
            m_input = m_recalled < m_history.size() ? m_history[m_recalled] : WString();
            m_caret = m_input.size();
            return;
        }
        default:
            return;
    }
}

WString Console::GetInputLine() const {
    WString line = m_input;
    // The mark goes into a copy, so it never becomes part of the command: "ab" with the caret at 1
    // shows as "a|b".
    line.insert(m_caret, 1, u'|');
    return line;
}

}  // namespace TarnEngine
