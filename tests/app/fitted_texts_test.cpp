// Every text of the main window fits its control, in every language of the
// built-in table, at the usual window size and on a small screen, on every
// page of the option bar and with the right-hand panel open.
#include "ui/fit_texts.h"
#include "app/frm_hidewright.h"
#include "ui/multilang.h"
#include "ui/prompts.h"
#include "model/version.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QHBoxLayout>
#include <QHash>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

class FittedTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPrompts::clearScript();
        ASSERT_TRUE(FHome.ready());
        w = std::make_unique<TfrmHidewright>();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    void TearDown() override
    {
        w.reset();
        TPrompts::clearScript();
    }
    void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // Controls shown now whose text is wider than they are.
    QStringList clipped()
    {
        QStringList out;
        for (QWidget* c : w->findChildren<QWidget*>()) {
            if (c->window() != w.get() || !c->isVisible() || !isFittedTextControl(c))
                continue;
            if (c->objectName().startsWith(QStringLiteral("lbl")) && c->parentWidget() &&
                c->parentWidget()->inherits("QStatusBar"))
                continue;  // status texts change with the mouse
            const int need = textWidthNeeded(c);
            if (need > c->width())
                out << QStringLiteral("%1 \"%2\" %3>%4").arg(c->objectName(), shownText(c)).arg(need).arg(c->width());
        }
        return out;
    }
    // Visits every page of the option bar, then the right-hand tabs.
    QStringList clippedOnEveryPage()
    {
        QStringList out;
        for (int i = 0; i < w->tabConTop->count(); ++i) {
            w->tabConTop->setCurrentIndex(i);
            settle();
            out << clipped();
        }
        w->tabRight->show();
        for (int i = 0; i < w->tabRight->count(); ++i) {
            w->tabRight->setCurrentIndex(i);
            settle();
            out << clipped();
        }
        w->tabRight->hide();
        settle();
        out.removeDuplicates();
        return out;
    }

    TAcceptedUserFolder FHome{"LoadDemoProjectAtStartup=0\r\n"};
    std::unique_ptr<TfrmHidewright> w;
};

TEST_F(FittedTexts, NoTextIsCutInAnyLanguageAtEitherSize)
{
    TMultiLang table;
    const QStringList languages = table.languageCodes();
    ASSERT_GE(languages.size(), 13);
    for (const QSize size : {QSize(1280, 720), QSize(1024, 600)}) {
        w->resize(size);
        for (const QString& lang : languages) {
            w->setLanguage(lang);
            settle();
            const QStringList cut = clippedOnEveryPage();
            EXPECT_TRUE(cut.isEmpty()) << lang.toStdString() << " " << size.width() << "x" << size.height() << ": "
                                       << cut.join(QStringLiteral("; ")).toStdString();
        }
    }
}

