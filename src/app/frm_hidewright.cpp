#include "app/frm_hidewright.h"

#include "model/version.h"

#include <QFileInfo>
#include <QLocale>
#include <clocale>

TfrmHidewright::TfrmHidewright(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmHidewright"));
    resize(1280, 720);
    setWindowCaption(QString());
}

TfrmHidewright::~TfrmHidewright() = default;

void TfrmHidewright::setWindowCaption(const QString& AFileName)
{
    QString caption;
    if (!AFileName.isEmpty())
        caption = QFileInfo(AFileName).fileName() + QStringLiteral(" - ");
    caption += QStringLiteral(HW_PROGRAM_NAME " ver" HW_VERSION);
    setWindowTitle(caption);
}

void initProcessNumberFormat()
{
    QLocale::setDefault(QLocale::c());
    std::setlocale(LC_NUMERIC, "C");
}
