// The SVG import reads XML through Expat. What the elements get counts where
// Expat hands it over (the tag's attributes, the document type's defaults,
// an entity's text), entities are held to Expat's amplification limit, and
// any file reads in time in proportion to its size or is refused with the
// reason. Each encoding imports as its UTF-8 twin. Style sheets are read in
// one pass.
#include "files/svg_import.h"
#include "files/svg_style_sheet.h"

#include "support/svg_import_as_text.h"
#include "test_support.h"

#include "model/hw_path.h"
#include "model/hw_state.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

TSvgReadResult importOf(const QByteArray& svg, bool split = true)
{
    THWState state;
    return svgImportOf(svg, split, state);
}

std::string importedAsText(const QByteArray& svg, bool split)
{
    THWState state;
    return svgImportAsText(svg, split, state).toStdString();
}

void expectRefused(const QByteArray& svg, const char* key, const char* text)
{
    const TSvgReadResult r = importOf(svg);
    EXPECT_EQ(r.errorKey.toStdString(), key);
    EXPECT_EQ(r.errorText.toStdString(), text);
    EXPECT_TRUE(r.shapes.empty());
}

// Both modes give the same records for the two files.
void expectSameImport(const QByteArray& a, const QByteArray& b)
{
    for (const bool split : {true, false})
        EXPECT_EQ(importedAsText(a, split), importedAsText(b, split)) << (split ? "split" : "whole");
}

QByteArray encoded(const QString& text, QStringConverter::Encoding e, bool mark = true)
{
    QStringEncoder encoder(e, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder(text);
}

QByteArray encoded(const QString& text, const char* name)
{
    QStringEncoder encoder(name);
    EXPECT_TRUE(encoder.isValid()) << name;
    return encoder(text);
}

QByteArray manyAttributes(int count)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += " a" + QByteArray::number(i) + "='1'";
    return out;
}

constexpr const char* kExpansionKey = "SVGImportEntityExpansion";
constexpr const char* kExpansionText = "entities expand to more text than the file holds";

} // namespace

// The markup XML allows reads as written: references, CDATA sections,
// comments, processing instructions, a document type, namespaces.
TEST(SvgXmlReading, EveryFormOfMarkupReadsAsWritten)
{
    const QByteArray svg =
        "<?xml version='1.0' encoding='UTF-8'?>\n<?xml-stylesheet href='a.css'?>\n"
        "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" \"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n"
        "<svg xmlns='http://www.w3.org/2000/svg' xmlns:ed='urn:editor'><!-- c --><?pi x?>"
        "<line x1='&#x31;' y1=\"2\" x2 = '3&#48;' y2='4' ed:x2='99'/>"
        "<text x='1' y='2'>a &amp; b<![CDATA[ <c> ]]>d<!-- not this -->e</text>"
        "<svg:path xmlns:svg='http://www.w3.org/2000/svg' d='M0,0 L&#53;,5'/></svg>";
    const TSvgReadResult r = importOf(svg, false);
    ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
    ASSERT_EQ(r.shapes.size(), 3u);
    EXPECT_EQ(r.shapes[0]->Text().toStdString(), "a & b <c> de");
    // Paths after circles and texts: the line, then the prefixed path.
    EXPECT_EQ(r.shapes[1]->Data().GetPathString().toStdString(), "M1,2 L30,4 ");
    EXPECT_EQ(r.shapes[2]->Data().GetPathString().toStdString(), "M0,0 L5,5 ");
}