TEST_F(FittedTexts, OptionBarButtonsNeverOverlap)
{
    w->resize(1024, 600);
    for (const char* lang : {"en", "de", "ru"}) {
        w->setLanguage(QString::fromLatin1(lang));
        settle();
        QWidget* home = w->findChild<QWidget*>(QStringLiteral("tabTop_Home_Row"));
        ASSERT_NE(home, nullptr);
        QList<QWidget*> shown;
        for (QAbstractButton* b : home->findChildren<QAbstractButton*>())
            if (b->isVisible())
                shown << b;
        for (int i = 0; i < shown.size(); ++i)
            for (int j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                    << lang << ": " << shown[i]->objectName().toStdString() << " overlaps "
                    << shown[j]->objectName().toStdString();
    }
}

TEST_F(FittedTexts, ShorterTextGetsItsDesignFontAndWidthBack)
{
    auto* symmetry = w->findChild<QPushButton*>(QStringLiteral("btnLineSymmetry"));
    ASSERT_NE(symmetry, nullptr);
    w->setLanguage(QStringLiteral("en"));
    settle();
    const QFont englishFont = symmetry->font();
    const int englishWidth = symmetry->width();
    w->setLanguage(QStringLiteral("de"));
    settle();
    EXPECT_LE(textWidthNeeded(symmetry), symmetry->width());
    w->setLanguage(QStringLiteral("en"));
    settle();
    EXPECT_EQ(symmetry->font(), englishFont);
    EXPECT_EQ(symmetry->width(), englishWidth);
}

// The option bar's pages that are not shown take a new language's captions
// fitted when they are first shown (the first page's buttons need it in
// German), and get their own font and width back when a shorter language
// comes while they are hidden.
TEST_F(FittedTexts, HiddenPagesAreFittedWhenShownAfterALanguageSwitch)
{
    w->resize(1024, 600);
    struct TShown {
        QFont font;
        int width;
    };
    // Font and width of every text control of each page, page by page.
    auto visitPages = [&] {
        std::vector<QHash<QString, TShown>> pages;
        for (int i = 0; i < w->tabConTop->count(); ++i) {
            w->tabConTop->setCurrentIndex(i);
            settle();
            EXPECT_TRUE(clipped().isEmpty()) << "page " << i << ": " << clipped().join(QStringLiteral("; ")).toStdString();
            QHash<QString, TShown> shown;
            for (QWidget* c : w->tabConTop->widget(i)->findChildren<QWidget*>())
                if (c->isVisible() && isFittedTextControl(c) && !c->objectName().isEmpty())
                    shown.insert(c->objectName(), {c->font(), c->width()});
            pages.push_back(shown);
        }
        // The last page stays: every other one is hidden at the next switch.
        return pages;
    };
    w->setLanguage(QStringLiteral("en"));
    settle();
    const auto english = visitPages();

    // German comes while the last page shows: the others are hidden.
    w->setLanguage(QStringLiteral("de"));
    settle();
    const auto german = visitPages();
    int refitted = 0;
    for (size_t i = 0; i + 1 < german.size(); ++i)
        for (auto it = german[i].constBegin(); it != german[i].constEnd(); ++it)
            if (english[i].contains(it.key()) &&
                (it->font != english[i][it.key()].font || it->width != english[i][it.key()].width))
                ++refitted;
    EXPECT_GT(refitted, 0) << "no control of a hidden page took a German fit";

    // English again while they are hidden: each page shows as it did.
    w->setLanguage(QStringLiteral("en"));
    settle();
    const auto again = visitPages();
    ASSERT_EQ(again.size(), english.size());
    for (size_t i = 0; i < english.size(); ++i)
        for (auto it = english[i].constBegin(); it != english[i].constEnd(); ++it) {
            ASSERT_TRUE(again[i].contains(it.key())) << it.key().toStdString();
            EXPECT_EQ(again[i][it.key()].font, it->font) << it.key().toStdString();
            EXPECT_EQ(again[i][it.key()].width, it->width) << it.key().toStdString();
        }
}

namespace {

// The controls of the option bar's first row set in smaller type than the
// row's own while the line they stand on has the room their text needs at the
// row's type: "name: N px more needed, M px spare".
QStringList shrunkWithRoomToSpare(QWidget* row)
{
    QStringList out;
    const int rowPx = QFontInfo(row->font()).pixelSize();
    const QFontMetrics rowMetrics(row->font());
    QList<QWidget*> shown;
    for (QWidget* c : row->findChildren<QWidget*>())
        if (c->isVisible() && c->parentWidget() == row)
            shown << c;
    for (QWidget* c : shown) {
        if (!isFittedTextControl(c) || QFontInfo(c->font()).pixelSize() >= rowPx)
            continue;
        const QString text = shownText(c);
        const int padding = textWidthNeeded(c) - c->fontMetrics().horizontalAdvance(text);
        const int more = rowMetrics.horizontalAdvance(text) + padding - c->width();
        // The room left at the end of the line the control stands on.
        int right = 0;
        for (QWidget* o : shown)
            if (o->geometry().top() == c->geometry().top())
                right = std::max(right, o->geometry().right());
        const int spare = row->contentsRect().right() - row->layout()->contentsMargins().right() - right;
        if (more <= spare)
            out << QStringLiteral("%1 \"%2\" %3 px short, %4 px spare").arg(c->objectName(), text).arg(more).arg(spare);
    }
    return out;
}

} // namespace

// A user starting the program in a language whose words for Undo and Redo
// are long ("Rückgängig", "Отменить") gets them widened where the row has
// room, in the row's type, on a large screen, on a small one and beside the
// leather panel; so does a user switching to that language later.
TEST(WidenBeforeShrinkInTheWindow, RowsWithRoomKeepTheirTypeInEveryLanguage)
{
    TMultiLang table;
    const QStringList languages = table.languageCodes();
    ASSERT_EQ(languages.size(), 13);
    QStringList problems;
    auto look = [&problems](TfrmHidewright& w, const QString& where) {
        QWidget* row = w.findChild<QWidget*>(QStringLiteral("tabTop_Home_Row"));
        if (!row) {
            problems << where + QStringLiteral(": no first row");
            return;
        }
        for (const QSize size : {QSize(1600, 1000), QSize(1024, 600)}) {
            w.resize(size);
            for (const char* tool : {"sbSelect", "sbLeatherSimulator"}) {
                w.findChild<QAbstractButton*>(QString::fromLatin1(tool))->click();
                for (int i = 0; i < 5; ++i)
                    QCoreApplication::processEvents();
                w.tabConTop->setCurrentIndex(0);
                for (int i = 0; i < 5; ++i)
                    QCoreApplication::processEvents();
                for (const QString& p : shrunkWithRoomToSpare(row))
                    problems << QStringLiteral("%1 %2x%3 %4: %5")
                                    .arg(where)
                                    .arg(size.width())
                                    .arg(size.height())
                                    .arg(QString::fromLatin1(tool), p);
            }
        }
    };
    for (const QString& lang : languages) {
        TPrompts::clearScript();
        TAcceptedUserFolder home("LoadDemoProjectAtStartup=0\r\n");
        ASSERT_TRUE(home.ready());
        // The options of a user who chose the language before.
        QFile ini(QDir(home.path()).filePath(QStringLiteral("hidewright_cad/hw_options.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write("[Version]\r\nLastLicVer=20240908\r\nAppVersion=" HW_VERSION "\r\n[General]\r\nLangID=" +
                  lang.toLatin1() + "\r\nLoadDemoProjectAtStartup=0\r\n[Demo]\r\nLoadAtStartup=0\r\n");
        ini.close();
        TfrmHidewright w;
        w.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        ASSERT_EQ(w.langID(), lang);
        look(w, lang + QStringLiteral(" at start"));
        w.setLanguage(QStringLiteral("en"));
        w.setLanguage(lang);
        look(w, lang + QStringLiteral(" switched to"));
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.size() << " rows shrink type with room to spare:\n"
                                    << problems.join(QLatin1Char('\n')).toStdString();
}

TEST(FitWindowTexts, ShrinksTheFontToTheFloorThenWidens)
{
    QWidget window;
    auto* b = new QPushButton(QStringLiteral("Achsenspiegelung"), &window);
    b->setObjectName(QStringLiteral("btnFixed"));
    QFont f = b->font();
    f.setPixelSize(14);
    b->setFont(f);
    b->setFixedWidth(60);
    auto* slightly = new QPushButton(QStringLiteral("Symmetrie"), &window);
    slightly->setFont(f);
    slightly->move(0, 40);
    const int fullNeed = textWidthNeeded(slightly);
    slightly->setFixedWidth(fullNeed - 4);  // a smaller font is enough here
    window.resize(300, 100);
    window.show();
    fitWindowTexts(&window);
    EXPECT_EQ(b->font().pixelSize(), 10);
    EXPECT_EQ(b->width(), textWidthNeeded(b));
    EXPECT_LT(slightly->font().pixelSize(), 14);
    EXPECT_GT(slightly->font().pixelSize(), 10);
    EXPECT_EQ(slightly->width(), fullNeed - 4);
    EXPECT_LE(textWidthNeeded(slightly), slightly->width());
}

TEST(FitWindowTexts, FixedPanelGrowsToHoldItsControls)
{
    QWidget window;
    auto* panel = new QWidget(&window);
    panel->setFixedWidth(60);
    auto* col = new QVBoxLayout(panel);
    auto* check = new QCheckBox(QStringLiteral("Hervorhebung der aktiven Ebene"), panel);
    col->addWidget(check);
    auto* row = new QHBoxLayout(&window);
    row->addWidget(panel);
    row->addStretch(1);
    window.resize(600, 100);
    window.show();
    fitWindowTexts(&window);
    EXPECT_GT(panel->width(), 60);
    EXPECT_LE(textWidthNeeded(check), check->width());
}

} // namespace
