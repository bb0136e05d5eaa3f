/*
 * Puts the phrases of one language into a form's widgets and swaps the unit word between
 * millimetres and inches. translateForm walks the form's named descendants, looks up a phrase by
 * each one's key and keeps the present text where the lookup gives an empty one. Labels, buttons
 * and group boxes then have any remembered text dropped and their font refitted, and swapUnitWord
 * runs last. That step keeps the millimetre text in FMmInchDict, keyed by control, while inches
 * are shown, and the entries go away with their controls.
 */
#include "ui/translate_form.h"

#include <QComboBox>

#include "ui/fit_texts.h"
#include "ui/multilang.h"
#include "model/pricking_iron.h"

#include <QAbstractButton>
#include <QAction>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidget>
#include <cmath>

namespace {

// Replaces the first occurrence of `from` (case-sensitive) by `to`.
void replaceFirst(QString& s, const QString& from, const QString& to)
{
    const qsizetype i = s.indexOf(from);
    if (i >= 0)
        s.replace(i, from.size(), to);
}

// A label that shows its text as a link (it runs a command when clicked)
// keeps showing the translated phrase as a link.
bool isLinkLabel(const QObject* o)
{
    // The test looks for the exact start that translateForm writes for links, so a translated link
    // is recognised again at the next change of language.
    auto l = qobject_cast<const QLabel*>(o);
    return l && l->text().startsWith(QStringLiteral("<a href="));
}

// The key a text control is translated by: the action of a tool button that
// shows an action or of a button bound to one, otherwise the control's own name.
QString keyOf(const QObject* o)
{
    // Both are properties set on the control, never declared by its class:
    // its own list of them is asked first, not the search of every property
    // its class declares that a lookup by name makes.
    const QList<QByteArray> set = o->dynamicPropertyNames();
    // The order sets the precedence: the explicit key property, then the bound action, then a tool
    // button's default action, then the object's name. A property that is present but empty falls
    // through to the next.
    if (!set.isEmpty()) {
        if (set.contains(kTranslationKeyProperty))
            if (const QVariant key = o->property(kTranslationKeyProperty); key.isValid() && !key.toString().isEmpty())
                return key.toString();
        if (set.contains("action"))
            if (const QVariant bound = o->property("action"); bound.isValid() && !bound.toString().isEmpty())
                return bound.toString();
    }
    if (auto tb = qobject_cast<const QToolButton*>(o))
        if (QAction* a = tb->defaultAction(); a && !a->objectName().isEmpty())
            return a->objectName();
    return o->objectName();
}

bool isInLayout(const QLayout* layout, const QWidget* w)
{
    // A widget in a nested layout is still a child of the same parent but no direct item of its
    // top layout, hence the descent into sub-layouts.
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == w)
            return true;
        if (QLayout* sub = item->layout(); sub && isInLayout(sub, w))
            return true;
    }
    return false;
}

// A control its parent lays out (the counterpart of one aligned to its parent)
// does not take its width from its text.
bool isLaidOutByParent(const QWidget* w)
{
    const QWidget* p = w->parentWidget();
    return p && p->layout() && isInLayout(p->layout(), w);
}

double fontSizeOf(const QFont& f)
{
    // A font set in pixels reports a point size of -1, so the unit of the result depends on the
    // font. setFontSize makes the same choice, and a size must only go back to a font of the same
    // kind.
    return f.pointSizeF() > 0 ? f.pointSizeF() : double(f.pixelSize());
}

void setFontSize(QFont& f, double size)
{
    if (f.pointSizeF() > 0)
        f.setPointSizeF(size);
    else
        f.setPixelSize(int(size));
}

QSizeF textSize(const QFont& base, double size, const QString& text)
{
    QFont f = base;
    setFontSize(f, size);
    QFontMetricsF fm(f);
    return QSizeF(fm.horizontalAdvance(text), fm.height());
}

} // namespace

QString translationKeyOf(const QObject* o)
{
    return o ? keyOf(o) : QString();
}

QString menuCaption(const QString& phrase)
{
    // An "&" that stands before a blank or at the end is the character itself;
    // one before a letter marks the letter as the shortcut.
    if (!phrase.contains(QLatin1Char('&')))
        return phrase;
    // "Save & Close" becomes "Save && Close", which Qt shows with a single "&", while "&Save"
    // stays as it is. The lookahead leaves the blank itself in place.
    static const QRegularExpression literal(QStringLiteral("&(?=\\s|$)"));
    QString s = phrase;
    s.replace(literal, QStringLiteral("&&"));
    return s;
}

