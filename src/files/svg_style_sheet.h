#pragma once
// The part of an SVG file's style sheets the import uses: rules that hide
// elements by class (".cut { display: none }", ".a, .b { visibility: hidden }").
// Other selectors and properties are not applied; the rules among them that
// would show or hide something are counted, so the import can say so.
//
// A sheet is read in one pass over its text, and an element's class names
// are looked up once each: a sheet of any size, and an element of any number
// of classes, cost time in proportion to their length.
#include <QHash>
#include <QString>
#include <QStringList>

class TSvgStyleSheet {
public:
    // What one sheet's text gave.
    struct TAdded {
        // Rules that set display or visibility through a selector other than
        // one class name (or inside an at-rule): not applied.
        int notApplied = 0;
        // The class names the sheet gave a rule for.
        QStringList classes;
    };
    // Reads the text of one style element (comments, CDATA text and at-rules
    // passed over); later rules win over earlier ones.
    TAdded add(const QString& css);
    bool empty() const { return FRules.isEmpty(); }
    // The display and visibility the rules give an element whose class
    // attribute is `classAttr` (the last matching rule of each); each stays
    // null where no rule sets it.
    void propertiesFor(const QString& classAttr, QString& display, QString& visibility) const;
    // The characters the sheet's reading has looked at so far, the passes
    // over comments included: about the length of the text, whatever it holds.
    qint64 charactersRead() const { return FRead; }

private:
    // What the rules of one class give: the last rule setting each property
    // (its place among all rules, and its value).
    struct TClassRules {
        int displayOrder = 0, visibilityOrder = 0;
        QString display, visibility;
    };
    QHash<QString, TClassRules> FRules;
    int FOrder = 0;
    qint64 FRead = 0;
};
