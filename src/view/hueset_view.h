#pragma once

#include "colour/colour_values.h"
#include "imaging/colour_kernel.h"
#include "view/display_cache.h"
#include "view/placement.h"
#include "view/tracker.h"
#include "view/wheel_zoom.h"

#include <QImage>
#include <QWidget>
#include <functional>

namespace hueset {

// The target's aspect ratio (width / height) that the frames keep while resized; 1.0
// until the target has been measured.
extern float g_fTargetAspect;
// Set until the view's first accepted size notification.
extern bool g_bFirstSize;

// The picture view: shows the source picture with the colour adjustments and the crop
// frame, flips, turns and zooms it, and produces and saves the result.
class CHuesetView : public QWidget {
    Q_OBJECT
public:
    CHuesetView(const QString& targetPath, const QString& sourcePath, QWidget* parent = nullptr);

    const QImage& picture() const { return m_image; }
    QSize targetSize() const { return { m_nTargetWidth, m_nTargetHeight }; }
    const CCropTracker& cropFrame() const { return m_crop; }
    const CPictureTracker& pictureFrame() const { return m_picture; }
    const PicturePlacement& placement() const { return m_placement; }
    const DisplayCache& displayCache() const { return m_cache; }
    const QImage& lastResult() const { return m_bmpResult; }
    // Why the source or the target could not be used; empty when both are fine.
    const QString& loadProblem() const { return m_strProblem; }
    // While this key is held the picture shows without the colour adjustments.
    static constexpr int kCompareKey = Qt::Key_Backslash;
    bool showingOriginal() const { return m_bShowOriginal; }
    // The crop frame's tooltip and the warning under its label, for the frame as it stands.
    QString cropToolTip() const;
    QString upscaleWarning() const;

    // How the view talks to the user; tests replace them to run without modal windows.
    std::function<void(const QString& message)> m_showProblem;
    std::function<void(const QImage& result)> m_showPreview;
    std::function<bool()> m_askUseDefault;

public Q_SLOTS:
    void OnColorChange(const hueset::ColourValues& values);
    void OnViewPreview();
    void OnViewOk();
    void OnViewCancel();
    void OnViewDefault();
    void OnViewTransform(int type);
    void OnViewZoom(int percent);
    void OnFilePrint();

Q_SIGNALS:
    // The editing is over (a saved OK, an accepted default, Cancel): the main window closes.
    void closeRequested();
    // The view zoomed by itself (the wheel, the + and - keys) to this percentage.
    void zoomTaken(int percent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    enum class ResultArea { CropFrame, WholePicture };

    void LoadPictures();
    // The picture and the size the placement works with change together.
    void SetPicture(const QImage& picture);
    // Renders m_bmpResult at the target's size; false, with the user told why, when no
    // result can be made.
    bool RenderResult(ResultArea area = ResultArea::CropFrame);
    bool CanProduceResult();
    bool SaveResult();
    void EndDrag();
    void UpdateCursor(QPoint point);
    void PaintProblem(QPainter& painter);
    bool ZoomKeyPress(QKeyEvent* event);
    void ZoomStepAt(bool up, QPoint anchor);
    void ShowOriginal(bool show);

    QString m_strTargetPath;
    QString m_strSourcePath;
    int m_nTargetWidth = 0;
    int m_nTargetHeight = 0;
    QImage m_image;
    QString m_strProblem;
    PicturePlacement m_placement;
    CPictureTracker m_picture;
    CCropTracker m_crop;
    ColourParams m_colour;
    DisplayCache m_cache;
    TrackDrag m_drag;
    Rect m_pictureBeforeDrag;
    QImage m_bmpResult;
    bool m_bShowOriginal = false;
    WheelSteps m_wheelSteps;
};

} // namespace hueset
