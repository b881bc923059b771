#include "view/hueset_view.h"

#include "imaging/encode.h"
#include "imaging/working_picture.h"
#include "imaging/picture_load.h"
#include "imaging/transform.h"
#include "view/browse_dialog.h"
#include "view/load_messages.h"
#include "view/picture_loading.h"
#include "view/result.h"
#include "view/thirds_guides.h"
#include "view/upscale_warning.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>

namespace hueset {

float g_fTargetAspect = 1.0f;
bool g_bFirstSize = true;

CHuesetView::CHuesetView(std::shared_ptr<PictureLoading> loading, QWidget* parent)
    : QWidget(parent)
    , m_loading(std::move(loading))
    , m_strTargetPath(QFile::decodeName(m_loading->targetPath()))
    , m_strTargetName(QFileInfo(m_strTargetPath).fileName())
    , m_strSourceName(QFileInfo(QFile::decodeName(m_loading->sourcePath())).fileName())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAccessibleName(QStringLiteral("图片"));

    m_showProblem = [this](const QString& message) {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("提示"), message, QMessageBox::Ok, this);
        box.exec();
    };
    m_showPreview = [this](const QImage& result) {
        CBrowse dialog(this);
        dialog.m_image = result;
        dialog.m_nWidth = result.width();
        dialog.m_nHeight = result.height();
        dialog.exec();
    };
    m_askUseDefault = [this] {
        QMessageBox box(QMessageBox::Question, QStringLiteral("提示"), QStringLiteral("是否采用默认?"),
            QMessageBox::Yes | QMessageBox::No, this);
        return box.exec() == QMessageBox::Yes;
    };

    m_colour = buildColourParams(ColourValues {});
    m_crop.m_rect = { 5, 5, 105, 105 };
    m_crop.m_nStyle |= CRectTracker::dottedLine | CRectTracker::resizeOutside;
    UpdateNotice();

    auto* print = new QAction(this);
    print->setShortcut(QKeySequence::Print);
    print->setShortcutContext(Qt::WindowShortcut);
    connect(print, &QAction::triggered, this, &CHuesetView::OnFilePrint);
    addAction(print);

    // The results come on the loading thread; they reach the view through its event queue, in
    // the order they came (the target before the source).
    m_loading->listen({
        .targetRead =
            [this](const TargetSize& target) {
                QMetaObject::invokeMethod(
                    this, [this, target] { OnTargetRead(target); }, Qt::QueuedConnection);
            },
        .sourceLoaded =
            [this](const SourcePicture& source) {
                QMetaObject::invokeMethod(
                    this, [this, source] { OnSourceLoaded(source); }, Qt::QueuedConnection);
            },
    });
}

CHuesetView::CHuesetView(const QString& targetPath, const QString& sourcePath, QWidget* parent)
    : CHuesetView(
        std::make_shared<PictureLoading>(QFile::encodeName(targetPath), QFile::encodeName(sourcePath)),
        parent)
{
}

CHuesetView::~CHuesetView()
{
    // Before the widget goes: afterwards no result can be posted to it.
    m_loading->abandon();
}

void CHuesetView::OnTargetRead(const TargetSize& target)
{
    m_bTargetSettled = true;
    if (!target.failure) {
        m_nTargetWidth = target.size.width();
        m_nTargetHeight = target.size.height();
        if (m_nTargetHeight != 0)
            g_fTargetAspect = static_cast<float>(m_nTargetWidth / static_cast<double>(m_nTargetHeight));
    } else {
        m_strTargetProblem = loadFailureText(target.failure, PictureRole::Target, m_strTargetName);
    }
    m_crop.FitToTarget(m_nTargetWidth, m_nTargetHeight);
    UpdateNotice();
    update();
}

void CHuesetView::OnSourceLoaded(const SourcePicture& source)
{
    m_bLoading = false;
    if (source.failure)
        m_strSourceProblem = loadFailureText(source.failure, PictureRole::Source, m_strSourceName);
    else {
        if (source.damaged)
            m_strSourceProblem = damagedPictureText(m_strSourceName);
        if (source.profileIgnored)
            m_strSourceProblem += profileIgnoredText(m_strSourceName);
    }
    SetPicture(source.image);
    m_picture.m_rect = { 0, 0, m_image.width(), m_image.height() };
    // The first size notification may have come while the picture was on its way: the
    // picture takes its first place now, as it would have then.
    if (m_bSized)
        m_picture.Resize(width(), height(), g_bFirstSize);
    ApplyPendingZoom();
    UpdateNotice();
    update();
    UpdateCursor(mapFromGlobal(QCursor::pos()));
    Q_EMIT pictureArrived();
}

void CHuesetView::UpdateNotice()
{
    QStringList problems;
    if (!m_strTargetProblem.isEmpty())
        problems << m_strTargetProblem;
    if (!m_strSourceProblem.isEmpty())
        problems << m_strSourceProblem;
    m_strProblem = problems.join(QLatin1Char('\n'));
    if (m_bLoading)
        problems << pictureLoadingText(m_strSourceName);
    m_strNotice = problems.join(QLatin1Char('\n'));
    // Screen readers say the notice, which is otherwise only painted.
    if (accessibleDescription() != m_strNotice)
        setAccessibleDescription(m_strNotice);
}

