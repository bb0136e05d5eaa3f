// On a 1024 x 600 screen every dialog opens inside the screen's available
// area, its title bar included, and the buttons that close or act on it are
// whole in view, whatever the language: a long page scrolls, its buttons do
// not.
//
// The screen of the test program is the offscreen one of its start, so the
// checks run in a fresh copy of the program started on a screen of that size.
#include "app/frm_documents.h"
#include "app/frm_hidewright.h"
#include "app/frm_options.h"
#include "generators/frm_box_joint.h"
#include "generators/frm_letter_stamp_simulator.h"
#include "materials/frm_catalog_item.h"
#include "materials/frm_repository.h"
#include "ui/prompts.h"
#include "test_support.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr char kOnScreenFlag[] = "HW_SMALL_SCREEN_DIALOGS";
// Height of a usual title bar: a window's client sized to the whole screen
// leaves it above the screen's top.
constexpr int kTitleBar = 30;

// Runs the tests `filter` of this program on an offscreen screen of `size`;
// returns its exit code and leaves its output in `output`.
int runOnScreen(const QSize& size, const QString& filter, QString& output)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return -1;
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly))
        return -1;
    f.write(QStringLiteral("{\"synchronous\": false, \"screens\": [{\"name\": \"small\", \"x\": 0, \"y\": 0, "
                           "\"width\": %1, \"height\": %2, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, "
                           "\"dpr\": 1}]}")
                .arg(size.width())
                .arg(size.height())
                .toUtf8());
    f.close();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QString::fromLatin1(kOnScreenFlag), QStringLiteral("1"));
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    if (!p.waitForFinished(240000)) {
        p.kill();
        p.waitForFinished();
        output = QString::fromUtf8(p.readAll());
        return -2;
    }
    output = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -3;
}

bool insideScrollArea(const QWidget* w, const QWidget* top)
{
    for (const QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(p))
            return true;
    return false;
}

// The part of `w` cut away by the dialog or any widget between them.
bool wholeInView(const QWidget* w, const QWidget* top)
{
    QRect r = w->rect();
    const QWidget* c = w;
    while (c != top) {
        r.translate(c->pos());
        c = c->parentWidget();
        if (!c)
            return false;
        if (!c->rect().contains(r))
            return false;
    }
    return true;
}

class SmallScreenDialogsOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty(kOnScreenFlag))
            GTEST_SKIP() << "runs in a copy of the program started on a small screen";
        TPrompts::clearScript();
        ASSERT_TRUE(FHome.ready());
        w = std::make_unique<TfrmHidewright>();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    }
    void TearDown() override
    {
        w.reset();
        TPrompts::clearScript();
    }
    static void settle()
    {
        for (int i = 0; i < 6; ++i)
            QCoreApplication::processEvents();
    }

    // What is wrong with `dlg` shown in `lang`: too big for the area, or one
    // of its buttons (those of `mustShow` by name, and every push button
    // outside a scrolled page) not whole in view.
    QStringList problems(QWidget* dlg, const QString& lang, const QStringList& mustShow)
    {
        QStringList out;
        const QString where = lang + QLatin1Char(' ') + dlg->objectName();
        const QRect area = dlg->screen()->availableGeometry();
        const QSize frame = dlg->frameGeometry().size() - dlg->geometry().size();
        const int title = std::max(frame.height(), kTitleBar);
        if (dlg->width() + frame.width() > area.width() || dlg->height() + title > area.height())
            out << QStringLiteral("%1 is %2x%3 (with its frame %4 px taller) on a %5x%6 area")
                       .arg(where)
                       .arg(dlg->width())
                       .arg(dlg->height())
                       .arg(title)
                       .arg(area.width())
                       .arg(area.height());
        if (dlg->minimumHeight() + title > area.height() || dlg->minimumWidth() > area.width())
            out << QStringLiteral("%1 cannot be made smaller than %2x%3")
                       .arg(where)
                       .arg(dlg->minimumWidth())
                       .arg(dlg->minimumHeight());
        for (const QString& name : mustShow) {
            auto* b = dlg->findChild<QPushButton*>(name);
            if (!b)
                out << QStringLiteral("%1 has no button %2").arg(where, name);
            else if (!b->isVisible() || !wholeInView(b, dlg))
                out << QStringLiteral("%1: %2 \"%3\" is not whole in view").arg(where, name, b->text());
            else if (!area.adjusted(0, title, 0, 0).contains(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())))
                out << QStringLiteral("%1: %2 \"%3\" is off the screen").arg(where, name, b->text());
        }
        for (QPushButton* b : dlg->findChildren<QPushButton*>()) {
            if (b->isVisible() && !insideScrollArea(b, dlg) && !wholeInView(b, dlg))
                out << QStringLiteral("%1: %2 \"%3\" is cut by the window's edge").arg(where, b->objectName(),
                                                                                      b->text());
        }
        return out;
    }

    TAcceptedUserFolder FHome{"LoadDemoProjectAtStartup=0\r\n"};
    std::unique_ptr<TfrmHidewright> w;
};

