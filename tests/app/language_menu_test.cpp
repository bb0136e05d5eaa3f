/*
 * Exercises the language menu, the switching of a window's texts, and the import of translation
 * tables, on a small hand-built window. The window holds the table, the form translator, the
 * current language code and the unit flag; a menu item's trigger runs the selector callback, which
 * stores the code and applies the language to the whole window. An import takes its file name from
 * answers queued in TPrompts and returns either an empty string or the code its caller has to
 * switch to. The prompt script is shared between tests, so import tests clear it before queuing
 * and again at their end.
 */
#include "app/language_menu.h"

#include "ui/multilang.h"
#include "ui/prompts.h"
#include "ui/translate_form.h"

#include "test_support.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Passing false starts the table without the built-in languages, so the window tests see just what
// the fixture file holds. The status is checked with EXPECT because ASSERT needs a function
// returning void.
TMultiLang uiTable()
{
    TMultiLang ml(false);
    const auto r = ml.importTSV(fixturePath("translation_ui.tsv"));
    EXPECT_EQ(r.status, TTranslationImportResult::Status::Imported) << r.error.toStdString();
    return ml;
}

// Separators become "---", so one list comparison checks the order of the items and the place of
// the separator together.
QStringList menuTexts(const QMenu* m)
{
    QStringList texts;
    for (const QAction* a : m->actions())
        texts << (a->isSeparator() ? QStringLiteral("---") : a->text());
    return texts;
}

