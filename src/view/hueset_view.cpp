#include "view/hueset_view.h"

namespace hueset {

CHuesetView::CHuesetView(const QString& targetPath, const QString& sourcePath, QWidget* parent)
    : QWidget(parent)
    , m_strTargetPath(targetPath)
    , m_strSourcePath(sourcePath)
{
}

} // namespace hueset
