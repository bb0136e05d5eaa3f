// What the SVG import's readers build is what the limits count: attributes
// an element ends with, from the tag, the document type's defaults or an
// entity's text; characters in the encoding the file declares; text the
// entities expand to. Any file reads in time in proportion to its size, or
// is refused with the reason. Style sheets are read in one pass.
#include "files/svg_import.h"
#include "files/svg_style_sheet.h"

#include "support/svg_import_as_text.h"

#include "model/hw_state.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

// Both routes: the scanner (with Qt's reader behind it) and Qt's reader alone.
void expectRefusedBothWays(const QByteArray& svg, const char* key, const char* text)
{
    for (const bool throughQt : {false, true}) {
        SCOPED_TRACE(throughQt ? "Qt's reader" : "scanner route");
        THWState state;
        const TSvgReadResult r = svgImportOf(svg, true, throughQt, state);
        EXPECT_EQ(r.errorKey.toStdString(), key);
        EXPECT_EQ(r.errorText.toStdString(), text);
        EXPECT_TRUE(r.shapes.empty());
    }
}

void expectSameBothWays(const QByteArray& svg)
{
    for (const bool split : {true, false}) {
        THWState a, b;
        EXPECT_EQ(svgImportAsText(svg, split, false, a).toStdString(), svgImportAsText(svg, split, true, b).toStdString());
    }
}

QByteArray utf16(const QString& text, QStringConverter::Encoding e)
{
    QStringEncoder encoder(e, QStringConverter::Flag::WriteBom);
    return encoder(text);
}

QByteArray manyAttributes(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += " a" + QByteArray::number(i) + "='1'";
    return out;
}

} // namespace

// A UTF-16 file is counted in its own characters: a CJK character whose
// bytes read as '=' in ASCII is no attribute, and "xmlns" written in two
// bytes a letter is still a namespace declaration.
TEST(SvgReadersInTime, AUtf16FileIsCountedInItsOwnCharacters)
{
    QString text = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg'><text x='1' y='5'>") + QChar(0x4E3C);
    text += QString(1001, QChar(0x4E3D));
    text += QStringLiteral("</text><line x2='5'/></svg>");
    for (const auto e : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        const QByteArray svg = utf16(text, e);
        for (const bool throughQt : {false, true}) {
            THWState state;
            const TSvgReadResult r = svgImportOf(svg, true, throughQt, state);
            EXPECT_TRUE(r.ok()) << r.errorText.toStdString();
            EXPECT_EQ(r.shapes.size(), 1u); // the line; the text is longer than a label
        }
        expectSameBothWays(svg);
    }
    // Prefixed declarations beyond the limit are no attributes either, and a
    // UTF-16 tag with 1,001 attributes is refused as in UTF-8.
    QString declared = QStringLiteral("<svg");
    for (int i = 0; i < 1200; ++i)
        declared += QStringLiteral(" xmlns:p%1='urn:%1'").arg(i);
    declared += QStringLiteral("><line x2='5'/></svg>");
    THWState state;
    EXPECT_TRUE(svgImportOf(utf16(declared, QStringConverter::Utf16LE), true, true, state).ok());
    const QString tooMany = QStringLiteral("<svg><line") + QString::fromLatin1(manyAttributes(1001)) +
                            QStringLiteral("/></svg>");
    expectRefusedBothWays(utf16(tooMany, QStringConverter::Utf16LE), "SVGImportTooManyAttributes",
                          "an element has more than 1,000 attributes");
    // Declared in the XML declaration: UTF-16 without a byte-order mark.
    QStringEncoder plain(QStringConverter::Utf16LE);
    const QByteArray declaredUtf16 =
        plain(QStringLiteral("<?xml version='1.0' encoding='UTF-16'?>") + text);
    THWState s2;
    EXPECT_TRUE(svgImportOf(declaredUtf16, true, true, s2).ok());
}