// A broken file is refused with Expat's reason, line and column.
TEST(SvgXmlReading, ABrokenFileIsRefusedWithExpatsReasonLineAndColumn)
{
    const struct {
        QByteArray svg;
        const char* text;
    } cases[] = {
        {"<svg>\n  <g><line x2='1'/></svg>",
         "the file is not well-formed XML (line 2, column 22: mismatched tag)"},
        {"<svg><line x2='1'/>", "the file is not well-formed XML (line 1, column 20: no element found)"},
        // A byte-order mark is no column.
        {"\xEF\xBB\xBF<svg><line x2='1'/>", "the file is not well-formed XML (line 1, column 20: no element found)"},
        {"<svg><line x2=1/></svg>", "the file is not well-formed XML (line 1, column 15: not well-formed (invalid token))"},
        {"<svg><line x2='1' x2='2'/></svg>",
         "the file is not well-formed XML (line 1, column 19: duplicate attribute)"},
        {"<svg><text>&nbsp;</text></svg>",
         "the file is not well-formed XML (line 1, column 12: undefined entity)"},
        {"<svg><a:line x2='1'/></svg>", "the file is not well-formed XML (line 1, column 6: unbound prefix)"},
        {"", "the file is not well-formed XML (line 1, column 1: no element found)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.svg.toStdString());
        expectRefused(c.svg, "SVGImportMalformed", c.text);
    }
}

// The import's own refusals come where the walk meets them: nesting too deep
// before markup broken further on, broken markup before an element with too
// many attributes further on.
TEST(SvgXmlReading, TheFirstFaultInTheFileIsTheOneTold)
{
    QByteArray deep = "<svg>";
    for (int i = 0; i < 300; ++i)
        deep += "<g><line x2='1'/>";
    expectRefused(deep + "</oops>", "SVGImportTooDeep", "elements are nested deeper than 256 levels");
    const QByteArray broken = "<svg><g></svg><line" + manyAttributes(1001) + "/>";
    const TSvgReadResult r = importOf(broken);
    EXPECT_EQ(r.errorKey.toStdString(), "SVGImportMalformed");
    EXPECT_TRUE(r.errorText.contains(QLatin1String("mismatched tag"))) << r.errorText.toStdString();
}

// The document is read from where the device stands.
TEST(SvgXmlReading, TheBytesAreTakenFromWhereTheDeviceStands)
{
    const QByteArray svg = "JUNK<svg><line x1='0' y1='0' x2='4' y2='0'/></svg>";
    THWState state;
    QBuffer buf;
    buf.setData(svg);
    buf.open(QIODevice::ReadOnly);
    ASSERT_TRUE(buf.seek(4));
    TSvgImportEnv env;
    env.state = &state;
    const TSvgReadResult r = readSvgShapes(buf, true, env);
    ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
    ASSERT_EQ(r.shapes.size(), 1u);
    EXPECT_EQ(r.shapes[0]->EndPt().x, 4.0f);
}

// Each encoding the import reads gives what its UTF-8 twin gives: those
// Expat reads itself and those Qt's decoder turns into UTF-8 first.
TEST(SvgXmlReading, EachEncodingImportsLikeItsUtf8Twin)
{
    const QString body = QStringLiteral("<svg xmlns='http://www.w3.org/2000/svg'><text x='1' y='5'>%1</text>"
                                        "<line x1='0' y1='0' x2='40' y2='5' class='%1'/></svg>");
    const QString japanese = body.arg(QStringLiteral("型紙の穴"));
    const QString chinese = body.arg(QStringLiteral("皮革图样"));
    const QString latin = body.arg(QStringLiteral("Cuir tanné"));
    auto declared = [](const QString& text, const char* name) {
        return QStringLiteral("<?xml version='1.0' encoding='%1'?>").arg(QLatin1String(name)) + text;
    };
    const struct {
        const char* name;
        QString text;
        QByteArray bytes;
    } cases[] = {
        {"UTF-16LE", japanese, encoded(japanese, QStringConverter::Utf16LE)},
        {"UTF-16BE", japanese, encoded(japanese, QStringConverter::Utf16BE)},
        {"UTF-16 declared", japanese, encoded(declared(japanese, "UTF-16"), QStringConverter::Utf16LE, false)},
        {"UTF-32LE", japanese, encoded(japanese, QStringConverter::Utf32LE)},
        {"UTF-32BE", japanese, encoded(japanese, QStringConverter::Utf32BE)},
        {"UTF-32 declared", japanese, encoded(declared(japanese, "UTF-32"), QStringConverter::Utf32LE, false)},
        {"ISO-8859-1", latin, encoded(declared(latin, "ISO-8859-1"), QStringConverter::Latin1)},
        {"windows-1252", latin, encoded(declared(latin, "windows-1252"), "windows-1252")},
        {"Shift_JIS", japanese, encoded(declared(japanese, "Shift_JIS"), "Shift_JIS")},
        {"EUC-JP", japanese, encoded(declared(japanese, "EUC-JP"), "EUC-JP")},
        {"GB18030", chinese, encoded(declared(chinese, "GB18030"), "GB18030")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray twin = c.text.toUtf8();
        const TSvgReadResult r = importOf(c.bytes);
        ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
        ASSERT_EQ(r.shapes.size(), 2u);
        expectSameImport(c.bytes, twin);
    }
}

// Bytes that are not text of the encoding the file declares are refused
// with that reason; an encoding no one reads, with Expat's.
TEST(SvgXmlReading, BytesThatAreNotTheDeclaredEncodingAreRefused)
{
    QByteArray stray = encoded(QStringLiteral("<?xml version='1.0' encoding='GB18030'?><svg><text x='1'>皮革</text>"
                                              "<line x2='5'/></svg>"),
                               "GB18030");
    stray.insert(stray.indexOf("</text>"), "\x81\x20");
    expectRefused(stray, "SVGImportBadEncoding", "the file's bytes are not GB18030 text");
    const TSvgReadResult r = importOf("<?xml version='1.0' encoding='x-no-such'?><svg><line x2='5'/></svg>");
    EXPECT_EQ(r.errorKey.toStdString(), "SVGImportMalformed");
    EXPECT_TRUE(r.errorText.contains(QLatin1String("unknown encoding"))) << r.errorText.toStdString();
}

// An entity declared by a parameter entity counts as every other: used a
// few times it imports, as rsvg draws it; used many times, the text it
// expands to is refused at once.
TEST(SvgReadersInTime, AnEntityDeclaredThroughAParameterEntityCountsAsAnyOther)
{
    const QByteArray head = "<!DOCTYPE svg [<!ENTITY % d \"<!ENTITY e '" + QByteArray(1000, 'x') + "'>\"> %d;]>";
    const TSvgReadResult few = importOf("<!DOCTYPE svg [<!ENTITY % d \"<!ENTITY e 'hello'>\"> %d;]>"
                                        "<svg><text x='1' y='5'>&e;</text><line x2='5'/></svg>");
    ASSERT_TRUE(few.ok()) << few.errorText.toStdString();
    ASSERT_EQ(few.shapes.size(), 2u);
    EXPECT_EQ(few.shapes[0]->Text().toStdString(), "hello");
    // 0.5 MB of references to 1,000 characters.
    const QByteArray many = head + "<svg><text x='1' y='5'>" + QByteArray("&e;").repeated(170000) +
                            "</text><line x2='5'/></svg>";
    expectRefused(many, kExpansionKey, kExpansionText);
}

// Attribute declarations made by a parameter entity count as any other.
TEST(SvgReadersInTime, AttributeDeclarationsThroughAParameterEntityCountTowardsTheLimit)
{
    const QByteArray head = "<!DOCTYPE svg [<!ENTITY % a \"<!ATTLIST g" +
                            manyAttributes(10).replace("='1'", " CDATA '1'") + ">\">";
    expectRefused(head + QByteArray("%a;").repeated(101) + "]><svg><line x2='5'/></svg>",
                  "SVGImportTooManyDeclaredAttributes", "the document type declares more than 1,000 attributes");
    // A few import, their defaults counted on the groups.
    const TSvgReadResult r = importOf(head + "%a;]><svg><g><line x2='5'/></g></svg>");
    ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
    EXPECT_EQ(r.shapes.size(), 1u);
}

// "&#38;" in an entity's value is a reference once the entity is read: the
// text it expands to counts.
TEST(SvgReadersInTime, ReferencesMadeByACharacterReferenceInAnEntityCount)
{
    const QByteArray svg = "<!DOCTYPE svg [<!ENTITY f '" + QByteArray(1000, 'x') + "'><!ENTITY e '" +
                           QByteArray("&#38;f;").repeated(100) + "'>]><svg><text x='1' y='5'>" +
                           QByteArray("&e;").repeated(100000) + "</text><line x2='5'/></svg>";
    expectRefused(svg, kExpansionKey, kExpansionText);
    // Once, it is the text it stands for.
    const TSvgReadResult r = importOf("<!DOCTYPE svg [<!ENTITY f 'ab'><!ENTITY e 'c&#38;f;d'>]>"
                                      "<svg><text x='1' y='5'>&e;</text></svg>");
    ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
    ASSERT_EQ(r.shapes.size(), 1u);
    EXPECT_EQ(r.shapes[0]->Text().toStdString(), "cabd");
}

// A UTF-16 file whose entity names are Japanese imports as its UTF-8 twin:
// 300 lines, made by two entities of names of the same length.
TEST(SvgReadersInTime, AUtf16FileWithJapaneseEntityNamesImportsAsItsUtf8Twin)
{
    QString text = QStringLiteral("<!DOCTYPE svg [<!ENTITY 横線 \"<line x1='0' y1='0' x2='10' y2='0'/>\">"
                                  "<!ENTITY 縦線 \"<line x1='0' y1='0' x2='0' y2='10'/>\">]>"
                                  "<svg xmlns='http://www.w3.org/2000/svg'>");
    for (int i = 0; i < 150; ++i)
        text += QStringLiteral("<g transform='translate(%1,0)'>&横線;&縦線;</g>").arg(i * 20);
    text += QStringLiteral("</svg>");
    const QByteArray utf8 = text.toUtf8();
    for (const auto e : {QStringConverter::Utf16LE, QStringConverter::Utf16BE}) {
        const QByteArray utf16 = encoded(text, e);
        const TSvgReadResult r = importOf(utf16);
        ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
        EXPECT_EQ(r.shapes.size(), 300u);
        expectSameImport(utf16, utf8);
    }
}

// A UTF-16 file whose declaration names another encoding is refused with
// Expat's reason, its 100,000 attributes never counted one by one; so is
// one with more attributes than the import takes, whatever it declares.
TEST(SvgReadersInTime, AMislabelledUtf16FileWithManyAttributesIsRefusedAtOnce)
{
    const QString tag = QStringLiteral("<svg><line") + QString::fromLatin1(manyAttributes(100000)) +
                        QStringLiteral("/></svg>");
    const QByteArray mislabelled =
        encoded(QStringLiteral("<?xml version='1.0' encoding='ISO-8859-1'?>") + tag, QStringConverter::Utf16LE, false);
    const TSvgReadResult r = importOf(mislabelled);
    EXPECT_EQ(r.errorKey.toStdString(), "SVGImportMalformed");
    EXPECT_TRUE(r.errorText.contains(QLatin1String("encoding specified in XML declaration is incorrect")))
        << r.errorText.toStdString();
    expectRefused(encoded(tag, QStringConverter::Utf16BE), "SVGImportTooManyAttributes",
                  "an element has more than 1,000 attributes");
}

// An entity whose value repeats one reference many times is read once per
// use, whatever the repeats; a file of them reads in time.
TEST(SvgReadersInTime, AnEntityOfManyRepeatedReferencesImports)
{
    const QByteArray svg = "<!DOCTYPE svg [<!ENTITY a 'x'><!ENTITY e '" + QByteArray("&a;").repeated(200000) +
                           "'>]><svg><desc>&e;</desc><line x2='5'/></svg>";
    const TSvgReadResult r = importOf(svg);
    ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
    EXPECT_EQ(r.shapes.size(), 1u);
}

// The elements of other namespaces that would have drawn are told in a
// few lines: ten by name, the rest counted.
TEST(SvgReadersInTime, ManyForeignElementsOfDistinctNamesAreSummedUp)
{
    QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg'>";
    for (int i = 0; i < 50000; ++i)
        svg += "<p" + QByteArray::number(i) + ":path xmlns:p" + QByteArray::number(i) + "='urn:x'/>";
    svg += "<p0:path xmlns:p0='urn:x'/><p20:path xmlns:p20='urn:x'/><line x2='5'/></svg>";
    const TSvgReadResult r = importOf(svg);
    ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
    ASSERT_EQ(r.skipped.size(), 11u);
    EXPECT_EQ(r.skipped[0].text.toStdString(), "<p0:path> elements, which are not read");
    EXPECT_EQ(r.skipped[0].count, 2);
    EXPECT_EQ(r.skipped[9].text.toStdString(), "<p9:path> elements, which are not read");
    EXPECT_EQ(r.skipped[10].key.toStdString(), "SVGSkipMoreElements");
    EXPECT_EQ(r.skipped[10].text.toStdString(), "and 49,990 more kinds of elements, which are not read");
    EXPECT_EQ(r.skipped[10].count, 49991);
    EXPECT_EQ(r.skipped[10].example.toStdString(), "<p10:path>");
}

// Defaults declared for an element the file never uses cost nothing per
// element that is used.
TEST(SvgReadersInTime, DefaultsDeclaredForAnUnusedElementImport)
{
    QByteArray svg = "<!DOCTYPE svg [<!ATTLIST unused" + manyAttributes(1000).replace("='1'", " CDATA '1'") +
                     ">]><svg>";
    svg += QByteArray("<g><line x2='5'/></g>").repeated(20000);
    const TSvgReadResult r = importOf(svg + "</svg>");
    ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
    EXPECT_EQ(r.shapes.size(), 20000u);
}

// A tspan of another namespace inside a text is none of the text (rsvg
// draws one text "abef"); neither is a textPath of another namespace noted.
TEST(SvgReadersInTime, AForeignTspanInATextIsNoPartOfIt)
{
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:x='urn:x'><text x='10' y='50'>ab"
                           "<x:tspan x='100'>cd</x:tspan>ef<x:textPath>g</x:textPath></text></svg>";
    const TSvgReadResult r = importOf(svg);
    ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
    ASSERT_EQ(r.shapes.size(), 1u);
    EXPECT_EQ(r.shapes[0]->Text().toStdString(), "abef");
    EXPECT_TRUE(r.skipped.empty());
}

// A root of another namespace (SVG's mistyped) is refused with the reason,
// as rsvg refuses it; a root of no namespace is SVG's.
TEST(SvgReadersInTime, ARootOfAnotherNamespaceIsRefusedWithTheNamespace)
{
    expectRefused("<svg xmlns='http://www.w3.org/2000/svg/'><line x2='5'/></svg>", "SVGImportNotSvg",
                  "the root element <svg> belongs to the namespace \"http://www.w3.org/2000/svg/\", not to SVG's "
                  "(http://www.w3.org/2000/svg)");
    EXPECT_TRUE(importOf("<svg><line x2='5'/></svg>").ok());
}

// An entity's text is no byte of the element it makes: 10,000 uses of an
// entity holding an element of 400 attributes are refused for the
// attributes they give beyond the file's size, text that entities expand
// to beyond it for the text; a few uses, as a drawing has, import.
TEST(SvgReadersInTime, AttributesAnEntityGivesCountAsWhatTheEntityExpandsTo)
{
    const QByteArray declaration = "<!DOCTYPE svg [<!ENTITY e \"<g" + manyAttributes(400) + "/>\">]>";
    expectRefused(declaration + "<svg>" + QByteArray("&e;").repeated(10000) + "<line x2='5'/></svg>",
                  "SVGImportTooManyAttributesInAll",
                  "the document type or entities give the elements more attributes than the file's size allows");
    // Entities within entities count as all they expand to.
    QByteArray nested = "<!DOCTYPE svg [<!ENTITY a '" + QByteArray(40, 'x') + "'>"
                        "<!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'><!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;'>]>"
                        "<svg><text x='1' y='1'>" + QByteArray("&c;").repeated(100000) + "</text><line x2='5'/></svg>";
    expectRefused(nested, kExpansionKey, kExpansionText);
    // The same in attribute values.
    expectRefused("<!DOCTYPE svg [<!ENTITY e '" + QByteArray(4000, 'x') + "'>]><svg><g id='" +
                      QByteArray("&e;").repeated(2000) + "'/><line x2='5'/></svg>",
                  kExpansionKey, kExpansionText);
    // A shape and a namespace given by entities, used a few times.
    const TSvgReadResult r = importOf("<!DOCTYPE svg [<!ENTITY ns 'http://www.w3.org/2000/svg'>"
                                      "<!ENTITY hole \"<circle r='1.5'/>\">]><svg xmlns='&ns;'>&hole;&hole;&hole;</svg>");
    ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
    EXPECT_EQ(r.shapes.size(), 3u);
    // An unused entity declaring an element of 10,001 attributes refuses nothing.
    const QByteArray unused = "<!DOCTYPE svg [<!ENTITY big '<line" + manyAttributes(10001).replace('\'', "&#34;") +
                              "/>'>]><svg><line x2='4'/></svg>";
    EXPECT_TRUE(importOf(unused).ok());
}

// Defaults the document type declares are attributes the elements end with:
// 50,000 empty groups given 1,000 defaults each are refused for the
// attributes they add up to; an element whose own and declared attributes
// pass the limit is refused as one with too many of its own; more than
// 1,000 declarations are refused.
TEST(SvgReadersInTime, AttributesTheDocumentTypeDeclaresCountTowardsTheLimit)
{
    QByteArray declared = "<!DOCTYPE svg [<!ATTLIST g";
    for (int i = 0; i < 1000; ++i)
        declared += " a" + QByteArray::number(i) + " CDATA '1'";
    declared += ">]><svg>";
    expectRefused(declared + QByteArray("<g/>").repeated(50000) + "<line x2='5'/></svg>",
                  "SVGImportTooManyAttributesInAll",
                  "the document type or entities give the elements more attributes than the file's size allows");
    expectRefused(declared + "<g b='1'/><line x2='5'/></svg>", "SVGImportTooManyAttributes",
                  "an element has more than 1,000 attributes");
    EXPECT_TRUE(importOf(declared + "<g/><g/><line x2='5'/></svg>").ok());
    // Long default values add up to more bytes than the file holds.
    const QByteArray longDefault = "<!DOCTYPE svg [<!ATTLIST g a CDATA '" + QByteArray(100000, 'x') + "'>]><svg>" +
                                   QByteArray("<g/>").repeated(100) + "<line x2='5'/></svg>";
    expectRefused(longDefault, "SVGImportTooManyAttributesInAll",
                  "the document type or entities give the elements more attributes than the file's size allows");
    QByteArray tooMany = "<!DOCTYPE svg [";
    for (int i = 0; i < 1001; ++i)
        tooMany += "<!ATTLIST g" + QByteArray::number(i % 7) + " a" + QByteArray::number(i) +
                   (i % 3 == 0 ? " CDATA #IMPLIED>" : i % 3 == 1 ? " (x|y) #REQUIRED>" : " CDATA #FIXED 'v'>");
    expectRefused(tooMany + "]><svg><line x2='5'/></svg>", "SVGImportTooManyDeclaredAttributes",
                  "the document type declares more than 1,000 attributes");
}

// An element with more attributes than any drawing has is refused where
// Expat hands it over; 1,000, namespace declarations not counted, are read.
TEST(SvgReadersInTime, AnElementWithTooManyAttributesIsRefused)
{
    auto line = [](int count) {
        QByteArray svg = "<svg xmlns:n='urn:n'";
        for (int i = 0; i < 1200; ++i)
            svg += " xmlns:p" + QByteArray::number(i) + "='urn:" + QByteArray::number(i) + "'";
        return svg + "><line x2='4'" + manyAttributes(count) + " n:q='>'/></svg>";
    };
    expectRefused(line(999), "SVGImportTooManyAttributes", "an element has more than 1,000 attributes");
    expectRefused(line(160000), "SVGImportTooManyAttributes", "an element has more than 1,000 attributes");
    const TSvgReadResult r = importOf(line(998));
    ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
    EXPECT_EQ(r.shapes.size(), 1u);
}

// An external entity is never loaded: the text it stands in is left out.
TEST(SvgReadersInTime, AnExternalEntityIsNeverLoaded)
{
    const TSvgReadResult r =
        importOf("<!DOCTYPE svg [<!ENTITY secret SYSTEM 'file:///etc/hostname'><!ENTITY % p SYSTEM 'p.dtd'> %p;]>"
                 "<svg><text x='1' y='5'>a&secret;</text><line x2='5'/></svg>");
    ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
    ASSERT_EQ(r.shapes.size(), 1u);
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_EQ(r.skipped[0].key.toStdString(), "SVGSkipText");
}

// Only SVG's own style element is a style sheet: one of another namespace
// is left out with what it holds, and the shapes in it are told.
TEST(SvgReadersInTime, AStyleElementOfAnotherNamespaceIsNoStyleSheet)
{
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:x='urn:x'>"
                           "<x:style>.a { display: none }<line x2='9'/><circle r='2'/></x:style>"
                           "<line class='a' x2='5'/><x:meta><x:note/></x:meta></svg>";
    const TSvgReadResult r = importOf(svg);
    ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
    // The line of class "a" shows: no sheet hid it.
    ASSERT_EQ(r.shapes.size(), 1u);
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_EQ(r.skipped[0].key.toStdString(), "SVGSkipElement");
    EXPECT_EQ(r.skipped[0].text.toStdString(), "<x:style> elements, which are not read");
    EXPECT_EQ(r.skipped[0].count, 1);
    // Under a default namespace of its own, too.
    const TSvgReadResult d = importOf("<svg xmlns='http://www.w3.org/2000/svg'><style xmlns='urn:x'>"
                                      ".a { display: none }</style><line class='a' x2='5'/></svg>");
    EXPECT_EQ(d.shapes.size(), 1u);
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

// Thousands of rules of one class, and as many elements of it, import in a
// moment (the suite's time-out is the guard): each element looks its
// classes up once.
TEST(SvgReadersInTime, ElementsOfAClassWithManyRulesImportQuickly)
{
    QByteArray svg = "<svg><style>";
    for (int i = 0; i < 40000; ++i)
        svg += ".a{display:none}";
    svg += "</style>";
    for (int i = 0; i < 40000; ++i)
        svg += "<g class='a'/>";
    svg += "<line class='" + QByteArray("b ").repeated(20000) + "' x2='5'/></svg>";
    const TSvgReadResult r = importOf(svg);
    ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
    EXPECT_EQ(r.shapes.size(), 1u);
}

// Every SVG the tests keep, and the icon themes where they are installed,
// import or are refused with a reason; nearly all real icons import.
TEST(SvgXmlReading, FixturesAndIconsImportOrAreRefusedWithAReason)
{
    QStringList files;
    QDirIterator fixtures(fixturePath(QString()), {QStringLiteral("*.svg")}, QDir::Files,
                          QDirIterator::Subdirectories);
    while (fixtures.hasNext())
        files << fixtures.next();
    ASSERT_GE(files.size(), 5);
    const qsizetype own = files.size();
    for (const char* root : {"/usr/share/icons/Adwaita", "/usr/share/icons/Tango"}) {
        QDirIterator it(QLatin1String(root), {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    qsizetype broken = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        QFile file(files[i]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << files[i].toStdString();
        const TSvgReadResult r = importOf(file.readAll());
        EXPECT_TRUE(r.ok() || !r.errorText.isEmpty()) << files[i].toStdString();
        if (i >= own && r.errorKey == QLatin1String("SVGImportMalformed"))
            ++broken;
    }
    EXPECT_LE(broken, (files.size() - own) / 100) << "icons refused as broken XML";
}
