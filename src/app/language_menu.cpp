/*
 * Builds the Language menu from the translation table and carries a language switch through the
 * widgets of the window. A menu item stores the table's own code for its language, while the
 * callback and the ticks work with the CodesKey phrase looked up under that code.
 * importTranslationFile() replaces the table and rebuilds the menu, but leaves a needed switch to
 * its caller through the return value. applyLanguage() finds its widgets by name and passes over
 * those that are absent.
 */
#include "app/language_menu.h"

#include "ui/fit_texts.h"

#include "ui/multilang.h"
#include "ui/named_controls.h"
#include "ui/prompts.h"
#include "ui/translate_form.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <QMainWindow>
#include <QMenu>
#include <QTreeWidget>
#include <algorithm>

const QString kTranslationFileFilter = QStringLiteral("Hidewright CAD Translation TSV File|*.tsv");

namespace {

// The order here is the order in which buildLanguageMenu() puts these items back.
const char* const kFixedItems[] = {"miSplitter", "miBecomeATranslator", "miImportTranslationFile"};

// Restores the normal cursor however the import ends.
class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    // Override cursors form a stack in Qt, so a copy would restore once too often and take off a
    // cursor set by someone else.
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// A named object of the window, through the window's name table.
template <typename T>
T* named(const QObject* window, const char* name)
{
    return findNamedControl<T>(window, QString::fromLatin1(name));
}

void setWidthIfPresent(const QObject* window, const char* name, int width)
{
    if (auto w = named<QWidget>(window, name))
        setDesignWidth(w, width);
}

} // namespace

bool isFixedLanguageMenuItem(const QAction* a)
{
    const QString n = a->objectName();
    // This name is not in kFixedItems, so buildLanguageMenu() adds such an action after the listed
    // ones.
    if (n == QLatin1String("actImportTranslationFile"))
        return true;
    for (const char* f : kFixedItems)
        if (n == QLatin1String(f))
            return true;
    return false;
}