QString swapUnitWordToInch(const QString& text)
{
    // The word needs a blank or an edge of the text on both sides: "Pitch 5 mm" becomes "Pitch 5
    // in", but "5mm" and "(mm)" stay.
    static const QRegularExpression unitWord(QStringLiteral("(?<=\\s|^)mm(?=\\s|$)"));
    QString s = text;
    s.replace(unitWord, QStringLiteral("in"));
    return s;
}

QString translatePrickingIronName(const QString& name, const QString& ALangID)
{
    // The name itself is the source, with no key behind it, so each direction must undo the other.
    // Any language but "ja" gets the English words. A name already in the target language has
    // nothing to match and keeps its words.
    QString s = name;
    if (ALangID == QStringLiteral("ja")) {
        replaceFirst(s, QStringLiteral("Diamond"), QStringLiteral("菱目 "));
        replaceFirst(s, QStringLiteral("French"), QStringLiteral("ヨーロッパ目 "));
        replaceFirst(s, QStringLiteral("Flat"), QStringLiteral("平目 "));
        replaceFirst(s, QStringLiteral("Round"), QStringLiteral("丸目 "));
    } else {
        replaceFirst(s, QStringLiteral("菱目"), QStringLiteral("Diamond "));
        replaceFirst(s, QStringLiteral("ヨーロッパ目"), QStringLiteral("French "));
        replaceFirst(s, QStringLiteral("平目"), QStringLiteral("Flat "));
        replaceFirst(s, QStringLiteral("丸目"), QStringLiteral("Round "));
    }
    // The inserted words end with a blank of their own: "Diamond 4" first becomes "菱目  4" with two
    // blanks, and this brings it back to one. "Diamond4" gains its blank the same way.
    s.replace(QStringLiteral("  "), QStringLiteral(" "));
    return s;
}

// The kinds accepted here must match those that controlText and setControlText handle; a kind
// added to one has to be added to all three.
bool isTextControl(const QObject* o)
{
    return qobject_cast<const QLabel*>(o) || qobject_cast<const QAbstractButton*>(o) ||
           qobject_cast<const QGroupBox*>(o);
}

QString controlText(const QObject* o)
{
    if (auto l = qobject_cast<const QLabel*>(o))
        return l->text();
    if (auto b = qobject_cast<const QAbstractButton*>(o))
        return b->text();
    if (auto g = qobject_cast<const QGroupBox*>(o))
        return g->title();
    return QString();
}

void setControlText(QObject* o, const QString& text)
{
    if (auto l = qobject_cast<QLabel*>(o))
        l->setText(text);
    else if (auto b = qobject_cast<QAbstractButton*>(o))
        b->setText(text);
    else if (auto g = qobject_cast<QGroupBox*>(o))
        g->setTitle(text);
}

namespace {

void translateComboItems(QComboBox* combo, const TMultiLang& ml, const QString& ALangID)
{
    // Keys match items by position. A combo without the property gives an empty list, and surplus
    // keys or items are passed over.
    const QStringList keys = combo->property(kTranslationItemKeysProperty).toStringList();
    for (int i = 0; i < keys.size() && i < combo->count(); ++i) {
        const QString phrase = ml.getTranslation(ALangID, keys[i]);
        if (!phrase.isEmpty())
            combo->setItemText(i, phrase);
    }
    // This comes after the keys, so a combo with both properties ends up with the pattern's phrase
    // on all its items.
    const QString pattern = combo->property(kTranslationItemPatternProperty).toString();
    if (pattern.isEmpty())
        return;
    const QString phrase = ml.getTranslation(ALangID, pattern);
    if (phrase.isEmpty())
        return;
    // Numbers start at 1, so a phrase "Page %1" names the first two items "Page 1" and "Page 2".
    // The copy is needed because replace changes the string it is called on.
    for (int i = 0; i < combo->count(); ++i)
        combo->setItemText(i, QString(phrase).replace(QStringLiteral("%1"), QString::number(i + 1)));
}

} // namespace

void TFormTranslator::translateForm(QWidget* form, const TMultiLang& ml, const QString& ALangID, bool inchMode)
{
    translateForm(form, ml, ALangID, inchMode, true);
}