// Language items are named "miLang_" plus their code in the table, such as miLang_de. The result
// is nullptr when no action has the name, and callers that trigger or read the item at once depend
// on it being there.
QAction* itemNamed(const QMenu* m, const QString& name)
{
    for (QAction* a : m->actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// The object name matters as much as the text: translation finds a control's phrase by it, as with
// the key lblLineAngle. The parent owns the new control.
template <typename T>
T* add(QWidget* parent, const char* name, const QString& text, int x, int y, int w = 200, int h = 30)
{
    auto c = new T(text, parent);
    c->setObjectName(QLatin1String(name));
    c->setGeometry(x, y, w, h);
    return c;
}

// A window laid out as the main window is, with the components language
// switching touches, and the state the main window keeps.
struct TestWindow {
    // Owns, through Qt parents, what the pointers below refer to, so nothing in the struct deletes
    // them.
    QMainWindow w;
    QMenu* miFile = nullptr;
    QMenu* miLanguage = nullptr;
    QAction* actSaveProject = nullptr;
    QAction* actUndo = nullptr;
    QAction* actLayer_AddNewLayer = nullptr;
    QLabel* lblLineAngle = nullptr;
    QLabel* lblLength = nullptr;
    QCheckBox* chkLineLength = nullptr;
    QPushButton* btnAddLayer = nullptr;
    QPushButton* btnDelete = nullptr;
    QPushButton* btnUndo = nullptr;
    QWidget* pbox = nullptr;
    QWidget* pnlOpenDemoAtStartup = nullptr;
    QCheckBox* chkOpenDemoAtStartup = nullptr;

    // Each window loads its own table, so an import in one test cannot reach another.
    TMultiLang ml = uiTable();
    TFormTranslator ft;
    QString langID = QStringLiteral("en");
    bool inchMode = false;
    int switches = 0;

    // The "design ..." texts appear in none of the expected translations, so a control still
    // reading that way was missed by the switch. No layout manages the children of the central
    // widget, so their geometry stays as set here until code changes it.
    TestWindow()
    {
        w.setObjectName("frmHidewright");
        w.setWindowTitle("Hidewright CAD ver3.0.2");
        actSaveProject = new QAction("design save", &w);
        actSaveProject->setObjectName("actSaveProject");
        actUndo = new QAction("design undo", &w);
        actUndo->setObjectName("actUndo");
        actLayer_AddNewLayer = new QAction("design add layer", &w);
        actLayer_AddNewLayer->setObjectName("actLayer_AddNewLayer");
        miFile = w.menuBar()->addMenu("design file");
        miFile->setObjectName("miFile");
        miFile->addAction(actSaveProject);
        miFile->addAction(actUndo);
        miLanguage = w.menuBar()->addMenu("言語(Language)");
        miLanguage->setObjectName("miLanguage");
        // The tests expect the language items ahead of this separator and the fixed items kept
        // behind it in the order they are added here.
        QAction* sep = miLanguage->addSeparator();
        sep->setObjectName("miSplitter");
        QAction* become = miLanguage->addAction(
            "Would like to contribute to translate Hidewright CAD to your own language?");
        become->setObjectName("miBecomeATranslator");
        auto imp = new QAction("Import Translation TSV File...", &w);
        imp->setObjectName("actImportTranslationFile");
        miLanguage->addAction(imp);

        auto central = new QWidget;
        central->setObjectName("pnlMain");
        w.setCentralWidget(central);
        pbox = new QWidget(central);
        pbox->setObjectName("pbox");
        pbox->setGeometry(0, 0, 800, 600);
        lblLineAngle = add<QLabel>(central, "lblLineAngle", "design angle", 810, 10);
        lblLength = add<QLabel>(central, "lblLength", "design length mm", 810, 50);
        chkLineLength = add<QCheckBox>(central, "chkLineLength", "design length", 810, 90);
        btnAddLayer = add<QPushButton>(central, "btnAddLayer", "+", 810, 130, 30);
        btnDelete = add<QPushButton>(central, "btnDelete", "Delete", 810, 170, 70);
        btnUndo = add<QPushButton>(central, "btnUndo", "Undo", 810, 210, 70);
        pnlOpenDemoAtStartup = new QWidget(pbox);
        pnlOpenDemoAtStartup->setObjectName("pnlOpenDemoAtStartup");
        pnlOpenDemoAtStartup->setGeometry(10, 560, 100, 30);
        chkOpenDemoAtStartup = add<QCheckBox>(pnlOpenDemoAtStartup, "chkOpenDemoAtStartup", "Open demo", 5, 0, 150);
        w.resize(1100, 700);
    }

    // What the window's setLanguage does.
    void setLanguage(const QString& L)
    {
        ++switches;
        langID = L;
        // This also moves the tick in the language menu, so buildMenu has to come first if a test
        // looks at the tick.
        applyLanguage(&w, ft, ml, L, inchMode);
    }
    // The returned function holds a pointer to this window and must not be called after the window
    // is gone.
    TSelectLanguageFunc selector()
    {
        return [this](const QString& L) { setLanguage(L); };
    }
    void buildMenu() { buildLanguageMenu(miLanguage, ml, selector()); }
};

} // namespace

TEST(LanguageMenu, ListsLanguagesWithNamesSortedThenTheFixedItems)
{
    TMultiLang ml(false);
    // The codes are out of order and one has a capital. A plain character sort would put "De"
    // before "am", since capitals come first there; the expected list has am, De, en, so case must
    // not count.
    for (const char* code : {"zh-cn", "ja", "en", "De", "am"}) {
        ml.addTranslation(code, "two-letter-codes", code);
        ml.addTranslation(code, "LanguageName", QStringLiteral("name of ") + code);
    }
    ml.addTranslation("xx", "two-letter-codes", "xx"); // no LanguageName: no item
    TestWindow t;
    buildLanguageMenu(t.miLanguage, ml, t.selector());
    EXPECT_EQ(menuTexts(t.miLanguage),
              (QStringList{"name of am", "name of De", "name of en", "name of ja", "name of zh-cn", "---",
                           "Would like to contribute to translate Hidewright CAD to your own language?",
                           "Import Translation TSV File..."}));

    // Rebuilding destroys the language items made before and keeps the fixed ones.
    QPointer<QAction> old = itemNamed(t.miLanguage, "miLang_ja");
    // A QPointer turns null when its object is destroyed, so the check after the rebuild proves
    // deletion and not mere removal from the menu. This check makes sure there was an item to
    // lose.
    ASSERT_FALSE(old.isNull());
    TMultiLang names(false);
    // With a code but no LanguageName this table yields no item, so the second build leaves just
    // the fixed ones.
    names.addTranslation("en", "two-letter-codes", "en");
    buildLanguageMenu(t.miLanguage, names, t.selector());
    EXPECT_TRUE(old.isNull());
    EXPECT_EQ(menuTexts(t.miLanguage),
              (QStringList{"---", "Would like to contribute to translate Hidewright CAD to your own language?",
                           "Import Translation TSV File..."}));
}

// Each language in itself, in the order of the codes.
TEST(LanguageMenu, BuiltinTableGivesThirteenLanguagesByCode)
{
    const TMultiLang builtin;
    QMenu menu;
    QAction* sep = menu.addSeparator();
    sep->setObjectName("miSplitter");
    // The empty selector is enough because no item is triggered here.
    buildLanguageMenu(&menu, builtin, {});
    // The comparison is exact, including the space at the end of the last name.
    EXPECT_EQ(menuTexts(&menu),
              (QStringList{"Հայերեն", "Deutsch", "English", "Español", "Français", "Italiano", "日本語",
                           "Português (Brasil)", "Polski", "Română", "Русский", "Türkçe", "简体中文 ",
                           "---"}));
}

// LanguageName decides whether an item exists, while the "two-letter-codes" phrase is what the
// callback receives. Both items are triggered, yet just one call arrives.
TEST(LanguageMenu, PickingAnItemSwitchesByItsCodesPhrase)
{
    TMultiLang ml(false);
    ml.addTranslation("en", "two-letter-codes", "en");
    ml.addTranslation("en", "LanguageName", "English");
    ml.addTranslation("nocode", "LanguageName", "No code");
    QMenu menu;
    QStringList chosen;
    buildLanguageMenu(&menu, ml, [&](const QString& L) { chosen << L; });
    itemNamed(&menu, "miLang_en")->trigger();
    itemNamed(&menu, "miLang_nocode")->trigger(); // lacks "two-letter-codes": nothing
    EXPECT_EQ(chosen, QStringList{"en"});
}

TEST(LanguageSwitch, MenuRetranslatesActionsMenusLabelsAndALaterDialog)
{
    TestWindow t;
    t.buildMenu();
    // Ticks the English item first, so that the pick below has a tick to move.
    t.setLanguage("en");
    EXPECT_EQ(t.actSaveProject->text(), "Save Project");
    EXPECT_EQ(t.miFile->title(), "File");
    EXPECT_TRUE(itemNamed(t.miLanguage, "miLang_en")->isChecked());

    itemNamed(t.miLanguage, "miLang_de")->trigger();
    EXPECT_EQ(t.langID, "de");
    EXPECT_EQ(t.actSaveProject->text(), "Projekt speichern");
    EXPECT_EQ(t.actUndo->text(), "Undo"); // German lacks it: English
    EXPECT_EQ(t.miFile->title(), "Datei");
    EXPECT_EQ(t.lblLineAngle->text(), "Winkel");
    EXPECT_EQ(t.lblLength->text(), "Länge mm");
    EXPECT_EQ(t.chkLineLength->text(), "Länge");
    // The button's face is just "+", so its phrase is looked for in the tool tip.
    EXPECT_EQ(t.btnAddLayer->toolTip(), "Neue Ebene");
    EXPECT_EQ(t.w.windowTitle(), "Hidewright CAD ver3.0.2"); // no key: unchanged
    EXPECT_TRUE(itemNamed(t.miLanguage, "miLang_de")->isChecked());
    EXPECT_FALSE(itemNamed(t.miLanguage, "miLang_en")->isChecked());
    EXPECT_FALSE(itemNamed(t.miLanguage, "miLang_ja")->isChecked());

    // A dialog opened afterwards is translated into the current language.
    QDialog dlg(&t.w);
    dlg.setObjectName("frmMoveOrCopy");
    auto x = add<QLabel>(&dlg, "lblMC_moveto_x", "design", 0, 0);
    // The dialog did not exist at the switch, so it is translated on its own from the stored
    // language and unit.
    t.ft.translateForm(&dlg, t.ml, t.langID, t.inchMode);
    EXPECT_EQ(dlg.windowTitle(), "Verschieben oder Kopieren");
    EXPECT_EQ(x->text(), "X verschieben mm");

    // Picking the current language again re-translates and keeps its tick.
    t.lblLineAngle->setText("changed");
    // Triggering a checkable action that is already ticked, outside an exclusive group, clears its
    // tick. The tick must therefore still be there after a repeated pick.
    itemNamed(t.miLanguage, "miLang_de")->trigger();
    EXPECT_EQ(t.lblLineAngle->text(), "Winkel");
    EXPECT_TRUE(itemNamed(t.miLanguage, "miLang_de")->isChecked());
}

TEST(LanguageSwitch, InchModeLabelsReadInAndFollowTheNewLanguageBackToMillimetres)
{
    TestWindow t;
    t.buildMenu();
    // The flag is read when a language is applied, so it has to be set before the switch.
    t.inchMode = true;
    t.setLanguage("en");
    EXPECT_EQ(t.lblLength->text(), "Length in");

    itemNamed(t.miLanguage, "miLang_de")->trigger();
    EXPECT_EQ(t.lblLength->text(), "Länge in");

    QDialog dlg(&t.w);
    auto x = add<QLabel>(&dlg, "lblMC_moveto_x", "design", 0, 0);
    t.ft.translateForm(&dlg, t.ml, t.langID, t.inchMode);
    EXPECT_EQ(x->text(), "X verschieben in");

    // Back to millimetres, as the options command does: the German labels stay German.
    t.inchMode = false;
    // Only the unit changes, so the form is translated again with the same language code. Each
    // open form needs its own call, hence the second one for the dialog.
    t.ft.translateForm(&t.w, t.ml, t.langID, t.inchMode);
    EXPECT_EQ(t.lblLength->text(), "Länge mm");
    t.ft.translateForm(&dlg, t.ml, t.langID, t.inchMode);
    EXPECT_EQ(x->text(), "X verschieben mm");
}

TEST(LanguageSwitch, ButtonWidthsAndCornerPanelFollowTheLanguage)
{
    TestWindow t;
    t.buildMenu();
    // The order counts: Undo starts 70 wide, Japanese makes it 65 and English leaves it alone, so
    // the 65 read after English is left from the Japanese step.
    t.setLanguage("ja");
    EXPECT_EQ(t.btnDelete->width(), 50);
    EXPECT_EQ(t.btnUndo->width(), 65);
    t.setLanguage("en");
    EXPECT_EQ(t.btnDelete->width(), 65);
    EXPECT_EQ(t.btnUndo->width(), 65); // unchanged outside Japanese
    // The panel is the check box plus 48 pixels and ends 5 pixels short of the right edge of pbox.
    // With a check box 100 wide, the panel is 148 wide and stands at 800 - 148 - 5 = 647.
    const int panelWidth = t.chkOpenDemoAtStartup->width() + 48;
    EXPECT_EQ(t.pnlOpenDemoAtStartup->width(), panelWidth);
    EXPECT_EQ(t.pnlOpenDemoAtStartup->x(), t.pbox->width() - panelWidth - 5);
}

TEST(TranslationImport, CommandReplacesTheTableAndRebuildsTheMenu)
{
    TestWindow t;
    t.buildMenu();
    t.setLanguage("de");
    TPrompts::clearScript();

    // Cancelling the file dialog changes nothing.
    TPrompts::queueCancel();
    EXPECT_EQ(importTranslationFile(&t.w, t.ml, t.miLanguage, t.langID, t.selector()), QString());
    EXPECT_TRUE(t.ml.isSupported("de"));
    // Shows that the file dialog was really asked for, so the empty result above comes from the
    // cancel.
    ASSERT_FALSE(TPrompts::log().empty());
    EXPECT_EQ(TPrompts::log().back().kind, TPromptRecord::Kind::OpenFile);

    // A file with the shown language: no switch; the texts shown stay until a pick.
    TPrompts::queueText(fixturePath("translation_rules.tsv"));
    EXPECT_EQ(importTranslationFile(&t.w, t.ml, t.miLanguage, t.langID, t.selector()), QString());
    EXPECT_EQ(t.ml.getTranslation("de", "miEdit"), "Bearbeiten");
    EXPECT_EQ(menuTexts(t.miLanguage).mid(0, 3), (QStringList{"Deutsch", "English", "日本語"}));
    // The rebuild makes new items, so the tick for the shown language has to be set again without
    // a switch.
    EXPECT_TRUE(itemNamed(t.miLanguage, "miLang_de")->isChecked());
    EXPECT_EQ(t.miFile->title(), "Datei");
    // A null override cursor means that the import left no busy cursor behind.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    TPrompts::clearScript();
}

TEST(TranslationImport, RepeatedKeyIsReportedAndTheTableAndMenuStay)
{
    TestWindow t;
    t.buildMenu();
    t.setLanguage("ja");
    // Held by value, so the later comparison is with the table as it was before the import.
    const TLangTable before = t.ml.table();
    TPrompts::clearScript();
    TPrompts::queueText(fixturePath("translation_repeated_key.tsv"));
    EXPECT_EQ(importTranslationFile(&t.w, t.ml, t.miLanguage, t.langID, t.selector()), QString());
    EXPECT_EQ(t.ml.table(), before);
    const QStringList shown = TPrompts::messages();
    // Stops the test here if there is no message, because the next line reads the first one.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].contains("miFile")) << shown[0].toStdString();
    EXPECT_EQ(menuTexts(t.miLanguage).mid(0, 3), (QStringList{"Deutsch", "English", "日本語"}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // The save question keeps its text.
    EXPECT_EQ(t.ml.getTranslation(t.langID, "SaveProject?"), "保存しますか?");
    TPrompts::clearScript();
}

TEST(TranslationImport, FileLackingTheShownLanguageSwitchesToEnglish)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("en_fr.tsv");
    {
        // The inner scope closes the file, so its bytes are written out before the import opens
        // it.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The second column is the key and each later column is one language. The literal is split
        // after \xA7 because the "a" that follows is a hex digit and would otherwise be read as
        // part of the escape.
        f.write("x\ttwo-letter-codes\ten\tfr\n"
                "x\tLanguageName\tEnglish\tFran\xC3\xA7" "ais\n"
                "x\tSaveProject?\tSave changes?\tEnregistrer ?\n"
                "x\tlblLineAngle\tAngle\tAngle FR\n");
    }
    TestWindow t;
    t.buildMenu();
    t.setLanguage("de");
    TPrompts::clearScript();
    TPrompts::queueText(file);
    // The file has no "de" column, so the result names the language to go to; the test then makes
    // the switch itself, as the window would.
    const QString next = importTranslationFile(&t.w, t.ml, t.miLanguage, t.langID, t.selector());
    EXPECT_EQ(next, "en");
    t.setLanguage(next);
    EXPECT_EQ(t.ml.getTranslation(t.langID, "SaveProject?"), "Save changes?");
    EXPECT_EQ(t.lblLineAngle->text(), "Angle");
    EXPECT_TRUE(itemNamed(t.miLanguage, "miLang_en")->isChecked());
    TPrompts::clearScript();
}

TEST(TranslationImport, FileWithoutLanguageNamesLeavesOnlyTheFixedItems)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("nonames.tsv");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x\ttwo-letter-codes\ten\tfr\n"
                "x\tmiFile\tFile\tFichier\n");
    }
    TestWindow t;
    t.buildMenu();
    t.setLanguage("en");
    TPrompts::clearScript();
    TPrompts::queueText(file);
    // English is a column of this file, so no switch is asked for even though the menu ends up
    // with no item for it.
    EXPECT_EQ(importTranslationFile(&t.w, t.ml, t.miLanguage, t.langID, t.selector()), QString());
    EXPECT_EQ(menuTexts(t.miLanguage),
              (QStringList{"---", "Would like to contribute to translate Hidewright CAD to your own language?",
                           "Import Translation TSV File..."}));
    TPrompts::clearScript();
}

