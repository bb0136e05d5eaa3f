// The main window's named controls, answered from its name table, are the very
// objects a search of the whole window finds, for every name the built window
// carries, after controls are made later, made again, renamed or destroyed.
#include "app/frm_hidewright.h"

#include "ui/named_controls.h"
#include "ui/number_box.h"
#include "ui/prompts.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

class NamedControlsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPrompts::clearScript();
        FHome = std::make_unique<TAcceptedUserFolder>("LoadDemoProjectAtStartup=0\r\n");
        ASSERT_TRUE(FHome->ready());
        w = std::make_unique<TfrmHidewright>();
        w->show();
        for (int i = 0; i < 10 && !w->doneOnce(); ++i)
            QCoreApplication::processEvents();
        ASSERT_TRUE(w->doneOnce());
        // The dialogs the window keeps for the run are its children too.
        w->createDialogs();
    }
    void TearDown() override
    {
        w.reset();
        FHome.reset();
        TPrompts::clearScript();
    }
    // Every object name the window carries, but for the names Qt gives the
    // inner parts of its own widgets (each tab widget's bar, every scroll
    // area's viewport), which the program never looks up.
    std::set<QString> names() const
    {
        std::set<QString> out;
        for (QObject* o : w->findChildren<QObject*>()) {
            const QString name = o->objectName();
            if (name.isEmpty() || name.startsWith(QLatin1String("qt_")) ||
                name == QLatin1String("ScrollLeftButton") || name == QLatin1String("ScrollRightButton"))
                continue;
            out.insert(name);
        }
        return out;
    }
    // The window's own lookup finds what the whole window's search finds.
    template <class T> void expectSameAsWholeWindow(const QString& name)
    {
        EXPECT_EQ(w->control<T>(name), w->findChild<T*>(name)) << name.toStdString();
        // As the commands of the other folders look it up, from the window.
        EXPECT_EQ(findNamedControl<T>(w.get(), name), w->findChild<T*>(name)) << name.toStdString();
    }
    void expectEveryNameSameAsWholeWindow()
    {
        for (const QString& name : names()) {
            expectSameAsWholeWindow<QObject>(name);
            expectSameAsWholeWindow<QWidget>(name);
            expectSameAsWholeWindow<QAbstractButton>(name);
            expectSameAsWholeWindow<TNumberBox>(name);
            EXPECT_EQ(w->numberBox(name), w->findChild<TNumberBox*>(name)) << name.toStdString();
            expectSameAsWholeWindow<QLabel>(name);
            expectSameAsWholeWindow<QAction>(name);
        }
    }

    std::unique_ptr<TAcceptedUserFolder> FHome;
    std::unique_ptr<TfrmHidewright> w;
};

TEST_F(NamedControlsWindow, EveryNameOfTheBuiltWindowIsFoundAsTheWholeWindowFindsIt)
{
    ASSERT_GT(names().size(), 500u);
    // Every name is in the table before any lookup, under the object the
    // whole window's search finds first.
    for (const QString& name : names())
        EXPECT_TRUE(w->namedControls().holds(name, w->findChild<QObject*>(name))) << name.toStdString();
    expectEveryNameSameAsWholeWindow();
    // Looked up within a part, each object is the part's own, as the part's
    // search finds it.
    const std::set<QString> all = names();
    for (QObject* o : w->findChildren<QObject*>()) {
        const QString name = o->objectName();
        if (!all.count(name) || !o->parent() || o->parent() == w.get())
            continue;
        QObject* part = o->parent();
        EXPECT_EQ(findNamedControl<QObject>(part, name), part->findChild<QObject*>(name)) << name.toStdString();
    }
    // A name under no part and a name nobody bears.
    EXPECT_EQ(w->control<QObject>(QStringLiteral("frmOptions")), w->findChild<QObject*>(QStringLiteral("frmOptions")));
    EXPECT_NE(w->control<QObject>(QStringLiteral("frmOptions")), nullptr);
    EXPECT_EQ(w->control<QObject>(QStringLiteral("noSuchControl")), nullptr);
}