void TFormTranslator::translateForm(QWidget* form, const TMultiLang& ml, const QString& ALangID, bool inchMode,
                                    bool actionsAndMenus)
{
    if (!form)
        return;
    // findChildren does not return the form itself, so its caption is handled apart, by object
    // name alone.
    const QString caption = ml.getTranslation(ALangID, form->objectName());
    if (!caption.isEmpty())
        form->setWindowTitle(caption);

    const QList<QObject*> children = form->findChildren<QObject*>();
    for (QObject* c : children) {
        // A control without a name is skipped even when it carries a translation key property,
        // because keyOf is not reached for it.
        if (c->objectName().isEmpty())
            continue;
        if (auto a = qobject_cast<QAction*>(c)) {
            // When the flag is off, actions and menus keep their text here;
            // translateActionsAndMenus gives them the same phrases separately.
            if (!actionsAndMenus)
                continue;
            const QString phrase = ml.getTranslation(ALangID, a->objectName());
            if (!phrase.isEmpty())
                a->setText(menuCaption(phrase));
            continue;
        }
        if (auto m = qobject_cast<QMenu*>(c)) {
            if (!actionsAndMenus)
                continue;
            const QString phrase = ml.getTranslation(ALangID, keyOf(m));
            if (!phrase.isEmpty())
                m->setTitle(menuCaption(phrase));
            continue;
        }
        if (auto tabs = qobject_cast<QTabWidget*>(c)) {
            // Tab captions are keyed by their pages' names.
            for (int i = 0; i < tabs->count(); ++i) {
                const QString phrase = ml.getTranslation(ALangID, tabs->widget(i)->objectName());
                if (!phrase.isEmpty())
                    tabs->setTabText(i, menuCaption(phrase));
            }
            continue;
        }
        if (auto combo = qobject_cast<QComboBox*>(c)) {
            translateComboItems(combo, ml, ALangID);
            continue;
        }
        if (auto edit = qobject_cast<QLineEdit*>(c)) {
            // A box's text is the user's; the hint it shows while empty is
            // a word of the interface.
            if (!edit->placeholderText().isEmpty()) {
                const QString phrase = ml.getTranslation(ALangID, keyOf(edit));
                if (!phrase.isEmpty())
                    edit->setPlaceholderText(phrase);
            }
            continue;
        }
        if (!isTextControl(c))
            continue;
        // The cast holds because isTextControl accepts only QLabel, QAbstractButton and QGroupBox,
        // which all derive from QWidget.
        auto w = static_cast<QWidget*>(c);
        const QString phrase = ml.getTranslation(ALangID, keyOf(c));
        if (!phrase.isEmpty()) {
            // The phrase is escaped because the label reads it as rich text: a "<" or "&" in it
            // would otherwise be taken as markup.
            if (isLinkLabel(w))
                setControlText(w, QStringLiteral("<a href=\"#\">%1</a>").arg(phrase.toHtmlEscaped()));
            else
                setControlText(w, qobject_cast<QAbstractButton*>(w) ? menuCaption(phrase) : phrase);
            // The new phrase is the millimetre text now; a text remembered in
            // another language must not come back when millimetres return.
            forget(w);
            fitControlFont(w);
        }
        // This runs for controls without a phrase too, so that a text no language covers still
        // follows the unit mode. It must come after the phrase is set, since it works on the text
        // now shown.
        swapUnitWord(w, inchMode);
    }
}

void TFormTranslator::swapUnitWord(QWidget* control, bool inchMode)
{
    if (inchMode) {
        const QString before = controlText(control);
        const QString after = swapUnitWordToInch(before);
        // A text already swapped holds no "mm" word any more, so a second pass in inch mode
        // changes nothing and does not overwrite the remembered millimetre text.
        if (after != before) {
            remember(control, before);
            setControlText(control, after);
            fitControlFont(control);
        }
    } else {
        // The whole old text is put back instead of turning "in" into "mm", which could hit an
        // ordinary word "in". A control that was never swapped has no entry and is left alone.
        auto it = FMmInchDict.find(control);
        if (it != FMmInchDict.end()) {
            // The text is copied out first because erase destroys the entry the iterator points
            // to.
            const QString text = *it;
            FMmInchDict.erase(it);
            setControlText(control, text);
            fitControlFont(control);
        }
    }
}

TFormTranslator::~TFormTranslator()
{
    // The lambdas connected in remember capture this translator, so a control that outlives it
    // would otherwise call into a destroyed object.
    for (const QMetaObject::Connection& c : std::as_const(FWatched))
        QObject::disconnect(c);
}

void TFormTranslator::remember(QObject* control, const QString& text)
{
    // One connection per control is enough however often its text is remembered. It also clears
    // the entry when the control dies; otherwise a new control at the same address could inherit
    // the old text.
    if (!FWatched.contains(control))
        FWatched.insert(control, QObject::connect(control, &QObject::destroyed, [this, control] {
                            FMmInchDict.remove(control);
                            FWatched.remove(control);
                        }));
    FMmInchDict.insert(control, text);
}

void TFormTranslator::forget(QObject* control)
{
    // The entry in FWatched stays, so remembering this control again does not connect a second
    // time.
    FMmInchDict.remove(control);
}

