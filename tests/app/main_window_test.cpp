#include "app/frm_hidewright.h"

#include <gtest/gtest.h>

TEST(MainWindow, CaptionUntitledAndWithProject)
{
    TfrmHidewright w;
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Hidewright CAD ver3.0.2"));
    w.setWindowCaption(QStringLiteral("/home/user/patterns/wallet.hwc"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("wallet.hwc - Hidewright CAD ver3.0.2"));
    w.setWindowCaption(QString());
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Hidewright CAD ver3.0.2"));
}
