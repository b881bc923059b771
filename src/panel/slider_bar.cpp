/*
 * Builds the adjustment panel and turns user actions on it into signals. The constructor builds
 * the sliders (with the reset button), then the zoom box with the picture button bar, then the
 * action buttons, and only then resets the sliders, which needs both the sliders and the reset
 * button. Each slider row is indexed the same in m_sliders, m_valueLabels and g_sliderTable. Zoom
 * reaches zoomRequested in three ways: from a list item, from Enter in the edit (queued), or from
 * a picture-button step through SetZoom. Program-made changes are wrapped in QSignalBlocker, so
 * only user changes emit.
 */
#include "panel/slider_bar.h"

#include "panel/but_bar.h"
#include "panel/percent_edit.h"
#include "panel/zoom_logic.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

namespace hueset {

namespace {

// Item 0 stands for best fit: OnZoomActivated sends 0 for it and parses the percentage out of
// every other item.
const char* const kZoomItems[] = {
    "最适合",
    "10%",
    "25%",
    "50%",
    "75%",
    "100%",
    "125%",
    "150%",
    "175%",
    "200%",
};

QPushButton* MakeButton(const QString& text, const QString& accessibleName, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    // The panel has no default button: Enter belongs to the zoom box's edit field.
    button->setAutoDefault(false);
    button->setDefault(false);
    // Given separately because a caption such as the reset button's carries an "&" mnemonic marker
    // that the accessible name leaves out.
    button->setAccessibleName(accessibleName);
    return button;
}

// Horizontal dialog units in the font in use: a unit is a quarter of the average width of
// the Latin letters, so the panel keeps its designed proportions with any font.
int DialogUnitsX(const QFontMetrics& metrics, int nUnits)
{
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // The average letter width is halved with rounding. For example, 364 pixels of letters give
    // 364 / 26 = 14 and (14 + 1) / 2 = 7; then 106 units come to 106 * 7 / 4 = 185 pixels.
    const int nBaseUnit = (metrics.horizontalAdvance(letters) / 26 + 1) / 2;
    return nUnits * nBaseUnit / 4;
}

} // namespace

CSliderBar::CSliderBar(QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    BuildSliders(layout);
    BuildZoomBox(layout);
    BuildActionButtons(layout);
    layout->addStretch(1);

    ResetSliders();

    // As wide as designed, and never narrower than the contents need.
    setFixedWidth(std::max(DialogUnitsX(fontMetrics(), 106), layout->minimumSize().width()));
}

void CSliderBar::BuildSliders(QVBoxLayout* layout)
{
    // Value labels keep one width, wide enough for the longest value, so the sliders do
    // not jump while they move.
    const int nLabelWidth = fontMetrics().horizontalAdvance(QStringLiteral("-999.99"));
    for (size_t nRow = 0; nRow < g_sliderTable.size(); ++nRow) {
        const SliderInfo& info = g_sliderTable[nRow];
        const QString caption = QString::fromUtf8(info.pszCaption);

        auto* captionLabel = new QLabel(caption, this);
        captionLabel->setAccessibleName(caption);

        auto* slider = new QSlider(Qt::Horizontal, this);
        // Names are built from the table's control ids, for example "slider1001" and "label1002".
        slider->setObjectName(QStringLiteral("slider%1").arg(info.nSliderID));
        slider->setAccessibleName(caption);
        slider->setTickPosition(QSlider::NoTicks);
        slider->setRange(info.nMin, info.nMax);
        // A page is a fifth of the range: 76 / 5 = 15 for contrast and 90 / 5 = 18 for hue; at
        // least 1 for ranges narrower than 5.
        slider->setPageStep(std::max(1, (info.nMax - info.nMin) / 5));
        captionLabel->setBuddy(slider);

        auto* valueLabel = new QLabel(this);
        valueLabel->setObjectName(QStringLiteral("label%1").arg(info.nLabelID));
        valueLabel->setFixedWidth(nLabelWidth);

        auto* row = new QHBoxLayout;
        row->addWidget(slider, 1);
        row->addWidget(valueLabel);
        layout->addWidget(captionLabel);
        layout->addLayout(row);

        m_sliders[nRow] = slider;
        m_valueLabels[nRow] = valueLabel;
        // nRow is captured by value, so each slider reports its own table row.
        connect(slider, &QSlider::valueChanged, this, [this, nRow] { OnSliderMoved(nRow); });
    }

    m_pResetButton = MakeButton(QStringLiteral("默认(&N)"), QStringLiteral("默认(N)"), this);
    m_pResetButton->setObjectName(QStringLiteral("resetButton"));
    m_pResetButton->setMinimumWidth(DialogUnitsX(fontMetrics(), 50));
    connect(m_pResetButton, &QPushButton::clicked, this, &CSliderBar::OnResetClicked);
    auto* resetRow = new QHBoxLayout;
    resetRow->addStretch(1);
    resetRow->addWidget(m_pResetButton);
    layout->addLayout(resetRow);
}

void CSliderBar::BuildZoomBox(QVBoxLayout* layout)
{
    auto* group = new QGroupBox(QStringLiteral("图片大小:"), this);
    group->setAccessibleName(group->title());
    auto* groupLayout = new QVBoxLayout(group);

    m_pZoomBox = new QComboBox(group);
    m_pZoomBox->setObjectName(QStringLiteral("zoomBox"));
    m_pZoomBox->setAccessibleName(group->title());
    m_pZoomBox->setEditable(true);
    m_pZoomEdit = new CPercentEdit(m_pZoomBox);
    m_pZoomEdit->setObjectName(QStringLiteral("zoomEdit"));
    m_pZoomEdit->setAccessibleName(group->title());
    // Set before the items are added and the signals connected, so the box works with this edit
    // from the start.
    m_pZoomBox->setLineEdit(m_pZoomEdit);
    // The box neither completes typed text nor keeps it as a new item: Enter only confirms.
    m_pZoomBox->setCompleter(nullptr);
    m_pZoomBox->setInsertPolicy(QComboBox::NoInsert);
    // Nor does leaving the edit choose the item whose text it holds: only Enter and the list
    // request a zoom.
    disconnect(m_pZoomEdit, &QLineEdit::editingFinished, m_pZoomBox, nullptr);
    for (const char* item : kZoomItems)
        m_pZoomBox->addItem(QString::fromUtf8(item));
    // Shows the whole list without scrolling.
    m_pZoomBox->setMaxVisibleItems(m_pZoomBox->count());
    {
        // With no current index and signals blocked, the start text appears without any activated
        // signal or zoom request.
        const QSignalBlocker blocker(m_pZoomBox);
        m_pZoomBox->setCurrentIndex(-1);
        m_pZoomBox->setEditText(ZoomText(100));
    }
    connect(m_pZoomBox, &QComboBox::activated, this, &CSliderBar::OnZoomActivated);
    // Queued, so the zoom is applied after the edit's key handling has returned.
    connect(m_pZoomEdit, &CPercentEdit::percentEntered, this, &CSliderBar::SetZoom, Qt::QueuedConnection);
    groupLayout->addWidget(m_pZoomBox);
    layout->addWidget(group);

    m_pButBar = new ButBar(this);
    m_pButBar->setObjectName(QStringLiteral("butBar"));
    connect(m_pButBar, &ButBar::clicked, this, &CSliderBar::OnButBarClick);
    // Equal space above and below the centred picture buttons.
    layout->addSpacing(layout->spacing());
    layout->addWidget(m_pButBar, 0, Qt::AlignHCenter);
    layout->addSpacing(layout->spacing());
}

void CSliderBar::BuildActionButtons(QVBoxLayout* layout)
{
    struct Action {
        const char* pszText;
        const char* pszName;
        // A pointer to one of this class's signals, so every button can be connected to its signal
        // in one loop.
        void (CSliderBar::*signal)();
    };
    static const Action actions[] = {
        { "预览", "previewButton", &CSliderBar::previewRequested },
        { "确定", "okButton", &CSliderBar::okRequested },
        { "取消", "cancelButton", &CSliderBar::cancelRequested },
        { "默认", "defaultButton", &CSliderBar::defaultRequested },
    };
    const int nButtonWidth = DialogUnitsX(fontMetrics(), 50);
    for (const Action& action : actions) {
        const QString text = QString::fromUtf8(action.pszText);
        QPushButton* button = MakeButton(text, text, this);
        button->setObjectName(QLatin1String(action.pszName));
        button->setMinimumWidth(nButtonWidth);
        // Each button's clicked signal drives its panel signal directly.
        connect(button, &QPushButton::clicked, this, action.signal);
        layout->addWidget(button, 0, Qt::AlignHCenter);
    }
}

double CSliderBar::GetSliderValue(int nSliderID) const
{
    const SliderInfo* info = FindSliderInfo(nSliderID);
    if (info == nullptr)
        return 0.0;
    // info points into g_sliderTable, so its offset from data() is its row. The hue id gives row
    // 3, and position 10 reads as 10 * 4.0 = 40.0.
    return SliderValue(*info, m_sliders[static_cast<size_t>(info - g_sliderTable.data())]->value());
}

bool CSliderBar::IsModified() const
{
    for (size_t nRow = 0; nRow < g_sliderTable.size(); ++nRow) {
        // Slider positions are compared, not scaled values, so float scaling cannot make a default
        // look modified.
        if (m_sliders[nRow]->value() != g_sliderTable[nRow].nDefault)
            return true;
    }
    return false;
}

void CSliderBar::ResetSliders()
{
    for (size_t nRow = 0; nRow < g_sliderTable.size(); ++nRow) {
        {
            // Blocked so that setting the value does not run OnSliderMoved and emit colourChanged
            // per row; the label is refreshed by hand just below.
            const QSignalBlocker blocker(m_sliders[nRow]);
            m_sliders[nRow]->setValue(g_sliderTable[nRow].nDefault);
        }
        UpdateValueLabel(nRow);
    }
    UpdateResetEnabled();
}

void CSliderBar::SetZoom(int nPercent)
{
    // Held to the zoom range before it is shown and requested, so the text and the request always
    // agree.
    nPercent = LimitedZoomPercent(nPercent);
    m_pZoomBox->setEditText(ZoomText(nPercent));
    Q_EMIT zoomRequested(nPercent);
}

void CSliderBar::ShowZoom(int nPercent)
{
    // Blocked: the box's signals stay quiet for a zoom the view chose itself.
    const QSignalBlocker blocker(m_pZoomBox);
    m_pZoomBox->setEditText(ZoomText(nPercent));
}

void CSliderBar::StepZoom(bool bUp)
{
    // Steps from the number at the start of the box text; NextZoomStep gives nothing at either end
    // of the range, and then no request is made.
    if (const std::optional<int> nPercent = NextZoomStep(LeadingInteger(m_pZoomBox->currentText()), bUp))
        SetZoom(*nPercent);
}

void CSliderBar::OnButBarClick(int nIndex)
{
    // Indexes from outside g_pictureButtons' range are ignored.
    if (nIndex < 0 || nIndex >= int(g_pictureButtons.size()))
        return;
    const auto& action = g_pictureButtons[static_cast<size_t>(nIndex)].action;
    // Each action is either a picture transform, passed on as is, or a zoom step, which goes
    // through the zoom box's text.
    if (const auto* transform = std::get_if<PictureTransform>(&action))
        Q_EMIT transformRequested(*transform);
    else
        StepZoom(std::get<ZoomStep>(action) == ZoomStep::In);
}

void CSliderBar::OnSliderMoved(size_t nRow)
{
    // Only the user moves a slider with its signals on: every step, dragged or keyed, is a
    // change the picture follows at once.
    UpdateValueLabel(nRow);
    UpdateResetEnabled();
    // Reports which slider moved by its table id.
    Q_EMIT colourChanged(g_sliderTable[nRow].nSliderID);
}

void CSliderBar::OnResetClicked()
{
    ResetSliders();
    // A single signal for the whole reset, with 0 in place of a slider id.
    Q_EMIT colourChanged(0);
}

void CSliderBar::OnZoomActivated(int nIndex)
{
    if (nIndex < 0)
        return;
    const QString itemText = m_pZoomBox->itemText(nIndex);
    // Puts the item's text in the edit so that the box shows the chosen zoom.
    m_pZoomBox->setEditText(itemText);
    // For example, item 3 ("50%") requests 50; item 0 requests 0.
    Q_EMIT zoomRequested(nIndex == 0 ? 0 : LimitedZoomPercent(LeadingInteger(itemText)));
}

void CSliderBar::UpdateValueLabel(size_t nRow)
{
    m_valueLabels[nRow]->setText(SliderLabel(g_sliderTable[nRow], m_sliders[nRow]->value()));
}

void CSliderBar::UpdateResetEnabled()
{
    m_pResetButton->setEnabled(IsModified());
}

} // namespace hueset
