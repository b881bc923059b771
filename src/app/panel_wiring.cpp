#include "app/panel_wiring.h"

#include "panel/slider_bar.h"
#include "panel/zoom_logic.h"
#include "view/hueset_view.h"

namespace hueset {

void connectPanelToView(CSliderBar& panel, CHuesetView& view)
{
    // Whatever moved, the view rebuilds its colour from all five sliders.
    QObject::connect(
        &panel, &CSliderBar::colourChanged, &view,
        [&panel, &view](int) {
            ColourValues values;
            values.contrast = panel.GetSliderValue(kContrastSliderID);
            values.brightness = panel.GetSliderValue(kBrightnessSliderID);
            values.saturation = panel.GetSliderValue(kSaturationSliderID);
            values.hue = panel.GetSliderValue(kHueSliderID);
            values.gamma = panel.GetSliderValue(kGammaSliderID);
            view.OnColorChange(values);
        },
        Qt::DirectConnection);
    QObject::connect(
        &panel, &CSliderBar::previewRequested, &view, &CHuesetView::OnViewPreview, Qt::DirectConnection);
    QObject::connect(&panel, &CSliderBar::okRequested, &view, &CHuesetView::OnViewOk, Qt::DirectConnection);
    QObject::connect(
        &panel, &CSliderBar::cancelRequested, &view, &CHuesetView::OnViewCancel, Qt::DirectConnection);
    QObject::connect(
        &panel, &CSliderBar::defaultRequested, &view, &CHuesetView::OnViewDefault, Qt::DirectConnection);
    QObject::connect(
        &panel, &CSliderBar::transformRequested, &view, &CHuesetView::OnViewTransform, Qt::DirectConnection);
    QObject::connect(
        &panel, &CSliderBar::zoomRequested, &view, &CHuesetView::OnViewZoom, Qt::DirectConnection);
    // The view zooms by itself at the pointer, by the zoom box's steps; the zoom box follows so
    // that its steps go on from there.
    view.SetZoomStepRule(&NextZoomStep);
    QObject::connect(&view, &CHuesetView::zoomTaken, &panel, &CSliderBar::ShowZoom, Qt::DirectConnection);
}

} // namespace hueset
