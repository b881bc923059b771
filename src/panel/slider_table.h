#pragma once

#include "imaging/transform.h"

#include <QString>
#include <array>
#include <variant>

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

// The sliders' ids: the colour values are asked for by them.
enum SliderID : int {
    kContrastSliderID = 1001,
    kBrightnessSliderID = 1003,
    kSaturationSliderID = 1005,
    kHueSliderID = 1007,
    kGammaSliderID = 1010,
};

// Row order is the order of initialisation, reset, the modified test and the search by id.
// A slider a row reads better than a field a line:
// clang-format off
inline constexpr std::array<SliderInfo, 5> g_sliderTable { {
    { .nSliderID = kContrastSliderID, .nLabelID = 1002, .nMin = 4, .nMax = 80, .nDefault = 20,
        .fScale = 0.05f, .nDecimals = 2, .pszCaption = "对比度" },
    { .nSliderID = kBrightnessSliderID, .nLabelID = 1004, .nMin = -20, .nMax = 20, .nDefault = 0,
        .fScale = 0.05f, .nDecimals = 2, .pszCaption = "亮度" },
    { .nSliderID = kSaturationSliderID, .nLabelID = 1006, .nMin = 0, .nMax = 60, .nDefault = 20,
        .fScale = 0.05f, .nDecimals = 2, .pszCaption = "饱和度" },
    { .nSliderID = kHueSliderID, .nLabelID = 1008, .nMin = -45, .nMax = 45, .nDefault = 0,
        .fScale = 4.0f, .nDecimals = 0, .pszCaption = "色调" },
    { .nSliderID = kGammaSliderID, .nLabelID = 1011, .nMin = 4, .nMax = 80, .nDefault = 20,
        .fScale = 0.05f, .nDecimals = 2, .pszCaption = "Gamma" },
} };
// clang-format on

// The id of the button that puts every slider back to its default.
inline constexpr int kResetButtonID = 1009;

// A zoom step of the zoom box, up or down its list.
enum class ZoomStep { In, Out };

// One picture button: its tip, which is also its accessible name, and what it asks for.
struct PictureButtonInfo {
    const char* pszTip; // UTF-8
    std::variant<PictureTransform, ZoomStep> action;
};

// The picture buttons by index, the order of their pictures in the button picture files.
inline constexpr std::array<PictureButtonInfo, 6> g_pictureButtons { {
    { .pszTip = "水平翻转", .action = FlipHorizontally },
    { .pszTip = "垂直翻转", .action = FlipVertically },
    { .pszTip = "顺时针旋转", .action = RotateClockwise },
    { .pszTip = "逆时针旋转", .action = RotateCounterClockwise },
    { .pszTip = "放大", .action = ZoomStep::In },
    { .pszTip = "缩小", .action = ZoomStep::Out },
} };

// The row with that slider id, or nullptr.
const SliderInfo* FindSliderInfo(int nSliderID);

// Position times the single-precision scale, formed in double precision.
double SliderValue(const SliderInfo& info, int nPosition);

// The value label text: the value with the row's number of decimals ("%0.*f").
QString SliderLabel(const SliderInfo& info, int nPosition);

} // namespace hueset
