// A backdrop picture or PDF that is no regular file (a pipe, a device, a
// folder) or is far too large is refused at once, saying what it is, before a
// picture or PDF reader gets it.
#include "materials/backdrop_window.h"
#include "materials/frm_pdf_viewer.h"
#include "model/bounded_file.h"
#include "test_support.h"

#include <QImage>
#include <QPdfDocument>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(HostileBackdropFiles, APictureThatIsNoRegularFileIsRefusedSayingWhatItIs)
{
    QTemporaryDir dir;
    for (const THostileFile& h : makeHostileFiles(dir.path(), QStringLiteral("png"), kMaxPictureFileBytes)) {
        SCOPED_TRACE(h.path.toStdString());
        QImage image;
        QString error;
        EXPECT_FALSE(readBackdropImage(h.path, image, &error));
        EXPECT_TRUE(image.isNull());
        EXPECT_TRUE(error.contains(QLatin1String(h.says))) << error.toStdString();
    }
}

TEST(HostileBackdropFiles, APdfThatIsNoRegularFileIsRefusedBeforeThePdfReaderOpensIt)
{
    QTemporaryDir dir;
    TfrmPDFViewer viewer;
    for (const THostileFile& h : makeHostileFiles(dir.path(), QStringLiteral("pdf"), kMaxPdfFileBytes)) {
        SCOPED_TRACE(h.path.toStdString());
        try {
            viewer.setPDF(h.path);
            ADD_FAILURE() << "opened";
        } catch (const TPdfOpenError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String(h.says))) << e.what();
        }
        EXPECT_EQ(viewer.document().pageCount(), 0);
    }
}