void buildLanguageMenu(QMenu* miLanguage, const TMultiLang& ml, const TSelectLanguageFunc& onSelect,
                       const QString& ACurrentLangID)
{
    if (!miLanguage)
        return;
    QList<QAction*> fixed;
    // actions() returns a list of its own, so taking items out of the menu does not disturb the
    // loop. Language items are children of the menu and are deleted; an action with another parent
    // is only taken out, since its parent owns it.
    for (QAction* a : miLanguage->actions()) {
        miLanguage->removeAction(a);
        if (isFixedLanguageMenuItem(a))
            fixed << a;
        else if (a->parent() == miLanguage)
            delete a;
    }

    QStringList codes = ml.languageCodes();
    // Codes that differ only in case compare as equal, and the stable sort leaves them in the
    // table's order.
    std::stable_sort(codes.begin(), codes.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    const TMultiLang* table = &ml;
    for (const QString& code : codes) {
        QString caption;
        // A language without a name phrase has no caption to show and gets no item.
        if (!ml.findPhrase(code, TMultiLang::LanguageNameKey, caption))
            continue;
        auto item = new QAction(caption, miLanguage);
        item->setObjectName(QStringLiteral("miLang_") + code);
        item->setData(code);
        item->setCheckable(true);
        // The item is also the context object of the connection, so deleting it at the next
        // rebuild ends the connection. The lambda holds the address of the table and looks the
        // phrase up at the time of the click.
        QObject::connect(item, &QAction::triggered, item,
                         [item, table, onSelect] { selectLanguageFromItem(item, *table, onSelect); });
        miLanguage->addAction(item);
    }

    // The fixed items follow in their own order, whatever order they came in.
    for (const char* name : kFixedItems)
        for (QAction* a : fixed)
            if (a->objectName() == QLatin1String(name))
                miLanguage->addAction(a);
    // Picks up fixed items whose names the list above does not contain, so that a rebuild loses
    // none of them.
    for (QAction* a : fixed)
        if (!miLanguage->actions().contains(a))
            miLanguage->addAction(a);

    if (!ACurrentLangID.isEmpty())
        tickLanguageMenu(miLanguage, ml, ACurrentLangID);
}

void selectLanguageFromItem(const QAction* item, const TMultiLang& ml, const TSelectLanguageFunc& onSelect)
{
    if (!item || !onSelect)
        return;
    QString code;
    // The callback receives the phrase, not the code stored in the item; the two may differ.
    if (ml.findPhrase(item->data().toString(), TMultiLang::CodesKey, code))
        onSelect(code);
}

void tickLanguageMenu(QMenu* miLanguage, const TMultiLang& ml, const QString& ALangID)
{
    if (!miLanguage)
        return;
    for (QAction* a : miLanguage->actions()) {
        if (isFixedLanguageMenuItem(a) || a->isSeparator())
            continue;
        QString code;
        if (ml.findPhrase(a->data().toString(), TMultiLang::CodesKey, code)) {
            a->setCheckable(true);
            // The comparison is case sensitive. If several languages share the phrase, each of
            // their items is ticked.
            a->setChecked(code == ALangID);
        }
    }
}

QString qtLocaleNameOf(const QString& ALangID)
{
    if (ALangID == QLatin1String("pb"))
        return QStringLiteral("pt_BR");
    if (ALangID == QLatin1String("am"))
        return QStringLiteral("hy");  // the column holds Armenian
    QString name = ALangID;
    const qsizetype dash = name.indexOf(QLatin1Char('-'));
    // "en-gb" has its dash at 2 and becomes "en" + "_" + "GB". A code without a dash, such as
    // "ja", passes unchanged.
    if (dash > 0)
        name = name.left(dash) + QLatin1Char('_') + name.mid(dash + 1).toUpper();
    return name;
}

void applyPromptLanguage(const TMultiLang& ml, const QString& ALangID)
{
    // A copy of the few phrases: the source outlives any one window.
    static const char* const keys[] = {"btnPromptOK",    "btnPromptCancel", "btnPromptYes",
                                       "btnPromptNo",    "btnPromptAbort",  "btnPromptRetry",
                                       "btnPromptIgnore", "btnPromptYesToAll", "SelectFolder",
                                       "FileExistsReplace"};
    QHash<QString, QString> words;
    for (const char* k : keys) {
        const QString key = QString::fromLatin1(k);
        words.insert(key, ml.getTranslation(ALangID, key));
    }
    // The lambda owns its copy of the words, so later changes to the table do not reach the
    // prompts until this function runs again. A key outside the list gives an empty text.
    TPrompts::setPhraseSource([words](const QString& key) { return words.value(key); });

    static QTranslator* qtWords = nullptr;
    if (!qApp)
        return;
    // One translator serves the whole process and is loaded anew at each switch; the application
    // object owns it.
    if (!qtWords)
        qtWords = new QTranslator(qApp);
    // Taken out before loading, so the previous language does not stay in Qt's dialogs when no
    // file exists for the new one. Removing a translator that is not installed does no harm.
    QCoreApplication::removeTranslator(qtWords);
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    if (qtWords->load(QStringLiteral("qtbase_") + qtLocaleNameOf(ALangID), dir))
        QCoreApplication::installTranslator(qtWords);
}

void applyLanguage(QMainWindow* window, TFormTranslator& translator, const TMultiLang& ml, const QString& ALangID,
                   bool inchMode, const std::vector<TPrickingIronGroup*>& prickingIronGroups)
{
    if (!window)
        return;
    // Done first and without any widget of the window, as the prompts belong to the whole program.
    applyPromptLanguage(ml, ALangID);
    tickLanguageMenu(named<QMenu>(window, "miLanguage"), ml, ALangID);

    const bool ja = ALangID == QStringLiteral("ja");
    if (ja) {
        setWidthIfPresent(window, "btnUndo", 65);
        setWidthIfPresent(window, "BtnRedo", 65);
    }
    setWidthIfPresent(window, "btnLineSymmetry", ja ? 57 : 80);
    setWidthIfPresent(window, "btnDelete", ja ? 50 : 65);
    setWidthIfPresent(window, "btnResetView", ja ? 91 : 105);

    TFormTranslator::translateActionsAndMenus(window, ml, ALangID);
    TFormTranslator::translatePrickingIrons(prickingIronGroups, named<QTreeWidget>(window, "tvPrickingIrons"),
                                            ALangID);
    // The actions and menus have their captions already.
    translator.translateForm(window, ml, ALangID, inchMode, false);

    // Pairs of a control's name and the phrase key for its hint; the layer buttons borrow the
    // phrases of the layer actions.
    const std::pair<const char*, const char*> hints[] = {
        {"chkHighlightActiveLayer", "actLayer_HighlightShapesOnCurrentLayer"},
        {"btnAddLayer", "actLayer_AddNewLayer"},
        {"btnDeleteLayer", "actLayer_DeleteLayer"},
    };
    for (const auto& [control, key] : hints)
        if (auto w = named<QWidget>(window, control))
            w->setToolTip(ml.getTranslation(ALangID, QLatin1String(key)));

    // The corner panels over the drawing area follow the widths of their texts.
    QWidget* pbox = named<QWidget>(window, "pbox");
    if (!pbox)
        return;
    // Sets the panel's width and puts its right edge 5 pixels inside that of pbox: with pbox 1000
    // wide and a panel of 300, x becomes 695. Height and vertical position stay. It has to run
    // after the translation, because the widths passed in are read from the translated controls.
    auto place = [&](QWidget* panel, int width) {
        panel->resize(width, panel->height());
        panel->move(pbox->width() - width - 5, panel->y());
    };
    QWidget* pnlTutorial = named<QWidget>(window, "pnlTutorial");
    QWidget* lblYouTube = named<QWidget>(window, "lblYouTube");
    QWidget* lblDonation = named<QWidget>(window, "lblDonation");
    QWidget* sbClose = named<QWidget>(window, "sbCloseTutorialPanel");
    // The width is a sum over all the controls, so the panel is left alone when one is missing.
    // Widths of 120, 110 and 20 give 298.
    if (pnlTutorial && lblYouTube && lblDonation && sbClose)
        place(pnlTutorial, lblYouTube->width() + lblDonation->width() + sbClose->width() + 48);
    QWidget* pnlDemo = named<QWidget>(window, "pnlOpenDemoAtStartup");
    QWidget* chkDemo = named<QWidget>(window, "chkOpenDemoAtStartup");
    if (pnlDemo && chkDemo)
        place(pnlDemo, chkDemo->width() + 48);
}

QString importTranslationFile(QWidget* parent, TMultiLang& ml, QMenu* miLanguage, const QString& ACurrentLangID,
                              const TSelectLanguageFunc& onSelect)
{
    const QString file =
        TPrompts::openFileName(parent, QStringLiteral("Import Translation TSV File"), QString(), kTranslationFileFilter);
    if (file.isEmpty())
        return QString();

    TTranslationImportResult r;
    {
        // The block ends before the messages below, so the normal cursor is back when a dialog
        // waits for an answer.
        TWaitCursor wait;
        r = ml.importTSV(file, ACurrentLangID);
        // Rebuilt whatever the outcome, so the items match the table as it is after the import.
        buildLanguageMenu(miLanguage, ml, onSelect, ACurrentLangID);
    }
    if (r.status == TTranslationImportResult::Status::Failed) {
        TPrompts::messageDlg(QStringLiteral("The translation file was not imported; the languages stay as they "
                                            "were.\n%1\n%2")
                                 .arg(file, r.error),
                             TMsgDlgType::Error, mbOK, parent);
        return QString();
    }
    // No return here: the restored built-in table may lack the current language, so the check
    // below still has to run.
    if (r.status == TTranslationImportResult::Status::BuiltinRestored)
        TPrompts::messageDlg(QStringLiteral("The translation file was not imported; the built-in languages are "
                                            "back.\n%1\n%2")
                                 .arg(file, r.error),
                             TMsgDlgType::Warning, mbOK, parent);
    // The shown language is gone from the table: its messages would all be empty.
    if (!ml.isSupported(ACurrentLangID) && ml.isSupported(QStringLiteral("en")))
        return QStringLiteral("en");
    // Also reached when the current language is missing and the table has no "en" to fall back on.
    return QString();
}

QString getSystemLangID()
{
    const QLocale::Language lang = QLocale::system().language();
    if (lang == QLocale::AnyLanguage || lang == QLocale::C)
        return QStringLiteral("en");
    // Only two-letter codes are asked for, so a language that has none gives an empty text and
    // falls back to "en". The region is not part of the result: a Brazilian Portuguese system
    // gives "pt".
    const QString code = QLocale::languageToCode(lang, QLocale::ISO639Part1);
    return code.isEmpty() ? QStringLiteral("en") : code;
}
