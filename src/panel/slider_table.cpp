/*
 * Looks up slider rows by id and turns a slider position into its value and its label text.
 */
#include "panel/slider_table.h"

namespace hueset {

const SliderInfo* FindSliderInfo(int nSliderID)
{
    for (const SliderInfo& info : g_sliderTable) {
        if (info.nSliderID == nSliderID)
            return &info;
    }
    return nullptr;
}

double SliderValue(const SliderInfo& info, int nPosition)
{
    // 0.05f is not exact, so position 20 gives about 1.0000000149; the label rounds it to "1.00".
    return static_cast<double>(nPosition) * static_cast<double>(info.fScale);
}

QString SliderLabel(const SliderInfo& info, int nPosition)
{
    return QString::asprintf("%0.*f", info.nDecimals, SliderValue(info, nPosition));
}

} // namespace hueset
