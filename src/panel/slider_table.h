#pragma once

#include <QString>
#include <array>

namespace hueset {

// One adjustment slider: its control id, the id of the label that shows its value, the
// position range and default, the value of one position step and the decimals shown.
struct SliderInfo {
    int nSliderID;
    int nLabelID;
    int nMin;
    int nMax;
    int nDefault;
    float fScale;
    int nDecimals;
    const char* pszCaption; // UTF-8
};

// Row order is the order of initialisation, reset, the modified test and the search by id.
inline constexpr std::array<SliderInfo, 5> g_sliderTable { {
    { 1001, 1002, 4, 80, 20, 0.05f, 2, "对比度" },
    { 1003, 1004, -20, 20, 0, 0.05f, 2, "亮度" },
    { 1005, 1006, 0, 60, 20, 0.05f, 2, "饱和度" },
    { 1007, 1008, -45, 45, 0, 4.0f, 0, "色调" },
    { 1010, 1011, 4, 80, 20, 0.05f, 2, "Gamma" },
} };

// The id of the button that puts every slider back to its default.
inline constexpr int kResetButtonID = 1009;

// The row with that slider id, or nullptr.
const SliderInfo* FindSliderInfo(int nSliderID);

// Position times the single-precision scale, formed in double precision.
double SliderValue(const SliderInfo& info, int nPosition);

// The value label text: the value with the row's number of decimals ("%0.*f").
QString SliderLabel(const SliderInfo& info, int nPosition);

} // namespace hueset