void CHuesetView::ApplyPendingZoom()
{
    if (!m_nPendingZoom || g_bFirstSize || !m_picture.hasPicture())
        return;
    m_picture.Zoom(*m_nPendingZoom);
    m_nPendingZoom.reset();
}

void CHuesetView::SetPicture(const QImage& picture)
{
    m_image = picture;
    m_picture.m_nImageWidth = picture.width();
    m_picture.m_nImageHeight = picture.height();
}

void CHuesetView::OnColorChange(const ColourValues& values)
{
    m_colour = buildColourParams(values);
    update();
}

void CHuesetView::OnViewTransform(PictureTransform type)
{
    if (!m_image.isNull() && isPictureTransform(type)) {
        SetPicture(transformPicture(m_image, type));
        m_picture.LayoutAtCurrentScale();
    }
    update();
}

void CHuesetView::OnViewZoom(int percent)
{
    // The zoom box already shows the choice; the picture follows it when it arrives.
    if (m_bLoading) {
        m_nPendingZoom = percent;
        return;
    }
    m_picture.Zoom(percent);
    update();
}

void CHuesetView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_bSized = true;
    m_picture.Resize(width(), height(), g_bFirstSize);
    ApplyPendingZoom();
}

void CHuesetView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // While the picture itself is dragged it stays where it was; only its outline follows.
    const bool draggingPicture = m_drag.active() && m_drag.tracker() == &m_picture;
    const Rect& shown = draggingPicture ? m_pictureBeforeDrag : m_picture.m_rect;
    const DisplayCache::Screen screen = m_bShowOriginal ? m_cache.renderUncoloured(m_image, shown, rect())
                                                        : m_cache.render(m_image, shown, rect(), m_colour);

    // White around the picture; the picture's own pixels are drawn over, never erased.
    QRegion around(rect());
    if (screen.image)
        around -= QRegion(QRect(screen.topLeft, screen.image->size()));
    for (const QRect& r : around)
        painter.fillRect(r, Qt::white);
    if (screen.image)
        painter.drawImage(screen.topLeft, *screen.image);

    PaintNotice(painter);
    // Until the target's size is known the frame has no shape to show.
    if (m_bTargetSettled) {
        if (m_drag.active() && m_drag.tracker() == &m_crop)
            drawThirdsGuides(painter, m_crop.m_rect);
        m_crop.DrawFrame(painter);
        drawUpscaleWarning(painter, m_crop, upscaleWarning());
    }

    if (draggingPicture) {
        painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(toQRect(m_picture.m_rect).adjusted(0, 0, -1, -1));
    }

    if (screen.image && !m_bPicturePainted) {
        m_bPicturePainted = true;
        if (m_onFirstPicturePaint)
            m_onFirstPicturePaint();
    }
}

void CHuesetView::PaintNotice(QPainter& painter)
{
    if (m_strNotice.isEmpty())
        return;
    painter.save();
    QFont font = painter.font();
    font.setPointSizeF(font.pointSizeF() * 1.2);
    painter.setFont(font);
    const QRect area = rect().adjusted(20, 20, -20, -20);
    const int flags = Qt::TextWordWrap | Qt::TextWrapAnywhere;
    if (m_image.isNull()) {
        // Opening is quiet grey; a reason why nothing can be shown is red.
        painter.setPen(m_strProblem.isEmpty() ? QColor(110, 110, 110) : QColor(160, 0, 0));
        painter.drawText(area, Qt::AlignCenter | flags, m_strNotice);
    } else {
        // The picture is shown, so the notice goes into a strip along the bottom.
        const QRect text
            = painter.boundingRect(area, Qt::AlignHCenter | Qt::AlignBottom | flags, m_strNotice);
        painter.fillRect(text.adjusted(-8, -4, 8, 4), QColor(160, 0, 0));
        painter.setPen(Qt::white);
        painter.drawText(text, Qt::AlignCenter | flags, m_strNotice);
    }
    painter.restore();
}

void CHuesetView::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (m_drag.active()) {
        // The right button cancels the drag; the other buttons leave it going.
        if (event->button() == Qt::RightButton) {
            m_drag.rightButton();
            RefreshAfterDrag();
        }
        return;
    }
    if (event->button() != Qt::LeftButton || !m_bTargetSettled)
        return;
    const PressTarget target = pressTarget(m_crop, m_picture, point);
    if (!target.tracker)
        return;
    m_pictureBeforeDrag = m_picture.m_rect;
    m_drag.press(*target.tracker, target.hit, point, g_fTargetAspect);
    update();
}

void CHuesetView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (!m_drag.active()) {
        UpdateCursor(point);
        return;
    }
    if (m_drag.move(point).changed)
        update();
}

void CHuesetView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_drag.active() && event->button() == Qt::LeftButton) {
        m_drag.release(event->position().toPoint());
        RefreshAfterDrag();
    }
}

