// The start-up style leaves the overflow buttons' icon until it is used; the
// icon it then shows is the base style's own, pixel for pixel.
#include "app/deferred_icon_style.h"

#include <QApplication>
#include <QImage>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// The base style, counting the standard icons it is asked for.
class TCountingStyle : public QProxyStyle {
public:
    // The counts live in the test's own map, so a test can still read them after handing the style
    // over by raw pointer. The map must outlive the style; each test declares it first, which
    // destroys it last.
    explicit TCountingStyle(std::map<int, int>& asked) : QProxyStyle(QStringLiteral("fusion")), FAsked(asked) {}
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const override
    {
        // An icon not yet asked for starts at zero here, and reading asked[...] in a test likewise
        // gives 0 rather than failing.
        ++FAsked[int(which)];
        return QProxyStyle::standardIcon(which, option, widget);
    }

private:
    std::map<int, int>& FAsked;
};

// Asking for a pixmap is the use that makes a deferred icon fetch its real picture. Both sides are
// brought to one pixel format because QImage's comparison treats differing formats as unequal.
QImage pictureOf(const QIcon& icon, int side)
{
    return icon.pixmap(QSize(side, side)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The menu bar's overflow button, shown because the window is narrower than its menus.
QImage overflowButtonOfNarrowMenuBar()
{
    QMainWindow w;
    for (int i = 0; i < 12; ++i)
        w.menuBar()->addMenu(QStringLiteral("Menu number %1").arg(i))->addAction(QStringLiteral("Item"));
    w.resize(240, 120);
    w.show();
    // EXPECT rather than ASSERT, because ASSERT returns without a value and cannot stand in a
    // function that returns an image.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&w));
    auto* button = w.menuBar()->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
    // A null image means there was no visible button. Callers must check for it first, since two
    // null images compare equal.
    if (!button || !button->isVisible())
        return {};
    return button->grab().toImage();
}

} // namespace

TEST(DeferredIconStyle, OverflowIconIsAskedOfTheBaseOnlyWhenUsedAndIsItsPicture)
{
    std::map<int, int> asked;
    TDeferredIconStyle style(new TCountingStyle(asked));
    std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("fusion")));
    for (QStyle::StandardPixmap which : {QStyle::SP_ToolBarHorizontalExtensionButton, QStyle::SP_ToolBarVerticalExtensionButton}) {
        const QIcon icon = style.standardIcon(which);
        EXPECT_FALSE(icon.isNull());
        // Neither creating the icon nor isNull() may reach the base style: the count is still 0
        // here and becomes 1 with the 16-pixel picture below.
        EXPECT_EQ(asked[int(which)], 0);

        const QIcon reference = plain->standardIcon(which);
        const QImage picture = pictureOf(icon, 16);
        ASSERT_FALSE(picture.isNull());
        EXPECT_EQ(asked[int(which)], 1);
        EXPECT_EQ(picture, pictureOf(reference, 16));
        EXPECT_EQ(pictureOf(icon, 32), pictureOf(reference, 32));
        EXPECT_EQ(icon.availableSizes(), reference.availableSizes());
        EXPECT_EQ(icon.actualSize(QSize(64, 64)), reference.actualSize(QSize(64, 64)));
        // Read once, kept: a copy of the icon does not ask again.
        const QIcon copy = icon;
        // A size not drawn before, so an already rendered picture cannot answer for it. Three
        // sizes are drawn in all, yet the base is asked once.
        EXPECT_EQ(pictureOf(copy, 24), pictureOf(reference, 24));
        EXPECT_EQ(asked[int(which)], 1);
    }
}

TEST(DeferredIconStyle, OtherIconsAndIconsForAnOptionAreTheBaseStylesAtOnce)
{
    std::map<int, int> asked;
    TDeferredIconStyle style(new TCountingStyle(asked));
    std::unique_ptr<QStyle> plain(QStyleFactory::create(QStringLiteral("fusion")));

    const QIcon ok = style.standardIcon(QStyle::SP_DialogOkButton);
    // Checked before anything is drawn, so the 1 comes from the request itself.
    EXPECT_EQ(asked[int(QStyle::SP_DialogOkButton)], 1);
    EXPECT_EQ(pictureOf(ok, 16), pictureOf(plain->standardIcon(QStyle::SP_DialogOkButton), 16));

    // An option belongs to its caller and may be gone when the icon is drawn, so a request that
    // carries one goes to the base immediately.
    QStyleOption rightToLeft;
    rightToLeft.direction = Qt::RightToLeft;
    const QIcon overflow = style.standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rightToLeft);
    EXPECT_EQ(asked[int(QStyle::SP_ToolBarHorizontalExtensionButton)], 1);
    EXPECT_EQ(pictureOf(overflow, 16),
              pictureOf(plain->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton, &rightToLeft), 16));
}

TEST(DeferredIconStyle, NarrowMenuBarShowsTheSameOverflowButton)
{
    // The name is kept, not the pointer: setStyle deletes the application's previous style.
    const QString name = QApplication::style()->name();
    const QImage plain = overflowButtonOfNarrowMenuBar();
    ASSERT_FALSE(plain.isNull()) << "the menu bar shows no overflow button";

    QApplication::setStyle(new TDeferredIconStyle(name));
    const QImage deferred = overflowButtonOfNarrowMenuBar();
    // Restored ahead of the assertions, so that a failing one cannot leave the deferred style in
    // place for later tests.
    QApplication::setStyle(QStyleFactory::create(name));

    ASSERT_FALSE(deferred.isNull()) << "the menu bar shows no overflow button";
    EXPECT_EQ(deferred, plain);
}
