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
#include "editing/frm_change_shape_size.h"
#include "editing/frm_move_or_copy.h"
#include "files/frm_preview.h"
#include "files/frm_svg_export_options.h"
#include "generators/frm_box_joint.h"
#include "generators/frm_dice_cup.h"
#include "generators/frm_jigsaw.h"
#include "generators/frm_letter_stamp_simulator.h"
#include "generators/frm_watch_wizard.h"
#include "materials/frm_catalog_item.h"
#include "materials/frm_edit_pallet.h"
#include "materials/frm_repository.h"
#include "materials/repository_window.h"
#include "stitching/frm_change_stitching_hole_type.h"
#include "stitching/frm_length_adjust_dialog.h"
#include "ui/multilang.h"
#include "ui/number_box.h"
#include "ui/prompts.h"
#include "test_support.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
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
        if (qEnvironmentVariableIsEmpty(kOnScreenFlag)) {
            GTEST_SKIP() << "runs in a copy of the program started on a small screen";
        }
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


// ---- every dialog on a large and a small screen ------------------------------------

// True when the line edit shows less than its whole text: its text, with the
// pixel a line edit keeps for the cursor, is wider than the room inside its
// frame and margins (such a text is scrolled, and its first digits hidden).
bool valueIsCut(const QLineEdit* e, int& need, int& room)
{
    QStyleOptionFrame opt;
    opt.initFrom(e);
    opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
    const QMargins m = e->textMargins();
    // A line edit keeps 2 pixels on either side of its text.
    room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).width() - m.left() - m.right() - 4;
    need = e->fontMetrics().horizontalAdvance(e->text()) + 1;
    return need > room;
}

class DialogsOnScreen : public SmallScreenDialogsOnScreen {
protected:
    // The window's frame, its title bar at least a usual one, inside the area.
    static QStringList frameProblems(QWidget* dlg, const QString& where)
    {
        QStringList out;
        const QRect area = dlg->screen()->availableGeometry();
        const QRect g = dlg->geometry();
        const QRect f = dlg->frameGeometry();
        const int title = std::max(g.top() - f.top(), kTitleBar);
        const QRect whole = g.adjusted(-(g.left() - f.left()), -title, f.right() - g.right(), f.bottom() - g.bottom());
        if (!area.contains(whole))
            out << QStringLiteral("%1: its frame %2x%3 at (%4,%5) is not inside the %6x%7 area")
                       .arg(where)
                       .arg(whole.width())
                       .arg(whole.height())
                       .arg(whole.left())
                       .arg(whole.top())
                       .arg(area.width())
                       .arg(area.height());
        return out;
    }
    // Every number box shown whole, and no page scrolled sideways while the
    // screen has room for it.
    static QStringList valueProblems(QWidget* dlg, const QString& where)
    {
        QStringList out;
        for (TNumberBox* nb : dlg->findChildren<TNumberBox*>()) {
            if (!nb->isVisible())
                continue;
            int need = 0, room = 0;
            if (valueIsCut(nb, need, room))
                out << QStringLiteral("%1: %2 shows \"%3\" in %4 px, needs %5").arg(where, nb->objectName(), nb->text())
                           .arg(room)
                           .arg(need);
        }
        const QRect area = dlg->screen()->availableGeometry();
        for (QScrollArea* sa : dlg->findChildren<QScrollArea*>()) {
            if (!sa->isVisible() || !sa->widget() || !sa->horizontalScrollBar()->isVisible())
                continue;
            const int page = sa->widget()->minimumSizeHint().width();
            if (dlg->frameGeometry().width() + page - sa->viewport()->width() <= area.width())
                out << QStringLiteral("%1: %2 scrolls sideways (a page of %3 px in %4 px) in a %5 px window on a "
                                      "%6 px screen")
                           .arg(where, sa->objectName())
                           .arg(page)
                           .arg(sa->viewport()->width())
                           .arg(dlg->width())
                           .arg(area.width());
        }
        return out;
    }
    void check(QWidget* dlg, const QString& where)
    {
        settle();
        FFound << frameProblems(dlg, where) << valueProblems(dlg, where);
    }
    // Shows a dialog made here (translated as the window translates it) and
    // checks it.
    void checkMade(QWidget* dlg, const QString& where, const std::function<void(QWidget*)>& prepare = nullptr)
    {
        w->translateForm(dlg);
        if (prepare)
            prepare(dlg);
        dlg->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dlg)) << where.toStdString();
        check(dlg, where);
        dlg->hide();
    }
    // Opens a dialog through its command, checking it where the command runs it.
    template <class D>
    void checkThroughCommand(const char* action, const QString& where,
                             const std::function<void(D&)>& more = nullptr)
    {
        bool shown = false;
        D::execHook = [&](D& d) {
            d.show();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(&d)) << where.toStdString();
            shown = true;
            check(&d, where);
            if (more)
                more(d);
            d.hide();
            return int(QDialog::Rejected);
        };
        w->action(QString::fromLatin1(action))->trigger();
        D::execHook = nullptr;
        EXPECT_TRUE(shown) << where.toStdString();
    }

    QStringList FFound;
};

