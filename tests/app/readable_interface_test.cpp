// The interface as a user meets it in each of the 13 languages, on a large
// screen and on a small one: every control of the option bar (for each tool),
// the side panels, the panel beside the drawing, the notice panel over the
// drawing, the menus and the donation page is on screen whole, shows its whole
// text, and shows the text of the translation table in the language chosen.
#include "ui/fit_texts.h"
#include "app/frm_documents.h"
#include "app/frm_hidewright.h"
#include "ui/multilang.h"
#include "ui/paint_box.h"
#include "ui/prompts.h"
#include "ui/translate_form.h"
#include "app/frm_options.h"
#include "files/frm_preview.h"
#include "files/print_command.h"
#include "generators/frm_box_joint.h"
#include "generators/frm_jigsaw.h"
#include "generators/frm_letter_stamp_simulator.h"
#include "generators/frm_watch_wizard.h"
#include "materials/frm_catalog_item.h"
#include "materials/frm_catalog_shop.h"
#include "materials/frm_repository.h"
#include "materials/repository_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QPushButton>
#include <QToolButton>
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

// The text as the user reads it: without shortcut marks and without markup.
QString readText(const QWidget* c)
{
    if (auto l = qobject_cast<const QLabel*>(c)) {
        if (l->textFormat() == Qt::RichText ||
            (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(l->text())))
            return QTextDocumentFragment::fromHtml(l->text()).toPlainText();
        return l->text();
    }
    if (auto g = qobject_cast<const QGroupBox*>(c))
        return g->title();
    return shownText(c);
}

QString withoutMarks(QString t)
{
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

// Room for text and the width the text takes, for the controls that show one.
// False for controls without a text to fit.
bool textAndRoom(const QWidget* c, int& need, int& room)
{
    if (auto l = qobject_cast<const QLabel*>(c)) {
        if (l->wordWrap() || readText(l).isEmpty())
            return false;
        need = l->fontMetrics().horizontalAdvance(readText(l));
        room = l->contentsRect().width() - 2 * l->margin() - qMax(0, l->indent());
        return true;
    }
    if (auto b = qobject_cast<const QAbstractButton*>(c)) {
        if (b->text().isEmpty())
            return false;
        need = textWidthNeeded(b);
        room = b->width();
        return true;
    }
    if (auto cb = qobject_cast<const QComboBox*>(c)) {
        if (cb->currentText().isEmpty())
            return false;
        QStyleOptionComboBox opt;
        opt.initFrom(cb);
        opt.editable = cb->isEditable();
        opt.currentText = cb->currentText();
        need = cb->fontMetrics().horizontalAdvance(cb->currentText());
        room = cb->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, cb).width();
        return true;
    }
    if (auto e = qobject_cast<const QLineEdit*>(c)) {
        if (e->text().isEmpty())
            return false;
        QStyleOptionFrame opt;
        opt.initFrom(e);
        opt.lineWidth = e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e) : 0;
        const QMargins m = e->textMargins();
        // A line edit keeps 2 pixels on either side of its text.
        room = e->style()->subElementRect(QStyle::SE_LineEditContents, &opt, e).width() - m.left() - m.right() - 4;
        need = e->fontMetrics().horizontalAdvance(e->text());
        return true;
    }
    return false;
}