// An entity's text is no byte of the element it makes: 10,000 uses of an
// entity holding an element of 400 attributes (34 KB of file, millions of
// attributes) are refused for the text they expand to, before the reader
// builds them; a few uses, as a drawing has, import.
TEST(SvgReadersInTime, AttributesAnEntityGivesCountAsWhatTheEntityExpandsTo)
{
    const QByteArray declaration = "<!DOCTYPE svg [<!ENTITY e \"<g" + manyAttributes(400) + "/>\">]>";
    QByteArray svg = declaration + "<svg>";
    for (int i = 0; i < 10000; ++i)
        svg += "&e;";
    svg += "<line x2='5'/></svg>";
    expectRefusedBothWays(svg, "SVGImportEntityExpansion", "entities expand to more text than the file holds");
    // Entities within entities count as all they expand to.
    QByteArray nested = "<!DOCTYPE svg [<!ENTITY a '" + QByteArray(40, 'x') + "'>"
                        "<!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'><!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;'>]>"
                        "<svg><text x='1' y='1'>";
    for (int i = 0; i < 100000; ++i)
        nested += "&c;";
    nested += "</text><line x2='5'/></svg>";
    expectRefusedBothWays(nested, "SVGImportEntityExpansion", "entities expand to more text than the file holds");
    // The same in attribute values.
    QByteArray inValues = "<!DOCTYPE svg [<!ENTITY e '" + QByteArray(4000, 'x') + "'>]><svg><g id='";
    for (int i = 0; i < 2000; ++i)
        inValues += "&e;";
    inValues += "'/><line x2='5'/></svg>";
    expectRefusedBothWays(inValues, "SVGImportEntityExpansion", "entities expand to more text than the file holds");
    // A shape and a namespace given by entities, used a few times.
    const QByteArray few = "<!DOCTYPE svg [<!ENTITY ns 'http://www.w3.org/2000/svg'>"
                           "<!ENTITY hole \"<circle r='1.5'/>\">]><svg xmlns='&ns;'>&hole;&hole;&hole;</svg>";
    THWState state;
    const TSvgReadResult r = svgImportOf(few, true, false, state);
    ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
    EXPECT_EQ(r.shapes.size(), 3u);
    expectSameBothWays(few);
}

// Defaults the document type declares are attributes the elements end with:
// 50,000 empty groups given 1,000 defaults each are refused for the
// attributes they add up to; an element whose own and declared attributes
// pass the limit is refused as one with too many of its own; more than
// 1,000 declarations are refused before the reader spends time on them.
TEST(SvgReadersInTime, AttributesTheDocumentTypeDeclaresCountTowardsTheLimit)
{
    QByteArray declared = "<!DOCTYPE svg [<!ATTLIST g";
    for (int i = 0; i < 1000; ++i)
        declared += " a" + QByteArray::number(i) + " CDATA '1'";
    declared += ">]><svg>";
    QByteArray groups = declared;
    for (int i = 0; i < 50000; ++i)
        groups += "<g/>";
    groups += "<line x2='5'/></svg>";
    expectRefusedBothWays(groups, "SVGImportTooManyAttributesInAll",
                          "the document type or entities give the elements more attributes than the file's size allows");
    // 1,000 declared and one of the element's own.
    expectRefusedBothWays(declared + "<g b='1'/><line x2='5'/></svg>", "SVGImportTooManyAttributes",
                          "an element has more than 1,000 attributes");
    // A few groups with their defaults import.
    THWState state;
    const TSvgReadResult few = svgImportOf(declared + "<g/><g/><line x2='5'/></svg>", true, false, state);
    EXPECT_TRUE(few.ok()) << few.errorText.toStdString();
    // 1,001 declarations, of any kind and spread over elements.
    QByteArray tooMany = "<!DOCTYPE svg [";
    for (int i = 0; i < 1001; ++i)
        tooMany += "<!ATTLIST g" + QByteArray::number(i % 7) + " a" + QByteArray::number(i) +
                   (i % 3 == 0 ? " CDATA #IMPLIED>" : i % 3 == 1 ? " (x|y) #REQUIRED>" : " CDATA #FIXED 'v'>");
    tooMany += "]><svg><line x2='5'/></svg>";
    expectRefusedBothWays(tooMany, "SVGImportTooManyDeclaredAttributes",
                          "the document type declares more than 1,000 attributes");
}