// Every dialog of the program, in every language, on the screen this copy of
// the program was started on: its frame on the screen and every number box
// showing its whole value.
TEST_F(DialogsOnScreen, EveryNumberBoxShowsItsWholeValueInAWindowOnTheScreen)
{
    const QRect area = w->screen()->availableGeometry();
    const QString screen = QStringLiteral("%1x%2").arg(area.width()).arg(area.height());
    w->createDialogs();
    TMultiLang table;
    const QStringList languages = table.languageCodes();
    ASSERT_EQ(languages.size(), 13);
    for (const QString& lang : languages) {
        w->setLanguage(lang);
        settle();
        auto at = [&](const char* what) { return QStringLiteral("%1 %2 %3").arg(lang, screen, QString::fromLatin1(what)); };
        checkThroughCommand<TfrmBoxJoint>("actBoxJoint", at("box joint"));
        checkThroughCommand<TfrmLetterStampSimulator>(
            "actLetterStampSimulator", at("letter stamps"), [&](TfrmLetterStampSimulator& d) {
                d.showEditorPage();
                check(&d, at("letter stamp editor"));
                d.showMainPage();
            });
        checkThroughCommand<TfrmWatchWizard>("actWatchBand", at("watch band"));
        checkThroughCommand<TfrmJigsaw>("actJigSaw", at("jigsaw"));
        checkThroughCommand<TfrmDiceCup>("actMakeDiceCup", at("dice cup"));
        if (TfrmCatalogItem* e = w->catalogItemDialog())
            checkMade(e, at("catalog item"));
        else
            ADD_FAILURE() << "no catalog item dialog";
        const std::vector<std::pair<const char*, std::function<QWidget*(QWidget*)>>> made = {
            {"options", [](QWidget* p) { return new TfrmOptions(p); }},
            {"print preview", [](QWidget* p) { return new TfrmPreview(p); }},
            {"svg export", [](QWidget* p) { return new TfrmSVGExportOptions(p); }},
            {"shape size", [](QWidget* p) { return new TfrmChangeShapeSize(p); }},
            {"move or copy", [](QWidget* p) { return new TfrmMoveOrCopy(p); }},
            {"length adjust", [](QWidget* p) { return new TfrmLengthAdjustDialog(p); }},
            {"hole type", [](QWidget* p) { return new TfrmChangeStitchingHoleType(p); }},
            {"palette", [](QWidget* p) { return new TfrmEditPallet(p); }},
            {"documents", [](QWidget* p) { return new TfrmDocuments(p); }},
        };
        for (const auto& [what, make] : made) {
            std::unique_ptr<QWidget> dlg(make(w.get()));
            checkMade(dlg.get(), at(what));
        }
        // The repository window, opened as its button opens it.
        btnOpenRepositoryClick(*w);
        if (TfrmRepository* f = repositoryForm(*w); f && f->isVisible()) {
            check(f, at("repository"));
            f->close();
        } else {
            ADD_FAILURE() << "the repository window did not open";
        }
    }
    FFound.removeDuplicates();
    EXPECT_TRUE(FFound.isEmpty()) << FFound.size() << " problems:\n" << FFound.join(QLatin1Char('\n')).toStdString();
}

// The very first start: the window is up behind the terms and the release
// notes before it is placed on the screen; placed then, its title bar is on
// the screen (not where a window manager puts it when the client is moved to
// the corner), and it can still take the whole area.
TEST_F(DialogsOnScreen, TheFirstStartWindowShownBehindTheDocumentsKeepsItsTitleBarOnTheScreen)
{
    const QRect area = w->screen()->availableGeometry();
    w.reset();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toUtf8());
    int documents = 0;
    TfrmDocuments::setModalRunner([&](TfrmDocuments&) {
        ++documents;
        return int(QDialog::Accepted);
    });
    {
        TfrmHidewright start;
        TfrmDocuments::setModalRunner(nullptr);
        ASSERT_EQ(documents, 2) << "the terms and the release notes";
        ASSERT_TRUE(start.isVisible()) << "shown behind them";
        const bool tooTall = start.height() + kTitleBar > area.height();
        start.placeOnScreenAtStart(area);
        settle();
        FFound << frameProblems(&start, QStringLiteral("first start"));
        // Fitted, not shrunk to nothing.
        if (tooTall) {
            EXPECT_GE(start.frameGeometry().height() + kTitleBar, area.height() - 20);
        }
        // The largest size is not capped: maximised it takes the whole area.
        EXPECT_EQ(start.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        start.resize(area.size());
        settle();
        EXPECT_EQ(start.size(), area.size()) << "the window cannot be made as large as the screen";
        start.showMaximized();
        settle();
        EXPECT_EQ(start.frameGeometry().size(), area.size()) << "maximised, the window leaves bands";
    }
    qputenv("XDG_DATA_HOME", oldData);
    FFound.removeDuplicates();
    EXPECT_TRUE(FFound.isEmpty()) << FFound.join(QLatin1Char('\n')).toStdString();
}

} // namespace

TEST(SmallScreenDialogs, EveryDialogOpensWithinA1024x600ScreenWithItsButtonsInView)
{
    QString output;
    const int code = runOnScreen(QSize(1024, 600), QStringLiteral("SmallScreenDialogsOnScreen.*"), output);
    EXPECT_EQ(code, 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 2 tests"))) << output.toStdString();
}

// The dialogs on a large and on a small screen, in every language: each window
// opens with its frame on the screen and every number box shows its value
// whole ("45.00" never reads "5.00"); the first start's window keeps its title
// bar on the screen and can be maximised.
TEST(DialogsOnScreens, EveryWindowIsOnTheScreenWithItsValuesWholeOnALargeAndASmallScreen)
{
    for (const QSize size : {QSize(1600, 1000), QSize(1024, 600)}) {
        QString output;
        const int code = runOnScreen(size, QStringLiteral("DialogsOnScreen.*"), output);
        EXPECT_EQ(code, 0) << size.width() << "x" << size.height() << "\n" << output.toStdString();
        EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 2 tests"))) << output.toStdString();
    }
}