class ReadableInterface : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPrompts::clearScript();
        TfrmDocuments::setModalRunner(nullptr);
        ASSERT_TRUE(FHome.ready());
        w = std::make_unique<TfrmHidewright>();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    void TearDown() override
    {
        TfrmDocuments::setModalRunner(nullptr);
        w.reset();
        TPrompts::clearScript();
    }
    static void settle()
    {
        for (int i = 0; i < 4; ++i)
            QCoreApplication::processEvents();
    }

    // The translation defects of one text: its key unknown to the table, or
    // the English text shown where the language has a phrase of its own.
    void checkTranslation(const QString& where, const QObject* o, const QString& key, const QString& shown,
                          const QString& lang)
    {
        if (isLanguageNeutral(shown))
            return;
        QString english;
        if (key.isEmpty() || !FTable.findPhrase(QStringLiteral("en"), key, english)) {
            FProblems << QStringLiteral("%1: \"%2\" (%3) has no key in the translation table")
                             .arg(where, shown, key.isEmpty() ? QString::fromLatin1(o->metaObject()->className())
                                                              : key);
            return;
        }
        QString own;
        if (!FTable.findPhrase(lang, key, own)) {
            // A language without its own phrase shows the English one.
            FProblems << QStringLiteral("%1: %2 \"%3\" has no phrase in %4").arg(where, key, shown, lang);
            return;
        }
        if (own == english)
            return;
        english = withoutMarks(menuCaption(english));
        if (shown == english)
            FProblems << QStringLiteral("%1: %2 shows the English \"%3\"").arg(where, key, shown);
    }

    // Every visible control of `root` (a window): on screen whole, its text
    // whole, and translated.
    // textsOnly: the translation alone (the dialogs' sizes have tests of their own).
    void checkControls(QWidget* root, const QString& where, const QString& lang, const QSet<QString>& exempt = {},
                       bool textsOnly = false)
    {
        for (QWidget* c : root->findChildren<QWidget*>()) {
            if (c->window() != root || !c->isVisible())
                continue;
            bool inStatusBar = false;
            for (QWidget* p = c->parentWidget(); p; p = p->parentWidget())
                inStatusBar = inStatusBar || qobject_cast<QStatusBar*>(p);
            if (inStatusBar)
                continue;
            const QString name = c->objectName().isEmpty() ? QString::fromLatin1(c->metaObject()->className())
                                                           : c->objectName();
            const bool control = qobject_cast<QLabel*>(c) || qobject_cast<QAbstractButton*>(c) ||
                                 qobject_cast<QComboBox*>(c) || qobject_cast<QLineEdit*>(c) ||
                                 qobject_cast<QGroupBox*>(c);
            if (auto bar = qobject_cast<QTabBar*>(c)) {
                checkTabBar(bar, where, lang);
                continue;
            }
            if (!control || qobject_cast<QTabBar*>(c->parentWidget()))
                continue;
            // Font names and the user's own sets are data, not words of the interface.
            static const QSet<QString> dataLists{QStringLiteral("cmbFontNames"), QStringLiteral("cmbLS_FontSet"),
                                                 QStringLiteral("cmbBackdrop")};
            if (auto cb = qobject_cast<QComboBox*>(c); cb && !dataLists.contains(c->objectName()))
                checkComboItems(cb, where, lang);
            // The hint an empty box shows is a word of the interface too.
            if (auto e = qobject_cast<QLineEdit*>(c); e && e->text().isEmpty() && !e->placeholderText().isEmpty())
                checkTranslation(where, e, translationKeyOf(e), e->placeholderText(), lang);
            if (textsOnly) {
                if (isTextControl(c) && !readText(c).trimmed().isEmpty())
                    checkTranslation(where, c, translationKeyOf(c), readText(c), lang);
                continue;
            }
            // On screen whole: inside every panel that holds it.
            const QRect r = c->rect();
            for (QWidget* p = c->parentWidget(); p && p != root; p = p->parentWidget()) {
                const QRect inP(c->mapTo(p, r.topLeft()), r.size());
                if (!p->rect().contains(inP)) {
                    FProblems << QStringLiteral("%1: %2 \"%3\" is cut by %4").arg(where, name, readText(c),
                                                                               p->objectName());
                    break;
                }
            }
            int need = 0, room = 0;
            if (textAndRoom(c, need, room) && need > room)
                FProblems << QStringLiteral("%1: %2 \"%3\" needs %4 px, has %5")
                                 .arg(where, name, readText(c))
                                 .arg(need)
                                 .arg(room);
            if (!isTextControl(c) || exempt.contains(c->objectName()))
                continue;
            const QString shown = readText(c);
            if (!shown.trimmed().isEmpty())
                checkTranslation(where, c, translationKeyOf(c), shown, lang);
        }
    }

    // A text shown without a component of its own (a window caption, a
    // combo-box item, a line drawn in a preview): one of the language's
    // phrases, numbers aside ("Line Type #8" is the phrase "Line Type #%1").
    static QString numbersAside(QString t)
    {
        static const QRegularExpression number(QStringLiteral("[0-9]+([.][0-9]+)?"));
        t.replace(QRegularExpression(QStringLiteral("%[0-9]")), QStringLiteral("#"));
        t.replace(number, QStringLiteral("#"));
        return t.trimmed();
    }
    const QSet<QString>& phrasesOf(const QString& lang)
    {
        auto it = FPhrases.find(lang);
        if (it != FPhrases.end())
            return *it;
        QSet<QString> set;
        for (auto p = FTable.table().at(lang).constBegin(); p != FTable.table().at(lang).constEnd(); ++p)
            set.insert(numbersAside(withoutMarks(menuCaption(p.value()))));
        return *FPhrases.insert(lang, set);
    }
    void checkIsPhrase(const QString& where, const QString& what, const QString& text, const QString& lang)
    {
        const QString t = withoutMarks(text);
        if (t.trimmed().isEmpty() || isLanguageNeutral(t))
            return;
        if (!phrasesOf(lang).contains(numbersAside(t)))
            FProblems << QStringLiteral("%1: %2 \"%3\" is not a phrase of %4").arg(where, what, t, lang);
    }
    void checkComboItems(QComboBox* cb, const QString& where, const QString& lang)
    {
        for (int i = 0; i < cb->count(); ++i)
            checkIsPhrase(where, cb->objectName() + QStringLiteral(" item"), cb->itemText(i), lang);
    }
    // A key the program shows without a control named after it.
    void checkKeyHasPhrase(const QString& where, const QString& key, const QString& lang)
    {
        QString phrase;
        if (!FTable.findPhrase(QStringLiteral("en"), key, phrase))
            FProblems << QStringLiteral("%1: %2 has no key in the translation table").arg(where, key);
        else if (!FTable.findPhrase(lang, key, phrase))
            FProblems << QStringLiteral("%1: %2 has no phrase in %3").arg(where, key, lang);
    }
    // A dialog shown now: its caption and every control.
    void checkDialog(QWidget* d, const QString& where, const QString& lang, bool textsOnly = true)
    {
        settle();
        checkIsPhrase(where, QStringLiteral("caption"), d->windowTitle(), lang);
        checkControls(d, where, lang, {}, textsOnly);
    }

    void checkTabBar(QTabBar* bar, const QString& where, const QString& lang)
    {
        for (QToolButton* arrow : bar->findChildren<QToolButton*>())
            if (arrow->isVisible())
                FProblems << QStringLiteral("%1: the tabs of %2 scroll").arg(where, bar->parentWidget()->objectName());
        auto* tabs = qobject_cast<QTabWidget*>(bar->parentWidget());
        const int frame = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
        for (int i = 0; i < bar->count(); ++i) {
            const QString text = withoutMarks(bar->tabText(i));
            const QRect tr = bar->tabRect(i);
            const int need = bar->fontMetrics().horizontalAdvance(text);
            if (tr.left() < 0 || tr.right() >= bar->width() || need > tr.width() - frame / 2)
                FProblems << QStringLiteral("%1: tab \"%2\" needs %3 px, has %4 at %5 of %6")
                                 .arg(where, text)
                                 .arg(need)
                                 .arg(tr.width())
                                 .arg(tr.left())
                                 .arg(bar->width());
            if (tabs)
                checkTranslation(where, tabs->widget(i), tabs->widget(i)->objectName(), text, lang);
        }
    }

    // Titles and items of every menu of the menu bar.
    void checkMenus(QMenu* menu, const QString& lang)
    {
        // The Language menu reads the same in every language.
        if (menu->objectName() == QStringLiteral("miLanguage"))
            return;
        const QString where = lang + QStringLiteral(" menu ") + menu->objectName();
        checkTranslation(where, menu, translationKeyOf(menu), withoutMarks(menu->title()), lang);
        for (QAction* a : menu->actions()) {
            if (a->isSeparator())
                continue;
            if (QMenu* sub = a->menu()) {
                checkMenus(sub, lang);
                continue;
            }
            checkTranslation(where, a, a->objectName(), withoutMarks(a->text()), lang);
        }
    }

    QToolButton* tool(const char* name) { return w->findChild<QToolButton*>(QString::fromLatin1(name)); }

    TAcceptedUserFolder FHome{"LoadDemoProjectAtStartup=0\r\n"};
    std::unique_ptr<TfrmHidewright> w;
    TMultiLang FTable;
    QHash<QString, QSet<QString>> FPhrases;
    QStringList FProblems;
};