TEST_F(NamedControlsWindow, AControlMadeLaterIsFoundAndNotReturnedOnceDestroyed)
{
    const QString name = QStringLiteral("nbMadeLater");
    ASSERT_EQ(w->numberBox(name), nullptr);
    auto* dialog = new QDialog(w.get());
    auto* box = new TNumberBox(dialog);
    box->setObjectName(name);
    EXPECT_EQ(w->numberBox(name), box);
    delete dialog;
    EXPECT_EQ(w->numberBox(name), nullptr);
}

TEST_F(NamedControlsWindow, AControlBuiltLaterInADialogIsNotedAtOnceAndLetGoWhenDestroyed)
{
    const QString name = QStringLiteral("nbDialogBuiltLater");
    auto* dialog = new QDialog(w.get());
    TNumberBox* box = makeNamedNumberBox(dialog, "nbDialogBuiltLater", 1, 0.0, 10.0, 0.5);
    // Noted where it was named, before anybody looked for it.
    EXPECT_TRUE(w->namedControls().holds(name, box));
    EXPECT_EQ(w->numberBox(name), box);
    EXPECT_EQ(w->control<QObject>(name), box);
    delete dialog;
    EXPECT_FALSE(w->namedControls().holds(name, box));
    EXPECT_EQ(w->numberBox(name), nullptr);
    EXPECT_EQ(w->control<QObject>(name), nullptr);
    // A box of the option bar destroyed while noted is not returned either.
    const QString barName = QStringLiteral("nbRectHeight1");
    TNumberBox* bar = w->numberBox(barName);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(w->namedControls().holds(barName, bar));
    delete bar;
    EXPECT_EQ(w->numberBox(barName), nullptr);
    EXPECT_EQ(w->control<QWidget>(barName), nullptr);
}

TEST_F(NamedControlsWindow, AControlMadeAgainIsTheOneFound)
{
    const QString name = QStringLiteral("nbLineLength1");
    TNumberBox* old = w->numberBox(name);
    ASSERT_NE(old, nullptr);
    QWidget* row = old->parentWidget();
    delete old;
    EXPECT_EQ(w->numberBox(name), nullptr);
    auto* again = new TNumberBox(row);
    again->setObjectName(name);
    EXPECT_EQ(w->numberBox(name), again);
    EXPECT_EQ(w->numberBox(name), w->findChild<TNumberBox*>(name));
}

TEST_F(NamedControlsWindow, ARenamedBoxIsFoundByItsNewNameOnly)
{
    TNumberBox* box = w->numberBox(QStringLiteral("nbRectWidth1"));
    ASSERT_NE(box, nullptr);
    box->setObjectName(QStringLiteral("nbRectWidthRenamed"));
    EXPECT_EQ(w->numberBox(QStringLiteral("nbRectWidth1")), nullptr);
    EXPECT_EQ(w->numberBox(QStringLiteral("nbRectWidthRenamed")), box);
    // Another box takes the old name.
    TNumberBox* height = w->numberBox(QStringLiteral("nbRectHeight1"));
    ASSERT_NE(height, nullptr);
    height->setObjectName(QStringLiteral("nbRectWidth1"));
    EXPECT_EQ(w->numberBox(QStringLiteral("nbRectWidth1")), height);
    expectEveryNameSameAsWholeWindow();
}

TEST_F(NamedControlsWindow, ANameBorneTwiceIsFoundWhereTheWholeWindowFindsItFirst)
{
    // A second control named as one of the option bar, in a dialog made
    // after it, and one named as a side panel's, inside the option bar, both
    // named through the builders.
    auto* dialog = new QDialog(w.get());
    QLabel* lateTwin = makeNamedLabel(dialog, "lblUnit_nbLineLength1", "");
    QWidget* homeRow = w->findChild<QWidget*>(QStringLiteral("tabTop_Home_Row"));
    ASSERT_NE(homeRow, nullptr);
    QLabel* barTwin = makeNamedLabel(homeRow, "lblLayerCaption", "");
    EXPECT_NE(w->control<QLabel>(QStringLiteral("lblUnit_nbLineLength1")), lateTwin);
    EXPECT_EQ(w->control<QLabel>(QStringLiteral("lblLayerCaption")), barTwin);
    expectEveryNameSameAsWholeWindow();
}