// Only SVG's own style element is a style sheet: one of another namespace
// is left out with what it holds, and the shapes in it are told.
TEST(SvgReadersInTime, AStyleElementOfAnotherNamespaceIsNoStyleSheet)
{
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:x='urn:x'>"
                           "<x:style>.a { display: none }<line x2='9'/><circle r='2'/></x:style>"
                           "<line class='a' x2='5'/><x:meta><x:note/></x:meta></svg>";
    for (const bool throughQt : {false, true}) {
        SCOPED_TRACE(throughQt);
        THWState state;
        const TSvgReadResult r = svgImportOf(svg, true, throughQt, state);
        ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
        // The line of class "a" shows: no sheet hid it.
        ASSERT_EQ(r.shapes.size(), 1u);
        ASSERT_EQ(r.skipped.size(), 1u);
        EXPECT_EQ(r.skipped[0].key.toStdString(), "SVGSkipElement");
        EXPECT_EQ(r.skipped[0].text.toStdString(), "<x:style> elements, which are not read");
        EXPECT_EQ(r.skipped[0].count, 1);
    }
    expectSameBothWays(svg);
    // Under a default namespace of its own, too (left to Qt's reader).
    const QByteArray byDefault = "<svg xmlns='http://www.w3.org/2000/svg'><style xmlns='urn:x'>.a { display: none }"
                                 "</style><line class='a' x2='5'/></svg>";
    THWState state;
    const TSvgReadResult r = svgImportOf(byDefault, true, false, state);
    EXPECT_EQ(r.shapes.size(), 1u);
    expectSameBothWays(byDefault);
}

// A style sheet is read in one pass whatever it holds: unclosed at-rule
// braces, runs of blanks and ';', thousands of rules of one class; the
// characters looked at stay about the sheet's length.
TEST(SvgReadersInTime, AStyleSheetIsReadInOnePass)
{
    const int k = 40000;
    QString braces, semicolons, rules;
    for (int i = 0; i < k; ++i)
        braces += QStringLiteral("@m{");
    semicolons = QString(k, QLatin1Char(' ')) + QString(k, QLatin1Char(';')) + QStringLiteral(".b{display:none}");
    for (int i = 0; i < k; ++i)
        rules += i % 2 ? QStringLiteral(".a{display:none}") : QStringLiteral(".a{visibility:hidden}");
    for (const QString& css : {braces, semicolons, rules}) {
        TSvgStyleSheet sheet;
        sheet.add(css);
        EXPECT_LE(sheet.charactersRead(), 4 * css.size());
    }
    // The last rule of each property wins, however many came before.
    TSvgStyleSheet sheet;
    sheet.add(rules + QStringLiteral(".a{display:inline} .c{visibility:visible}"));
    QString display, visibility;
    sheet.propertiesFor(QStringLiteral("c ") + QStringLiteral("a ").repeated(k), display, visibility);
    EXPECT_EQ(display.toStdString(), "inline");
    EXPECT_EQ(visibility.toStdString(), "visible");
    // The blanks before a ';' leave what follows readable.
    TSvgStyleSheet second;
    const TSvgStyleSheet::TAdded added = second.add(semicolons);
    EXPECT_EQ(added.notApplied, 1); // "; ; ; .b" is no class selector
}

// Thousands of rules of one class, and as many elements of it, import
// both ways in a moment (the suite's time-out is the guard): each element
// looks its classes up once.
TEST(SvgReadersInTime, ElementsOfAClassWithManyRulesImportQuickly)
{
    QByteArray svg = "<svg><style>";
    for (int i = 0; i < 40000; ++i)
        svg += ".a{display:none}";
    svg += "</style>";
    for (int i = 0; i < 40000; ++i)
        svg += "<g class='a'/>";
    svg += "<line class='" + QByteArray("b ").repeated(20000) + "' x2='5'/></svg>";
    for (const bool throughQt : {false, true}) {
        THWState state;
        const TSvgReadResult r = svgImportOf(svg, true, throughQt, state);
        ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
        EXPECT_EQ(r.shapes.size(), 1u);
    }
}