TEST(LanguageNeutralText, UnitsNamesAndNumbersOnly)
{
    for (const char* t : {"mm", "in", "12.5", "X", "Bitcoin", "%", "(mm)", "dpi:"})
        EXPECT_TRUE(isLanguageNeutral(QString::fromUtf8(t))) << t;
    for (const char* t : {"deg", "Paths", "Video tutorials", "Tracking:", "Höhe"})
        EXPECT_FALSE(isLanguageNeutral(QString::fromUtf8(t))) << t;
}

TEST_F(ReadableInterface, EveryControlIsWholeAndTranslatedInEveryLanguageAtBothSizes)
{
    // Each tool shows its own option bar; the stitch and mandala tools also
    // open the panel beside the drawing.
    const char* const tools[] = {"sbSelect", "sbLine",   "sbCircle", "sbArc",         "sbRect",
                                 "sbText",   "sbStitch", "sbMentori", "sbOffset",     "sbCenterLine",
                                 "sbDistMarkLine", "sbTrimming", "sbDimensionLine", "sbBackdrop",
                                 "sbLeatherSimulator", "sbMandala"};
    auto* mandalaSwitch = w->findChild<QAbstractButton*>(QStringLiteral("swMandalaMode"));
    ASSERT_NE(mandalaSwitch, nullptr);
    const QStringList languages = FTable.languageCodes();
    ASSERT_EQ(languages.size(), 13);
    for (const QString& lang : languages) {
        w->setLanguage(lang);
        for (const QSize size : {QSize(1600, 1000), QSize(1024, 600)}) {
            w->resize(size);
            settle();
            ASSERT_EQ(w->size(), size) << "the window cannot take the size";
            for (const char* name : tools) {
                QToolButton* b = tool(name);
                ASSERT_NE(b, nullptr) << name;
                b->click();
                settle();
                // Beside the panel of the stitching and mandala tools the
                // drawing area keeps at least half the window.
                if (size.width() == 1024 && (qstrcmp(name, "sbStitch") == 0 || qstrcmp(name, "sbMandala") == 0)) {
                    EXPECT_TRUE(w->findChild<QWidget*>(QStringLiteral("tabRight"))->isVisible()) << name;
                    if (w->pbox->width() < size.width() / 2)
                        FProblems << QStringLiteral("%1 1024x600 %2: the drawing area is %3 px wide")
                                         .arg(lang, QString::fromLatin1(name))
                                         .arg(w->pbox->width());
                }
                checkControls(w.get(),
                              QStringLiteral("%1 %2x%3 %4").arg(lang).arg(size.width()).arg(size.height()).arg(
                                  QString::fromLatin1(name)),
                              lang);
            }
            mandalaSwitch->click();  // leaves mandala mode
            tool("sbSelect")->click();
            settle();
        }
        for (QAction* a : w->menuBar()->actions())
            if (a->menu())
                checkMenus(a->menu(), lang);
    }
    FProblems.removeDuplicates();
    EXPECT_TRUE(FProblems.isEmpty()) << FProblems.size() << " problems:\n"
                                     << FProblems.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ReadableInterface, DonationPageIsWholeAndTranslatedInEveryLanguage)
{
    // Caption, body and closing buttons included.
    for (const QString& lang : FTable.languageCodes()) {
        w->setLanguage(lang);
        settle();
        bool shown = false;
        TfrmDocuments::setModalRunner([&](TfrmDocuments& d) {
            d.show();
            settle();
            shown = true;
            checkDialog(&d, lang + QStringLiteral(" donation page"), lang, false);
            // The body names the online button as the button reads.
            auto* how = d.findChild<QLabel*>(QStringLiteral("lblDonationHow"));
            auto* online = d.findChild<QPushButton*>(QStringLiteral("btnDonateOnlinePage"));
            if (how && online && !readText(how).contains(withoutMarks(online->text())))
                FProblems << lang + QStringLiteral(" donation page: the body does not name the button \"") +
                                 online->text() + QLatin1Char('"');
            // ... and the menu that imports a translation as the menu bar shows it.
            auto* languages = w->findChild<QMenu*>(QStringLiteral("miLanguage"));
            if (how && languages && !readText(how).contains(withoutMarks(languages->title())))
                FProblems << lang + QStringLiteral(" donation page: the body does not name the menu \"") +
                                 languages->title() + QLatin1Char('"');
            d.hide();
            return int(QDialog::Accepted);
        });
        w->action(QStringLiteral("actShowDonation"))->trigger();
        EXPECT_TRUE(shown) << lang.toStdString();
    }
    FProblems.removeDuplicates();
    EXPECT_TRUE(FProblems.isEmpty()) << FProblems.size() << " problems:\n"
                                     << FProblems.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ReadableInterface, EveryDialogIsWholeAndTranslatedInEveryLanguage)
{
    w->createDialogs();
    const QString frame = QStringLiteral("%1 %2");
    for (const QString& lang : FTable.languageCodes()) {
        w->setLanguage(lang);
        settle();

        // Options, through its command: the dialog closes from inside its loop.
        bool optionsShown = false;
        QTimer::singleShot(0, w.get(), [&] {
            TfrmOptions* d = w->optionsDialog();
            if (!d || !d->isVisible())
                return;
            optionsShown = true;
            checkDialog(d, frame.arg(lang, QStringLiteral("options")), lang);
            d->reject();
        });
        w->action(QStringLiteral("actOpenOptions"))->trigger();
        EXPECT_TRUE(optionsShown) << lang.toStdString();

        // The repository window, opened anew in each language.
        btnOpenRepositoryClick(*w);
        settle();
        if (TfrmRepository* f = repositoryForm(*w); f && f->isVisible()) {
            checkDialog(f, frame.arg(lang, QStringLiteral("repository")), lang);
            f->close();
        } else {
            ADD_FAILURE() << lang.toStdString() << ": the repository window did not open";
        }

        // The box-joint maker and the line over its preview.
        bool boxShown = false;
        TfrmBoxJoint::execHook = [&](TfrmBoxJoint& d) {
            d.show();
            boxShown = true;
            const QString where = frame.arg(lang, QStringLiteral("box joint"));
            checkDialog(&d, where, lang);
            for (const char* key : {"BJ_STR_INNER_DIM", "Width=", "Height=", "Depth="})
                checkKeyHasPhrase(where + QStringLiteral(" preview"), QString::fromLatin1(key), lang);
            d.hide();
            return int(QDialog::Rejected);
        };
        w->action(QStringLiteral("actBoxJoint"))->trigger();
        TfrmBoxJoint::execHook = nullptr;
        EXPECT_TRUE(boxShown) << lang.toStdString();

        // The letter stamps, both pages.
        bool stampsShown = false;
        TfrmLetterStampSimulator::execHook = [&](TfrmLetterStampSimulator& d) {
            d.show();
            stampsShown = true;
            checkDialog(&d, frame.arg(lang, QStringLiteral("letter stamps")), lang);
            d.showEditorPage();
            checkDialog(&d, frame.arg(lang, QStringLiteral("letter stamp editor")), lang);
            d.showMainPage();
            d.hide();
            return int(QDialog::Rejected);
        };
        w->action(QStringLiteral("actLetterStampSimulator"))->trigger();
        TfrmLetterStampSimulator::execHook = nullptr;
        EXPECT_TRUE(stampsShown) << lang.toStdString();

        // The leather editor, translated as the leather panel opens it.
        if (TfrmCatalogItem* e = w->catalogItemDialog()) {
            w->translateForm(e);
            e->edCatalogItemUnit->clear();
            e->show();
            checkDialog(e, frame.arg(lang, QStringLiteral("leather editor")), lang);
            e->hide();
        } else {
            ADD_FAILURE() << "no leather editor";
        }

        // The shop and brand dialogs and the print preview, translated as
        // their commands translate them.
        for (const char* name : {"frmCatalogShop", "frmCatalogGroup", "frmPreview"}) {
            auto* d = w->findChild<QDialog*>(QString::fromLatin1(name));
            if (!d) {
                ADD_FAILURE() << "no " << name;
                continue;
            }
            w->translateForm(d);
            d->show();
            checkDialog(d, frame.arg(lang, QString::fromLatin1(name)), lang);
            d->hide();
        }

        // The watch band wizard and the jigsaw puzzle, through their commands.
        bool watchShown = false;
        TfrmWatchWizard::execHook = [&](TfrmWatchWizard& d) {
            d.show();
            watchShown = true;
            checkDialog(&d, frame.arg(lang, QStringLiteral("watch band")), lang);
            d.hide();
            return int(QDialog::Rejected);
        };
        w->action(QStringLiteral("actWatchBand"))->trigger();
        TfrmWatchWizard::execHook = nullptr;
        EXPECT_TRUE(watchShown) << lang.toStdString();
        bool jigsawShown = false;
        TfrmJigsaw::execHook = [&](TfrmJigsaw& d) {
            d.show();
            jigsawShown = true;
            checkDialog(&d, frame.arg(lang, QStringLiteral("jigsaw")), lang);
            d.hide();
            return int(QDialog::Rejected);
        };
        w->action(QStringLiteral("actJigSaw"))->trigger();
        TfrmJigsaw::execHook = nullptr;
        EXPECT_TRUE(jigsawShown) << lang.toStdString();
    }
    FProblems.removeDuplicates();
    EXPECT_TRUE(FProblems.isEmpty()) << FProblems.size() << " problems:\n"
                                     << FProblems.join(QLatin1Char('\n')).toStdString();
}

} // namespace