bool TFormTranslator::rememberedText(const QObject* control, QString& text) const
{
    auto it = FMmInchDict.constFind(control);
    // On false, `text` is left as the caller had it.
    if (it == FMmInchDict.constEnd())
        return false;
    text = *it;
    return true;
}

void TFormTranslator::translateActionsAndMenus(QWidget* window, const TMultiLang& ml, const QString& ALangID)
{
    if (!window)
        return;
    for (QAction* a : window->findChildren<QAction*>()) {
        if (a->objectName().isEmpty())
            continue;
        const QString phrase = ml.getTranslation(ALangID, a->objectName());
        if (!phrase.isEmpty())
            a->setText(menuCaption(phrase));
    }
    for (QMenu* m : window->findChildren<QMenu*>()) {
        if (m->objectName().isEmpty())
            continue;
        // A menu may be keyed by a property through keyOf, while actions go by object name only;
        // both need a name to get this far.
        const QString phrase = ml.getTranslation(ALangID, keyOf(m));
        if (!phrase.isEmpty())
            m->setTitle(menuCaption(phrase));
    }
}

void TFormTranslator::translatePrickingIrons(const std::vector<TPrickingIronGroup*>& groups, QTreeWidget* tree,
                                             const QString& ALangID)
{
    // The models are renamed before the tree is touched, because the loop below reads the names
    // back from them.
    for (TPrickingIronGroup* g : groups)
        if (g)
            g->PrickingIron()->setName(translatePrickingIronName(g->PrickingIron()->Name(), ALangID));
    if (!tree)
        return;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree->topLevelItem(i);
        // The role must hold the group's pointer stored as void*, and the group must still be
        // alive. An item without one gives null and keeps its text.
        auto g = static_cast<TPrickingIronGroup*>(item->data(0, kPrickingIronGroupRole).value<void*>());
        if (!g)
            continue;
        const QString name = g->PrickingIron()->Name();
        item->setText(0, name);
        for (int k = 0; k < item->childCount(); ++k) {
            QTreeWidgetItem* child = item->child(k);
            // The caption is rebuilt from the stored blade count, not edited: a group "Diamond"
            // with 4 blades shows "Diamond(4)".
            child->setText(0, name + QLatin1Char('(') + QString::number(child->data(0, kBladeCountRole).toInt()) +
                                  QLatin1Char(')'));
        }
    }
}

void TFormTranslator::fitControlFont(QWidget* control)
{
    if (!control || !isTextControl(control) || qobject_cast<QGroupBox*>(control))
        return;
    if (auto l = qobject_cast<QLabel*>(control)) {
        // Such labels are left out because the measuring below takes the text as a single line in
        // a box of given size.
        if (l->property(kAutoSizeProperty).toBool() || l->wordWrap())
            return;
    }
    const QString text = controlText(control);
    const QFont base = control->font();
    const double startSize = fontSizeOf(base);
    if (startSize <= 0)
        return;
    // A fifth of each side is kept free: a control 100 pixels wide takes text up to 80. Both
    // limits come from the size before the resize further down.
    const double wLimit = control->width() * 0.8;
    const double hLimit = control->height() * 0.8;
    // A positive tag is the largest size the font may grow to; an absent property reads as 0 and
    // sets no cap.
    const int tag = control->property(kTagProperty).toInt();
    auto fits = [&](double size) {
        const QSizeF s = textSize(base, size, text);
        return s.height() <= hLimit && s.width() <= wLimit;
    };

    double size = startSize;
    // Shrinking goes in whole steps and stops once the size is 10 or less, even if the text is
    // still too wide. A font that starts there is neither shrunk nor grown.
    while (size > 10 && !fits(size))
        size -= 1;
    // After a shrink the next size up has just failed, so only a text that fitted from the start
    // grows. From 12 with a tag of 14 it goes to 13 and 14, then stops even if 15 would fit.
    if (size > 10) {
        // The height limit ends the growth; the cap guards a control of no height.
        while (size < 1000 && fits(size + 1) && (tag <= 0 || size + 1 <= tag))
            size += 1;
    }
    // The width follows the text at its starting size, not the fitted one: 60.2 pixels round to
    // 61, plus 25 makes 86. In a layout the next pass would undo it.
    if (!isLaidOutByParent(control)) {
        const double w = textSize(base, startSize, text).width();
        control->resize(int(std::nearbyint(w + 0.5)) + 25, control->height());
    }
    if (size != startSize) {
        // The window's own fitting starts from the font the control had
        // before a long phrase was squeezed into it, and widens it first
        // where its row has room.
        if (size < startSize)
            noteDesignText(control);
        QFont f = base;
        setFontSize(f, size);
        control->setFont(f);
    }
}