// The frame stands where the drag left it, and the cursor follows what is under it now.
void CHuesetView::RefreshAfterDrag()
{
    update();
    UpdateCursor(mapFromGlobal(QCursor::pos()));
}

void CHuesetView::UpdateCursor(QPoint point)
{
    if (!m_bTargetSettled) {
        setCursor(Qt::ArrowCursor);
        return;
    }
    const CursorChoice choice = viewCursor(m_crop, m_picture, point);
    if (!choice.handled)
        setCursor(Qt::ArrowCursor);
    else if (choice.shape)
        setCursor(*choice.shape);
}

void CHuesetView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        OnViewPreview();
}

void CHuesetView::keyPressEvent(QKeyEvent* event)
{
    if (m_drag.active()) {
        // Escape cancels the drag; every other key is swallowed while it goes on.
        m_drag.keyPress(event->key());
        if (!m_drag.active())
            RefreshAfterDrag();
        return;
    }
    if (event->key() == kCompareKey) {
        ShowOriginal(true);
        return;
    }
    if (ZoomKeyPress(event))
        return;
    if (!m_bTargetSettled) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Left:
        m_crop.Nudge(-1, 0);
        break;
    case Qt::Key_Up:
        m_crop.Nudge(0, -1);
        break;
    case Qt::Key_Right:
        m_crop.Nudge(1, 0);
        break;
    case Qt::Key_Down:
        m_crop.Nudge(0, 1);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    update();
}

void CHuesetView::focusOutEvent(QFocusEvent* event)
{
    // Another window took the pointer and keyboard in the middle of a drag.
    if (m_drag.active()) {
        m_drag.captureLost();
        RefreshAfterDrag();
    }
    // The key's release goes to whoever has the keyboard now.
    ShowOriginal(false);
    QWidget::focusOutEvent(event);
}

bool CHuesetView::CanProduceResult()
{
    if (m_bLoading) {
        m_showProblem(pictureStillLoadingText(m_strSourceName));
        return false;
    }
    if (m_image.isNull()) {
        QString why = QStringLiteral("没有可用的源图片，无法生成结果。");
        if (!m_strProblem.isEmpty())
            why += QLatin1Char('\n') + m_strProblem;
        m_showProblem(why);
        return false;
    }
    const QString target = QFileInfo(m_strTargetPath).fileName();
    if (m_nTargetWidth <= 0 || m_nTargetHeight <= 0) {
        m_showProblem(
            QStringLiteral("无法得知要替换的图片“%1”的尺寸，不能生成结果，原图片保持不变。").arg(target));
        return false;
    }
    // A result is as large as the target; a header that claims a giant size must not
    // take all the memory there is.
    if (exceedsWorkingLimit(targetSize())) {
        m_showProblem(
            QStringLiteral("要替换的图片“%1”有 %2 × %3 像素，太大，不能生成这样大的结果，原图片保持不变。")
                .arg(target)
                .arg(m_nTargetWidth)
                .arg(m_nTargetHeight));
        return false;
    }
    return true;
}

bool CHuesetView::RenderResult(ResultArea area)
{
    if (!CanProduceResult())
        return false;
    m_bmpResult = area == ResultArea::WholePicture
        ? renderWhole(m_image, targetSize(), m_colour)
        : renderCrop(m_image, m_crop.m_rect, m_picture.m_rect, targetSize(), m_colour);
    if (m_bmpResult.isNull()) {
        m_showProblem(QStringLiteral("内存不足，无法生成 %1 × %2 像素的结果，原图片保持不变。")
                          .arg(m_nTargetWidth)
                          .arg(m_nTargetHeight));
        return false;
    }
    return true;
}

void CHuesetView::OnViewPreview()
{
    if (RenderResult())
        m_showPreview(m_bmpResult);
}

bool CHuesetView::SaveResult()
{
    // Saving takes Qt's form of the name, which holds only names in the system's encoding;
    // another name would be written beside the target instead of over it.
    if (QFile::encodeName(m_strTargetPath) != m_loading->targetPath()) {
        m_showProblem(QStringLiteral("要替换的图片“%1”的文件名含有无法识别的字符，不能写入，原图片保持不变。")
                          .arg(m_strTargetName));
        return false;
    }
    const SaveOutcome outcome = saveResult(m_bmpResult, m_strTargetPath);
    if (!outcome.ok)
        m_showProblem(outcome.message);
    return outcome.ok;
}

void CHuesetView::OnViewOk()
{
    // A failed save keeps the window open so that the user can retry or cancel.
    if (RenderResult() && SaveResult())
        Q_EMIT closeRequested();
}

void CHuesetView::OnViewCancel()
{
    Q_EMIT closeRequested();
}

void CHuesetView::OnViewDefault()
{
    if (!RenderResult(ResultArea::WholePicture))
        return;
    m_showPreview(m_bmpResult);
    if (m_askUseDefault() && SaveResult())
        Q_EMIT closeRequested();
}

void CHuesetView::OnFilePrint()
{
    if (!RenderResult())
        return;
    QPrinter printer;
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    QPainter painter(&printer);
    paintFittedToPage(painter, painter.viewport(), m_bmpResult);
}

} // namespace hueset
