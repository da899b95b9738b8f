#pragma once
// Panel: a plain container that can centre itself in the layout.
// BitmapNumber: a movie that shows an integer with one child movie per digit
// ("digit_0", "digit_1", ...; frames 0 to 9), each with optional "minus" and
// "point" children for the sign and the thousands separators.

#include <cstdint>
#include <vector>

#include "engine/scene/widgets/Container.h"

namespace TarnEngine {

class Panel : public Container {
    TARN_DECLARE_CLASS(Panel)
    TARN_DECLARE_LUA_CLASS(Panel)

public:
    // A negative width or height is the panel's own.
    void Center(float x, float y, float width, float height);

    static void RegisterLua();
};

enum class NumberAlignment : int32_t { Left = 0, Right = 1, Centre = 2 };

class BitmapNumber : public Instance_Movie, public IInstanceEventHandler {
    TARN_DECLARE_CLASS(BitmapNumber)
    TARN_DECLARE_LUA_CLASS(BitmapNumber)

public:
    BitmapNumber();

    // Shows the number in the digit slots as the alignment says.
    void SetNumber(int32_t number);
    int32_t GetNumber() const { return m_number; }
    void SetAlignment(NumberAlignment alignment) { m_alignment = alignment; }
    void SetGroupSeparators(bool on) { m_groupSeparators = on; }
    void SetShowAllSlots(bool on) { m_showAllSlots = on; }
    int32_t GetShownCount() const { return m_shownCount; }

    // Collects the digit slots and measures the step between two of them.
    void OnLoad(WeakRef<Instance_Base> sender) override;

    static void RegisterLua();

private:
    struct Digit {
        WeakRef<Instance_Movie> movie;
        WeakRef<Instance_Base> minus;
        WeakRef<Instance_Base> point;
    };

    int32_t m_number = 0;
    std::vector<Digit> m_digits;
    int32_t m_shownCount = 0;
    NumberAlignment m_alignment = NumberAlignment::Left;
    bool m_groupSeparators = false;
    bool m_showAllSlots = false;
    Point m_base;
    Point m_halfStep;
};

}  // namespace TarnEngine