// The table on a small window of its own: what it answers, and when it
// searches again.
TEST(NamedControlTable, AnswersAsFindChildThroughRenamesKindsAndDestruction)
{
    QWidget window;
    TNamedControls table(&window);
    auto* page = new QWidget(&window);
    QLabel* label = makeNamedLabel(page, "shared", "");
    QPushButton* button = makeNamedButton(page, "shared", "");
    QPushButton* ok = makeNamedButton(page, "btnOk", "");
    EXPECT_EQ(TNamedControls::of(button), &table);
    EXPECT_EQ(TNamedControls::of(&window), &table);
    EXPECT_TRUE(table.holds(QStringLiteral("btnOk"), ok));
    // A name borne by two kinds: each kind finds its own, the first for any.
    EXPECT_TRUE(table.holds(QStringLiteral("shared"), label));
    EXPECT_EQ(table.find<QObject>(QStringLiteral("shared")), label);
    EXPECT_EQ(table.find<QLabel>(QStringLiteral("shared")), label);
    EXPECT_EQ(table.find<QPushButton>(QStringLiteral("shared")), button);
    EXPECT_EQ(table.find<QLabel>(QStringLiteral("btnOk")), nullptr);
    EXPECT_EQ(table.find<QObject>(QStringLiteral("none")), nullptr);
    // Renamed: the old name finds nothing, the new name finds it and notes it.
    ok->setObjectName(QStringLiteral("btnAccept"));
    EXPECT_EQ(table.find<QPushButton>(QStringLiteral("btnOk")), nullptr);
    EXPECT_EQ(table.find<QPushButton>(QStringLiteral("btnAccept")), ok);
    EXPECT_TRUE(table.holds(QStringLiteral("btnAccept"), ok));
    // Destroyed: the next of that name is found, then none.
    delete label;
    EXPECT_EQ(table.find<QObject>(QStringLiteral("shared")), button);
    delete button;
    EXPECT_EQ(table.find<QObject>(QStringLiteral("shared")), nullptr);
    EXPECT_EQ(table.find<QAbstractButton>(QStringLiteral("shared")), nullptr);
    // Made without a builder: found by the search, then from the table.
    auto* late = new QLabel(page);
    late->setObjectName(QStringLiteral("lblLate"));
    EXPECT_FALSE(table.holds(QStringLiteral("lblLate"), late));
    EXPECT_EQ(table.find<QLabel>(QStringLiteral("lblLate")), late);
    EXPECT_TRUE(table.holds(QStringLiteral("lblLate"), late));
}

TEST(NamedControlTable, ALookupWithinAPartFindsThePartsOwnControlOnly)
{
    QWidget window;
    TNamedControls table(&window);
    auto* bar = new QWidget(&window);
    auto* dialog = new QDialog(&window);
    QPushButton* barOk = makeNamedButton(bar, "btnOk", "");
    QPushButton* dialogOk = makeNamedButton(dialog, "btnOk", "");
    QLabel* onlyInBar = makeNamedLabel(bar, "lblOnlyInBar", "");
    ASSERT_TRUE(table.holds(QStringLiteral("btnOk"), barOk));
    // The window's first of the name, but the dialog's own within the dialog.
    EXPECT_EQ(findNamedControl<QPushButton>(&window, QStringLiteral("btnOk")), barOk);
    EXPECT_EQ(findNamedControl<QPushButton>(bar, QStringLiteral("btnOk")), barOk);
    EXPECT_EQ(findNamedControl<QPushButton>(dialog, QStringLiteral("btnOk")), dialogOk);
    EXPECT_EQ(findNamedControl<QObject>(dialog, QStringLiteral("btnOk")), dialogOk);
    // A control of another part is none of the dialog's.
    EXPECT_EQ(findNamedControl<QLabel>(dialog, QStringLiteral("lblOnlyInBar")), nullptr);
    EXPECT_EQ(findNamedControl<QLabel>(bar, QStringLiteral("lblOnlyInBar")), onlyInBar);
    EXPECT_EQ(findNamedControl<QLabel>(dialog, QStringLiteral("none")), nullptr);
}

