#pragma once

#include "panel/slider_table.h"

#include <QWidget>
#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;
class QVBoxLayout;

namespace hueset {

class ButBar;
class CPercentEdit;

// The adjustment panel: five colour sliders with their value labels and reset button, the zoom
// box, the picture buttons and the four action buttons. It knows nothing of the view; it
// turns what the user does into requests.
//
// Signal policy: a change made by the user emits at once; a change made by the program does
// not (ResetSliders, the zoom box's start text), except SetZoom, whose purpose is the request.
class CSliderBar : public QWidget {
    Q_OBJECT
public:
    explicit CSliderBar(QWidget* parent = nullptr);

    // Position times scale of that slider; 0.0 for an id not in the slider table.
    double GetSliderValue(int nSliderID) const;
    // True while at least one slider is away from its default.
    bool IsModified() const;
    // Every slider back to its default with its label refreshed; emits nothing.
    void ResetSliders();

    // Shows "n%" in the zoom box and requests that zoom, n held to 10..200.
    void SetZoom(int nPercent);
    // One zoom step from the zoom box's text; nothing at the end of the range.
    void StepZoom(bool bUp);
    // Shows "n%" in the zoom box for a zoom the view took by itself; requests nothing.
    void ShowZoom(int nPercent);

public Q_SLOTS:
    // A click of the picture button bar by index: flips, turns and zoom steps.
    void OnButBarClick(int nIndex);

Q_SIGNALS:
    // The colour values changed: the slider's id, or 0 after a reset.
    void colourChanged(int sliderId);
    void previewRequested();
    void okRequested();
    void cancelRequested();
    void defaultRequested();
    void transformRequested(hueset::PictureTransform transform);
    // Zoom in per cent, 0 for best fit.
    void zoomRequested(int percent);

private:
    void BuildSliders(QVBoxLayout* layout);
    void BuildZoomBox(QVBoxLayout* layout);
    void BuildActionButtons(QVBoxLayout* layout);
    void OnSliderMoved(size_t nRow);
    void OnResetClicked();
    void OnZoomActivated(int nIndex);
    void UpdateValueLabel(size_t nRow);
    void UpdateResetEnabled();

    std::array<QSlider*, g_sliderTable.size()> m_sliders {};
    std::array<QLabel*, g_sliderTable.size()> m_valueLabels {};
    QPushButton* m_pResetButton = nullptr;
    QComboBox* m_pZoomBox = nullptr;
    CPercentEdit* m_pZoomEdit = nullptr;
    ButBar* m_pButBar = nullptr;
};

} // namespace hueset
