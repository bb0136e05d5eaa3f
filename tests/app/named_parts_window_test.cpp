// Named controls looked for under the parts of the main window that hold them
// are the very objects a search of the whole window finds, for every name the
// built window carries, after controls are made later or made again.
#include "app/frm_hidewright.h"

#include "canvas/named_parts.h"
#include "ui/number_box.h"
#include "ui/prompts.h"
#include "test_support.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>
#include <memory>
#include <set>

namespace {

class NamedPartsWindow : public ::testing::Test {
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
    // The parts the program searches before the whole window.
    std::vector<const QObject*> parts() const
    {
        std::vector<const QObject*> out{w->homeBarRow, w->tabConTop, w->tabRight, w->pnlRight2,
                                        w->pnlOpenDemoAtStartup};
        for (const char* page : {"tabTop_Leather", "pmLeatherItems", "tabTop_Backdrop", "tabTop_Pricking", "pnlDrawing"})
            out.push_back(w->findChild<QWidget*>(QString::fromLatin1(page)));
        return out;
    }
    // The window's own lookup and, unless `windowOnly`, a lookup under each
    // part alone find what the whole window's search finds.
    template <class T> void expectSameAsWholeWindow(const QString& name, bool windowOnly)
    {
        T* whole = w->findChild<T*>(name);
        EXPECT_EQ(w->control<T>(name), whole) << name.toStdString();
        if (!windowOnly)
            for (const QObject* part : parts())
                EXPECT_EQ(findNamedIn<T>({part}, w.get(), name), whole) << name.toStdString();
    }
    void expectEveryNameSameAsWholeWindow(bool windowOnly = false)
    {
        for (const QString& name : names()) {
            expectSameAsWholeWindow<QObject>(name, windowOnly);
            expectSameAsWholeWindow<QWidget>(name, windowOnly);
            expectSameAsWholeWindow<QAbstractButton>(name, windowOnly);
            expectSameAsWholeWindow<TNumberBox>(name, windowOnly);
            EXPECT_EQ(w->numberBox(name), w->findChild<TNumberBox*>(name)) << name.toStdString();
            expectSameAsWholeWindow<QLabel>(name, windowOnly);
            expectSameAsWholeWindow<QAction>(name, windowOnly);
        }
    }

    std::unique_ptr<TAcceptedUserFolder> FHome;
    std::unique_ptr<TfrmHidewright> w;
};

TEST_F(NamedPartsWindow, EveryNameOfTheBuiltWindowIsFoundAsTheWholeWindowFindsIt)
{
    for (const QObject* part : parts())
        ASSERT_NE(part, nullptr);
    ASSERT_GT(names().size(), 500u);
    expectEveryNameSameAsWholeWindow();
    // A name under no part and a name nobody bears.
    EXPECT_EQ(w->control<QObject>(QStringLiteral("frmOptions")), w->findChild<QObject*>(QStringLiteral("frmOptions")));
    EXPECT_NE(w->control<QObject>(QStringLiteral("frmOptions")), nullptr);
    EXPECT_EQ(w->control<QObject>(QStringLiteral("noSuchControl")), nullptr);
}

TEST_F(NamedPartsWindow, AControlMadeLaterOutsideThePartsIsFoundInTheWindow)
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

TEST_F(NamedPartsWindow, AControlMadeAgainIsTheOneFound)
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

TEST_F(NamedPartsWindow, ARenamedBoxIsFoundByItsNewNameOnly)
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
    expectEveryNameSameAsWholeWindow(true);
}

TEST_F(NamedPartsWindow, ANameBorneTwiceIsFoundWhereTheWholeWindowFindsItFirst)
{
    // A second control named as one of the option bar, in a dialog made
    // after it, and one named as a side panel's, inside the option bar.
    auto* dialog = new QDialog(w.get());
    auto* lateTwin = new QLabel(dialog);
    lateTwin->setObjectName(QStringLiteral("lblUnit_nbLineLength1"));
    QWidget* homeRow = w->findChild<QWidget*>(QStringLiteral("tabTop_Home_Row"));
    ASSERT_NE(homeRow, nullptr);
    auto* barTwin = new QLabel(homeRow);
    barTwin->setObjectName(QStringLiteral("lblLayerCaption"));
    EXPECT_NE(w->control<QLabel>(QStringLiteral("lblUnit_nbLineLength1")), lateTwin);
    EXPECT_EQ(w->control<QLabel>(QStringLiteral("lblLayerCaption")), barTwin);
    expectEveryNameSameAsWholeWindow(true);
}

} // namespace