TEST(NamedControlTable, AControlOfNoTabledWindowIsFoundByTheSearchAlone)
{
    QWidget window;
    QPushButton* b = makeNamedButton(&window, "btnAlone", "");
    EXPECT_EQ(TNamedControls::of(b), nullptr);
    EXPECT_EQ(findNamedControl<QPushButton>(&window, QStringLiteral("btnAlone")), b);
    EXPECT_EQ(findNamedControl<QPushButton>(nullptr, QStringLiteral("btnAlone")), nullptr);
    {
        TNamedControls table(&window);
        EXPECT_EQ(TNamedControls::of(b), &table);
    }
    // The table gone with its owner's lookups, none is left behind.
    EXPECT_EQ(TNamedControls::of(b), nullptr);
}

} // namespace

namespace {

TEST(NamedControlTable, AMissingNameIsSearchedForOnceUntilTheWindowChanges)
{
    QWidget window;
    TNamedControls table(&window);
    auto* page = new QWidget(&window);
    makeNamedButton(page, "btnOk", "");
    const int before = table.searches();
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(table.find<QObject>(QStringLiteral("btnMissing")), nullptr);
    EXPECT_EQ(table.searches(), before + 1);
    // Noted under the name: found from the table.
    QPushButton* late = makeNamedButton(page, "btnMissing", "");
    EXPECT_EQ(table.find<QPushButton>(QStringLiteral("btnMissing")), late);
    EXPECT_EQ(table.searches(), before + 1);
    // A child added to the window itself may bring any name: searched again.
    EXPECT_EQ(table.find<QObject>(QStringLiteral("lblOther")), nullptr);
    const int missed = table.searches();
    auto* dialog = new QDialog(&window);
    auto* unnoted = new QLabel(dialog);
    unnoted->setObjectName(QStringLiteral("lblOther"));
    EXPECT_EQ(table.find<QLabel>(QStringLiteral("lblOther")), unnoted);
    EXPECT_EQ(table.searches(), missed + 1);
    // A name once held and gone is searched for every time, as it may come back.
    delete unnoted;
    EXPECT_EQ(table.find<QLabel>(QStringLiteral("lblOther")), nullptr);
    auto* again = new QLabel(dialog);
    again->setObjectName(QStringLiteral("lblOther"));
    EXPECT_EQ(table.find<QLabel>(QStringLiteral("lblOther")), again);
}

TEST(NamedControlTable, ASecondControlOfANameIsNotedWithoutASearchAsFindChildWouldChooseIt)
{
    // Two controls of one name, noted in either order, in the places that
    // decide findChild's choice: a child of a part before one further down,
    // the earlier of two branches, a child of the window itself.
    QWidget window;
    TNamedControls table(&window);
    auto* first = new QWidget(&window);
    auto* second = new QWidget(&window);
    auto* deepInFirst = new QWidget(first);
    struct TCase {
        QWidget* parentA;
        QWidget* parentB;
    };
    const TCase cases[] = {{deepInFirst, first}, {second, deepInFirst}, {deepInFirst, second},
                           {first, second},      {second, first},       {&window, deepInFirst},
                           {deepInFirst, &window}};
    int k = 0;
    for (const TCase& c : cases) {
        const QByteArray name = "lblTwin" + QByteArray::number(k++);
        QLabel* a = makeNamedLabel(c.parentA, name.constData(), "");
        const int before = table.searches();
        QLabel* b = makeNamedLabel(c.parentB, name.constData(), "");
        EXPECT_EQ(table.searches(), before) << name.constData();
        QObject* expected = window.findChild<QObject*>(QString::fromLatin1(name));
        ASSERT_TRUE(expected == a || expected == b);
        EXPECT_TRUE(table.holds(QString::fromLatin1(name), expected)) << name.constData();
        EXPECT_EQ(table.find<QLabel>(QString::fromLatin1(name)), expected) << name.constData();
    }
}

} // namespace
