/*
 * Centres a panel in the layout and draws an integer with digit movies. Loading collects the digit
 * slots, records the resting position and measures half a step between the first two digits.
 * SetNumber then rebuilds the display from that: reset, digits from the lowest up, centring, sign,
 * separators. Changed alignment, separator and slot settings take effect at the next SetNumber.
 */
#include "engine/scene/widgets/Panel.h"

#include <cmath>
#include <cstdlib>

#include "engine/scene/image/Instance_Image.h"
#include "engine/scene/widgets/Screen.h"

namespace TarnEngine {

TARN_IMPLEMENT_INSTANCE_CLASS(Panel, Container, u"Panel", &Panel::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(Panel)
TARN_IMPLEMENT_INSTANCE_CLASS(BitmapNumber, Instance_Movie, u"BitmapNumber", &BitmapNumber::RegisterLua)
TARN_IMPLEMENT_LUA_CLASS(BitmapNumber)

void Panel::Center(float x, float y, float width, float height) {
    if (width < 0.0f) width = GetWidth(false);
    if (height < 0.0f) height = GetHeight(false);
    const TPoint<float> layout = GetLayoutSize();
    // Centres between x and the layout's far edge: with x 200, a layout 800 wide and a width of
    // 100 the result is 200 + 300 - 50 = 450.
    SetPosition(x + (layout.x - x) * 0.5f - width * 0.5f, y + (layout.y - y) * 0.5f - height * 0.5f);
}

BitmapNumber::BitmapNumber() { SetEventHandler(this); }

namespace {

// The first image child's box in the digit movie's parent space; false without one.
bool FirstImageBox(Instance_Movie& digit, float box[4]) {
    for (Instance_Base* child : digit.GetRenderOrder()) {
        if (DynamicCast<Instance_Image>(child)) {
            child->GetBounds(box[0], box[1], box[2], box[3], false);
            box[0] += digit.GetX();
            box[2] += digit.GetX();
            box[1] += digit.GetY();
            box[3] += digit.GetY();
            return true;
        }
    }
    return false;
}

}  // namespace

void BitmapNumber::OnLoad(WeakRef<Instance_Base> sender) {
    if (sender.Get() != this) return;
    m_base = GetPosition();
    m_digits.clear();
    m_halfStep = {0.0f, 0.0f};
    for (int32_t index = 0;; ++index) {
        Instance_Movie* movie = FindChildMovie(WString::Format(u"digit_%d", index));
        // The first missing number ends the list: digit_0, digit_1 and digit_3 give two slots.
        if (!movie) break;
        Digit digit{WeakRef<Instance_Movie>(movie), movie->GetChildByName(u"minus"), movie->GetChildByName(u"point")};
        if (digit.minus) digit.minus->SetVisible(false);
        if (digit.point) digit.point->SetVisible(false);
        m_digits.push_back(digit);
    }
    float first[4];
    float second[4];
    if (m_digits.size() >= 2 && m_digits[0].movie && m_digits[1].movie && FirstImageBox(*m_digits[0].movie.Get(), first) &&
        FirstImageBox(*m_digits[1].movie.Get(), second)) {
        const float unionWidth = std::max(first[2], second[2]) - std::min(first[0], second[0]);
        const float unionHeight = std::max(first[3], second[3]) - std::min(first[1], second[1]);
        // With images spanning 0 to 20 and 24 to 44 the union is 44 wide, so the half step is (44
        // - 20) / 2 = 12.
        m_halfStep.x = (unionWidth - (first[2] - first[0])) * 0.5f;
        m_halfStep.y = (unionHeight - (first[3] - first[1])) * -0.5f;
    }
    SetNumber(m_number);
}

void BitmapNumber::SetNumber(int32_t number) {
    // Centring moves the movie, so each call starts again from the position recorded on load;
    // otherwise the shifts would add up.
    SetPosition(m_base.x, m_base.y);
    m_number = number;
    m_shownCount = 0;
    for (Digit& digit : m_digits) {
        Instance_Movie* movie = digit.movie.Get();
        if (!movie) continue;
        movie->SetFrame(0);
        movie->SetVisible(m_showAllSlots);
        if (digit.minus) digit.minus->SetVisible(false);
        if (digit.point) digit.point->SetVisible(false);
    }
    const int32_t slots = static_cast<int32_t>(m_digits.size());
    // Negating as unsigned also covers the lowest int32_t, whose magnitude 2147483648 does not fit
    // the signed type.
    uint32_t magnitude = number < 0 ? 0u - static_cast<uint32_t>(number) : static_cast<uint32_t>(number);
    int32_t length = 1;
    for (uint32_t rest = magnitude / 10; rest; rest /= 10) ++length;
    std::vector<int32_t> shownSlots;
    for (int32_t i = 0; i < length; ++i, magnitude /= 10) {
        // Digits come lowest first. For 305 in five slots, left and centred use slots 2, 1, 0 for
        // 5, 0, 3, while right uses 4, 3, 2.
        const int32_t slot = m_alignment == NumberAlignment::Right ? slots - m_shownCount - 1 : length - m_shownCount - 1;
        if (slot < 0 || slot >= slots || !m_digits[slot].movie) continue;
        Instance_Movie* movie = m_digits[slot].movie.Get();
        movie->SetFrame(static_cast<int32_t>(magnitude % 10));
        movie->SetVisible(true);
        shownSlots.push_back(slot);
        ++m_shownCount;
    }
    if (m_alignment == NumberAlignment::Centre && m_shownCount < slots) {
        // Half the unused slots is the shift of the whole movie. Three digits in five slots give
        // 1.0, a move by digit_1's position; two digits give 1.5, which adds the half step.
        const float half = static_cast<float>(slots - m_shownCount) * 0.5f;
        const int32_t whole = static_cast<int32_t>(std::floor(half));
        if (Instance_Movie* anchor = m_digits[whole].movie.Get()) {
            const bool odd = half != static_cast<float>(whole);
            SetPosition(std::floor(m_base.x + anchor->GetX() + (odd ? m_halfStep.x : 0.0f)),
                        std::floor(m_base.y + anchor->GetY() + (odd ? m_halfStep.y : 0.0f)));
        }
    }
    if (number < 0) {
        // The sign belongs to the highest digit shown: right-aligned with three of five slots
        // used, that is slot 2.
        const int32_t slot = m_alignment == NumberAlignment::Right ? slots - m_shownCount : 0;
        if (slot >= 0 && slot < slots && m_digits[slot].minus) m_digits[slot].minus->SetVisible(true);
    }
    if (m_groupSeparators) {
        // shownSlots runs from the lowest digit, so for 1234567 entries 3 and 6, the digits 4 and
        // 1, show their points.
        for (size_t i = 3; i < shownSlots.size(); i += 3) {
            if (Instance_Base* point = m_digits[shownSlots[i]].point.Get()) point->SetVisible(true);
        }
    }
}

}  // namespace TarnEngine