TEST_F(SmallScreenDialogsOnScreen, EveryDialogFitsTheAreaWithItsButtonsInView)
{
    const QRect area = w->screen()->availableGeometry();
    ASSERT_EQ(area.size(), QSize(1024, 600)) << "started on the wrong screen";
    struct Dialog {
        std::function<QWidget*(QWidget*)> make;
        QStringList mustShow;
        std::function<void(QWidget*)> prepare;
    };
    const std::vector<Dialog> dialogs = {
        {[](QWidget* p) { return new TfrmOptions(p); }, {"Button1", "Button2"}, nullptr},
        {[](QWidget* p) { return new TfrmBoxJoint(p); }, {"btnBJ_MakePattern", "btnBJ_Cancel"}, nullptr},
        {[](QWidget* p) { return new TfrmLetterStampSimulator(p); }, {"btnLS_Calc"}, nullptr},
        {[](QWidget* p) { return new TfrmCatalogItem(p); }, {"Button1", "Button2"}, nullptr},
        {[](QWidget* p) { return new TfrmRepository(p); }, {}, nullptr},
        {[](QWidget* p) { return new TfrmDocuments(p); },
         {"Button3", "Button4", "btnRipple", "btnXLM", "btnDonateOnlinePage"},
         [](QWidget* d) {
             auto* tabs = d->findChild<QTabWidget*>(QStringLiteral("tabDocuments"));
             if (tabs)
                 tabs->setCurrentWidget(d->findChild<QWidget*>(QStringLiteral("tabDonation")));
         }},
    };
    QStringList found;
    for (const QString lang : {"en", "de", "ru", "ja"}) {
        w->setLanguage(lang);
        settle();
        for (const Dialog& d : dialogs) {
            std::unique_ptr<QWidget> dlg(d.make(w.get()));
            w->translateForm(dlg.get());
            if (d.prepare)
                d.prepare(dlg.get());
            dlg->show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg.get()));
            settle();
            found << problems(dlg.get(), lang, d.mustShow);
            dlg->hide();
        }
    }
    EXPECT_TRUE(found.isEmpty()) << found.join(QLatin1Char('\n')).toStdString();
}

// A first start on the small screen: the window's title bar and its status
// line are on the screen without the user maximising it.
TEST_F(SmallScreenDialogsOnScreen, TheFirstStartFrameFitsTheAvailableArea)
{
    const QRect area = w->screen()->availableGeometry();
    ASSERT_EQ(area.size(), QSize(1024, 600)) << "started on the wrong screen";
    TfrmHidewright start;
    ASSERT_GT(start.height() + kTitleBar, area.height()) << "the window would fit without being fitted";
    start.placeOnScreenAtStart(area);
    start.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&start));
    settle();
    const QSize frame = start.frameGeometry().size() - start.geometry().size();
    const int title = std::max(frame.height(), kTitleBar);
    EXPECT_LE(start.width() + frame.width(), area.width());
    EXPECT_LE(start.height() + title, area.height());
    EXPECT_TRUE(area.contains(start.frameGeometry())) << "the frame is off the screen";
    EXPECT_LE(start.geometry().bottom(), area.bottom()) << "the status line is below the screen";
    // Fitted, not shrunk to nothing: the window uses the screen.
    EXPECT_GE(start.height() + title, area.height() - 20);
}

} // namespace

TEST(SmallScreenDialogs, EveryDialogOpensWithinA1024x600ScreenWithItsButtonsInView)
{
    QString output;
    const int code = runOnScreen(QSize(1024, 600), QStringLiteral("SmallScreenDialogsOnScreen.*"), output);
    EXPECT_EQ(code, 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 2 tests"))) << output.toStdString();
}
