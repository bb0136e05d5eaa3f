#pragma once
// Translation of the interface by object name: every action, menu, form and text
// control whose objectName is a key of the translator shows that key's phrase in
// the current language. In inch mode the unit word "mm" standing alone in a text
// control reads "in"; the millimetre text is remembered to be set back.
#include <QHash>
#include <QMetaObject>
#include <QString>
#include <vector>

class QObject;
class QWidget;
class QTreeWidget;
class TMultiLang;
class TPrickingIronGroup;

// Dynamic properties read from text controls (the form layout sets them):
// "tag" (int): a positive value is the largest font size the control may grow to.
// "autoSize" (bool): the control sizes itself to its text; its font is left alone.
inline constexpr const char* kTagProperty = "tag";
inline constexpr const char* kAutoSizeProperty = "autoSize";
// "translationKey" (string): the key a control, menu or action is translated
// by when it is not its own name (a submenu shown for an action, a header).
inline constexpr const char* kTranslationKeyProperty = "translationKey";

// Combo boxes whose items are words of the interface, not data:
// "translationItemKeys" (string list): item i shows the phrase of key i;
// "translationItemPattern" (string): every item shows the phrase of that key
// with "%1" standing for its 1-based number ("Line Type #%1").
inline constexpr const char* kTranslationItemKeysProperty = "translationItemKeys";
inline constexpr const char* kTranslationItemPatternProperty = "translationItemPattern";

// The key a control or menu is translated by: its "translationKey", the action
// it is bound to or shows, else its own name.
QString translationKeyOf(const QObject* o);

// A phrase as a menu, action or button caption: an "&" before a blank or at
// the end is shown as itself ("Hot Keys & Shortcut Keys"), one before a letter
// stays the shortcut mark ("&About").
QString menuCaption(const QString& phrase);

// Roles of the pricking-iron tree: a top-level item holds its TPrickingIronGroup*
// (as void*) under Qt::UserRole, a child holds its blade count (int) there.
inline constexpr int kPrickingIronGroupRole = 0x0100; // Qt::UserRole
inline constexpr int kBladeCountRole = 0x0100;        // Qt::UserRole

// Replaces every "mm" that stands alone (between blanks or at either end of the
// text, case-sensitive) by "in".
QString swapUnitWordToInch(const QString& text);

// The pricking-iron name with its kind words in Japanese (ALangID "ja") or in
// English (any other language): Diamond 4mm <-> 菱目 4mm.
QString translatePrickingIronName(const QString& name, const QString& ALangID);

// True for the controls whose text is translated and unit-swapped: labels,
// buttons (push, tool, check, radio) and group boxes.
bool isTextControl(const QObject* o);
QString controlText(const QObject* o);
void setControlText(QObject* o, const QString& text);

class TFormTranslator {
public:
    TFormTranslator() = default;
    ~TFormTranslator();
    TFormTranslator(const TFormTranslator&) = delete;
    TFormTranslator& operator=(const TFormTranslator&) = delete;

    // Caption of the form and every text control, action and menu it holds whose
    // name (for a tool button with an action: the action's name) has a phrase,
    // and the placeholder of every line edit that shows one and is named by a key;
    // then the mm/in swap of every text control. A control whose key has no
    // phrase keeps its text.
    void translateForm(QWidget* form, const TMultiLang& ml, const QString& ALangID, bool inchMode);
    // The same, leaving the actions and menus alone when actionsAndMenus is
    // false (for a window whose actions and menus were just translated).
    void translateForm(QWidget* form, const TMultiLang& ml, const QString& ALangID, bool inchMode,
                       bool actionsAndMenus);

    // Captions of every named action and menu of the window that has a phrase.
    // Actions carry their text to every menu item and button bound to them.
    static void translateActionsAndMenus(QWidget* window, const TMultiLang& ml, const QString& ALangID);

    // Renames the groups' irons between Japanese and English kind words and
    // retitles the tree: "Name" per group, "Name(count)" per blade count.
    static void translatePrickingIrons(const std::vector<TPrickingIronGroup*>& groups, QTreeWidget* tree,
                                       const QString& ALangID);

    // Fits the font size of a text control to its text within 80% of its box,
    // never below 10 by shrinking and never above a positive "tag" by growing;
    // a control not laid out by its parent also takes the width of its text.
    static void fitControlFont(QWidget* control);

    // The millimetre text remembered for a control now showing inches.
    bool rememberedText(const QObject* control, QString& text) const;

private:
    void remember(QObject* control, const QString& text);
    void forget(QObject* control);
    void swapUnitWord(QWidget* control, bool inchMode);

    // FMmInchDict: control -> its text before "mm" became "in". An entry goes
    // when the text is set back, when the control gets a new phrase and when the
    // control is destroyed.
    QHash<const QObject*, QString> FMmInchDict;
    QHash<const QObject*, QMetaObject::Connection> FWatched;
};
