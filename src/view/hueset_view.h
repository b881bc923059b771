#pragma once

#include "colour/colour_values.h"
#include "imaging/colour_kernel.h"
#include "imaging/transform.h"
#include "view/crop_mapping.h"
#include "view/display_cache.h"
#include "view/placement.h"
#include "view/tracker.h"
#include "view/wheel_zoom.h"

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace hueset {

class PictureLoading;
struct SourcePicture;
struct TargetSize;

// The target's aspect ratio (width / height) that the frames keep while resized; 1.0
// until the target has been measured.
extern float g_fTargetAspect;
// Set until the view's first accepted size notification.
extern bool g_bFirstSize;

// The picture view: shows the source picture with the colour adjustments and the crop
// frame, flips, turns and zooms it, and produces and saves the result. The pictures come
// from a loading stage that runs on its own: until the source arrives the view says that it
// is opening it, and the panel's requests are kept, ignored or explained.
class CHuesetView : public QWidget {
    Q_OBJECT
public:
    // Shows what the loading stage delivers; tells it on destruction that nobody listens.
    explicit CHuesetView(std::shared_ptr<PictureLoading> loading, QWidget* parent = nullptr);
    // Opens the pictures at these paths itself.
    CHuesetView(const QString& targetPath, const QString& sourcePath, QWidget* parent = nullptr);
    ~CHuesetView() override;

    // The source picture has not arrived yet.
    bool isLoading() const { return m_bLoading; }
    // The target's size has been read, or has failed to be.
    bool isTargetSettled() const { return m_bTargetSettled; }
    const QImage& picture() const { return m_image; }
    QSize targetSize() const { return { m_nTargetWidth, m_nTargetHeight }; }
    const CCropTracker& cropFrame() const { return m_crop; }
    const CPictureTracker& pictureFrame() const { return m_picture; }
    const DisplayCache& displayCache() const { return m_cache; }
    const QImage& lastResult() const { return m_bmpResult; }
    // Why the source or the target could not be used; empty when both are fine.
    const QString& loadProblem() const { return m_strProblem; }
    // What the view says over the picture (opening, damaged, cannot open and why); also its
    // accessible description.
    const QString& notice() const { return m_strNotice; }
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
    // Called once, after the first paint that shows the picture.
    std::function<void()> m_onFirstPicturePaint;

    // The wheel and the + and - keys step the zoom by this rule, the zoom box's own, so that
    // both agree; without one they do nothing.
    void SetZoomStepRule(ZoomStepRule rule) { m_zoomStepRule = std::move(rule); }

public Q_SLOTS:
    void OnColorChange(const hueset::ColourValues& values);
    void OnViewPreview();
    void OnViewOk();
    void OnViewCancel();
    void OnViewDefault();
    // Codes other than the four transforms change nothing but a repaint.
    void OnViewTransform(hueset::PictureTransform type);
    void OnViewZoom(int percent);
    void OnFilePrint();

Q_SIGNALS:
    // The source picture (or the reason why there is none) has arrived and is shown.
    void pictureArrived();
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

    void OnTargetRead(const TargetSize& target);
    void OnSourceLoaded(const SourcePicture& source);
    void UpdateNotice();
    // A zoom asked for while the picture was on its way, once the picture has its first place.
    void ApplyPendingZoom();
    // The picture and the size the picture frame places change together.
    void SetPicture(const QImage& picture);
    // Renders m_bmpResult at the target's size; false, with the user told why, when no
    // result can be made.
    bool RenderResult(ResultArea area = ResultArea::CropFrame);
    bool CanProduceResult();
    bool SaveResult();
    void RefreshAfterDrag();
    void UpdateCursor(QPoint point);
    void PaintNotice(QPainter& painter);
    bool ZoomKeyPress(QKeyEvent* event);
    void ZoomStepAt(bool up, QPoint anchor);
    // The picture pixels under the crop frame; nothing without a picture.
    std::optional<SourceBox> CropInPicture() const;
    void ShowOriginal(bool show);

    std::shared_ptr<PictureLoading> m_loading;
    QString m_strTargetPath; // for saving, in Qt's form of the file name
    QString m_strTargetName; // the file names as given, for messages
    QString m_strSourceName;
    bool m_bTargetSettled = false;
    bool m_bLoading = true;
    bool m_bSized = false;
    bool m_bPicturePainted = false;
    std::optional<int> m_nPendingZoom;
    QString m_strTargetProblem;
    QString m_strSourceProblem;
    QString m_strNotice;
    int m_nTargetWidth = 0;
    int m_nTargetHeight = 0;
    QImage m_image;
    QString m_strProblem;
    CPictureTracker m_picture;
    CCropTracker m_crop;
    ColourParams m_colour;
    DisplayCache m_cache;
    TrackDrag m_drag;
    Rect m_pictureBeforeDrag;
    QImage m_bmpResult;
    bool m_bShowOriginal = false;
    WheelSteps m_wheelSteps;
    ZoomStepRule m_zoomStepRule;
};

} // namespace hueset
