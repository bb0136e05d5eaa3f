#pragma once
// The Language menu and the switching of the whole interface to a language.
// The main window keeps the state (its current language code, its unit mode, the
// translator, the pricking-iron groups); these functions act on the window's
// named components and get that state as arguments.
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QWidget;
class TFormTranslator;
class TMultiLang;
class TPrickingIronGroup;

// Called with the "two-letter-codes" phrase of the language the user picked.
using TSelectLanguageFunc = std::function<void(const QString& ALangID)>;

// The filter of the translation-file dialog.
extern const QString kTranslationFileFilter;

// True for the three items of the Language menu that are not languages:
// "miSplitter", "miBecomeATranslator" and "miImportTranslationFile" (or the
// action "actImportTranslationFile" placed in the menu itself).
bool isFixedLanguageMenuItem(const QAction* a);

// Rebuilds the menu: one checkable item per language of the translator that has
// a "LanguageName" phrase, by code ascending ignoring case, each holding its code
// as data and named "miLang_<code>"; then the three fixed items. The language
// items made before are destroyed. Picking an item calls onSelect with its
// language's "two-letter-codes" phrase; ml must outlive the menu items.
// ACurrentLangID, when given, ticks that language's item.
void buildLanguageMenu(QMenu* miLanguage, const TMultiLang& ml, const TSelectLanguageFunc& onSelect,
                       const QString& ACurrentLangID = QString());

// The handler of a language item: onSelect with the "two-letter-codes" phrase of
// the item's language; nothing when the language lacks it or is gone.
void selectLanguageFromItem(const QAction* item, const TMultiLang& ml, const TSelectLanguageFunc& onSelect);

// Ticks the language items whose language's "two-letter-codes" phrase is
// ALangID and unticks the others; an item whose language has no such phrase
// keeps its tick.
void tickLanguageMenu(QMenu* miLanguage, const TMultiLang& ml, const QString& ALangID);

// Everything of a language switch that concerns widgets, once the window has set
// its language code (and the options' and the document's) to ALangID: ticks
// "miLanguage", sets the language-dependent button widths, translates actions,
// menus, pricking-iron names ("tvPrickingIrons") and the window itself, sets the
// layer panel hints and re-lays the two corner panels over "pbox".
void applyLanguage(QMainWindow* window, TFormTranslator& translator, const TMultiLang& ml, const QString& ALangID,
                   bool inchMode, const std::vector<TPrickingIronGroup*>& prickingIronGroups = {});

// The words of the prompts' buttons (message and input boxes, the folder
// picker) and of Qt's own dialogs in the language: the prompts take the
// table's phrases, Qt's dialogs the translation Qt ships for the language
// when there is one (none: English).
void applyPromptLanguage(const TMultiLang& ml, const QString& ALangID);
// The name of Qt's translation of a language code of the table ("pb" ->
// "pt_BR", "zh-cn" -> "zh_CN"); the code itself otherwise.
QString qtLocaleNameOf(const QString& ALangID);

// The import command: asks for a translation file, reads it into the translator
// under a wait cursor and rebuilds the Language menu. A failed import leaves the
// translator as it was and is reported. Returns the language the interface must
// switch to because the new table lacks ACurrentLangID ("en"), or an empty text
// when the interface stays as it is.
QString importTranslationFile(QWidget* parent, TMultiLang& ml, QMenu* miLanguage, const QString& ACurrentLangID,
                              const TSelectLanguageFunc& onSelect);

// The language code of the operating system's interface, "en" when unknown.
QString getSystemLangID();