TEST(SystemLanguage, IsALowerCaseCode)
{
    const QString code = getSystemLangID();
    EXPECT_FALSE(code.isEmpty());
    // Just the form of the code is checked, since the code itself can differ between machines.
    EXPECT_EQ(code, code.toLower());
}

TEST(TranslationImport, RefusedFilesAreReportedWithTheirReason)
{
    QTemporaryDir dir;
    // Returns the full path; the file closes when the lambda ends, so the content is complete
    // before it is used.
    auto write = [&](const char* name, const QByteArray& bytes) {
        const QString file = dir.filePath(QLatin1String(name));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return file;
    };
    // The binary case gives its length of 8 because the data contains zero bytes, at which a plain
    // C string would end.
    struct Case {
        QString file;
        const char* says;
        bool builtinBack; // the built-in languages replace the table
    } cases[] = {
        {write("prose.tsv", "Dear translator,\nhello.\n"), "two-letter-codes", true},
        {write("binary.tsv", QByteArray("\x7f" "ELF\0\0\0\x01", 8)), "not UTF-8 text", false},
        {dir.filePath("folder.tsv"), "not a regular file", false},
    };
    // Makes the third path a folder, so it exists but cannot be read as a file.
    ASSERT_TRUE(QDir().mkpath(dir.filePath("folder.tsv")));
    const TMultiLang builtin;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.says);
        TestWindow t;
        t.buildMenu();
        t.setLanguage("ja");
        // A table of two phrases differs from the built-in one, so the last check can tell a table
        // that was kept from one that was replaced.
        t.ml.clearLanguages();
        t.ml.addTranslation("ja", "miFile", "ファイル");
        t.ml.addTranslation("en", "miFile", "File");
        const TLangTable before = t.ml.table();
        TPrompts::clearScript();
        TPrompts::queueText(c.file);
        importTranslationFile(&t.w, t.ml, t.miLanguage, t.langID, t.selector());
        const QStringList shown = TPrompts::messages();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains(QStringLiteral("was not imported"))) << shown[0].toStdString();
        EXPECT_TRUE(shown[0].contains(QLatin1String(c.says))) << shown[0].toStdString();
        // Readable text without the codes row brings the built-in languages back, while binary
        // data and a folder leave the table untouched.
        EXPECT_EQ(t.ml.table(), c.builtinBack ? builtin.table() : before);
        TPrompts::clearScript();
    }
}
