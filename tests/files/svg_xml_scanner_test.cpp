// The SVG import reads plain documents from their bytes with its own XML
// scanner and everything else with Qt's stream reader. Whatever the route,
// the shapes, what was left out and every refusal are the same: each case
// here is imported both ways and compared record by record.
#include "files/svg_import.h"
#include "files/svg_xml_scanner.h"

#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/json.h"
#include "support/svg_import_as_text.h"
#include "test_support.h"

#include <QBuffer>
#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

// One import as text: the error, what was left out, and every shape's
// record with its random GUID left out (the IDs are the same in a fresh state).
std::string importedAsText(const QByteArray& svg, bool split, bool throughQt)
{
    THWState state;
    TSvgImportEnv env;
    env.palletIndex = 2;
    return svgImportAsText(svg, split, throughQt, state, env).toStdString();
}

bool scannerReads(const QByteArray& svg)
{
    return TSvgXmlScanner(std::string_view(svg.constData(), size_t(svg.size()))).check();
}

void expectSameBothWays(const QByteArray& svg, const std::string& label)
{
    for (const bool split : {true, false}) {
        const std::string ours = importedAsText(svg, split, false);
        const std::string qt = importedAsText(svg, split, true);
        if (ours == qt)
            continue;
        // The first line that differs, shortened: records are long.
        const QList<QByteArray> a = QByteArray::fromStdString(ours).split('\n');
        const QList<QByteArray> b = QByteArray::fromStdString(qt).split('\n');
        qsizetype i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i])
            ++i;
        ADD_FAILURE() << label << (split ? " (split)" : " (whole)") << ": line " << i << "\n  scanner: "
                      << a.value(i).left(300).toStdString() << "\n  Qt:      " << b.value(i).left(300).toStdString();
    }
}

struct TScanCase {
    const char* name;
    const char* svg;
    bool scanned; // read by the scanner, not handed to Qt's reader
};

class SvgScannerCaseTest : public ::testing::TestWithParam<TScanCase> {};

TEST_P(SvgScannerCaseTest, ImportsTheSameAsQtsReader)
{
    const TScanCase& c = GetParam();
    const QByteArray svg(c.svg);
    EXPECT_EQ(scannerReads(svg), c.scanned) << c.name;
    expectSameBothWays(svg, c.name);
}

// Documents the scanner reads itself.
INSTANTIATE_TEST_SUITE_P(
    Plain, SvgScannerCaseTest,
    ::testing::Values(
        TScanCase{"Lines", "<svg><line x1='0' y1='0' x2='40' y2='5'/><line x1=\"1\" y1=\"2\" x2=\"3\" y2=\"4\"/></svg>",
                  true},
        TScanCase{"Declaration",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<svg><path d='M0,0 L10,10'/></svg>\n",
                  true},
        TScanCase{"DeclarationInSingleQuotesLowerCase",
                  "<?xml version='1.0' encoding='utf-8'?><svg><path d='M0,0 L10,10'/></svg>", true},
        TScanCase{"ByteOrderMark", "\xEF\xBB\xBF<?xml version=\"1.0\"?><svg><line x2='3'/></svg>", true},
        TScanCase{"ByteOrderMarkWithoutDeclaration", "\xEF\xBB\xBF<svg><line x2='3'/></svg>", true},
        TScanCase{"BlanksAroundEquals", "<svg><line x1 = '1' y1\n=\t\"2\" x2= '30' y2 ='4' /></svg>", true},
        TScanCase{"Entities",
                  "<svg><text x='1&#x30;' y='&#50;0'>A &amp; B &lt;c&gt; &quot;d&quot; &apos;e&apos;</text>"
                  "<circle cx='&#x31;&#48;' cy='5' r='2'/></svg>",
                  true},
        TScanCase{"EntitiesInAPath", "<svg><path d='M0,0 L&#x31;0,5 &#76; 20 20'/></svg>", true},
        TScanCase{"CdataInAText", "<svg><text x='1' y='2'><![CDATA[a < b & c]]> and d</text></svg>", true},
        TScanCase{"CommentsInsideElements",
                  "<svg><!-- a comment --><g><!----><text x='1' y='2'>ab<!-- not this -->cd</text></g>"
                  "<line x2='4'/><!-- - --></svg><!-- after -->",
                  true},
        TScanCase{"ProcessingInstructions",
                  "<?xml version='1.0'?><?xml-stylesheet href='a.css' type='text/css'?><svg><?pi data?>"
                  "<line x2='4'/><?empty?></svg><?after?>",
                  true},
        TScanCase{"SelfClosingAndEmptyElements", "<svg><g/><g></g><g><line x2='1'/></g><path/><path d=''/></svg>",
                  true},
        TScanCase{"NestedGroupsWithTransforms",
                  "<svg><g transform='translate(10,20)'><g transform='scale(2) rotate(90)'>"
                  "<line x1='1' y1='2' x2='3' y2='4' transform='skewX(10)'/><circle cx='1' cy='1' r='1'/></g>"
                  "<path transform='matrix(1 0 0 1 5 5)' d='M0 0 C1 1 2 2 3 0 Z'/></g>"
                  "<g transform='bogus(1)'><line x2='1'/></g></svg>",
                  true},
        TScanCase{"NonAsciiText",
                  "<svg><text x='1' y='2'>Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80</text>"
                  "<desc>caf\xC3\xA9</desc><line x2='1' class='\xC3\xA9t\xC3\xA9'/></svg>",
                  true},
        TScanCase{"NumericReferencesBeyondAscii", "<svg><text x='1' y='2'>&#xE9;&#233;&#x65E5;&#x1F600;</text></svg>",
                  true},
        TScanCase{"TabsAndLineBreaksInAttributes",
                  "<svg><polyline points='0,0\n10,10\t20,0\r\n30,5\r40,0'/>"
                  "<polygon points='0,0&#10;10,10 20,0&#9;30,5'/><line x1='\t1\n' x2='5'/></svg>",
                  true},
        TScanCase{"LineBreaksInTexts", "<svg><text x='1' y='2'>a\r\nb\rc\n d</text></svg>", true},
        TScanCase{"TspansPlaced",
                  "<svg><text x='1' y='2'><tspan x='5' y='6'>one</tspan>\n  <tspan dx='2'>two</tspan>"
                  "<title>not this</title>three</text></svg>",
                  true},
        TScanCase{"Doctype",
                  "<?xml version='1.0'?>\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\" "
                  "\"http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd\">\n<svg><line x2='1'/></svg>",
                  true},
        TScanCase{"DoctypeSystem", "<!DOCTYPE svg SYSTEM 'svg.dtd' ><svg><line x2='1'/></svg>", true},
        TScanCase{"DoctypeBare", "<!DOCTYPE svg><svg><line x2='1'/></svg>", true},
        TScanCase{"PrefixedElements",
                  "<svg:svg xmlns:svg='http://www.w3.org/2000/svg'><svg:line x2='9' y2='1'/>"
                  "<svg:text x='1' y='1'>t</svg:text></svg:svg>",
                  true},
        TScanCase{"NamespacedAttributes",
                  "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' "
                  "xmlns:ed='http://example.org/editor'>"
                  "<use xlink:href='#a'/><g ed:label='Layer 1' xml:space='preserve'>"
                  "<path ed:d='M0,0 L9,9' d='M1,1 L2,2'/></g></svg>",
                  true},
        TScanCase{"PrefixDeclaredOnTheElementItself",
                  "<svg><a:line xmlns:a='urn:a' a:x2='4' x2='3'/><line x2='5' xmlns:b='urn:b' b:x2='7'/>"
                  "<line xmlns:c='urn:c' xmlns:d='urn:d' c:x2='1' d:x2='2' x2='6'/></svg>",
                  true},
        TScanCase{"GreaterThanInsideValuesAndText", "<svg><desc a='x>y'>a > b ]] c</desc><line x2='1'/></svg>", true},
        TScanCase{"RootSizeAndViewBox",
                  "<svg width='100mm' height='50mm' viewBox='0,0\n200 100'><line x1='0' y1='0' x2='200' y2='100'/>"
                  "<circle cx='10' cy='10' r='5'/></svg>",
                  true},
        TScanCase{"EmptyAndUnreadableCoordinates",
                  "<svg><line x1='' y1='abc' x2='1e2' y2='+5'/><circle cx=' 3 ' cy='2px' r='.5'/></svg>", true},
        TScanCase{"NothingToImport", "<svg><desc>nothing</desc></svg>", true},
        TScanCase{"EmptyRoot", "<svg/>", true},
        TScanCase{"DeclarationWithBlanks", "<?xml version = '1.0'  encoding= \"UTF-8\" ?>\n<svg><line x2='1'/></svg >",
                  true},
        TScanCase{"AsciiDeclared", "<?xml version='1.0' encoding='US-ASCII'?><svg><line x2='1'/></svg>", true},
        TScanCase{"NonFiniteNumber", "<svg><circle cx='inf' r='2'/></svg>", true},
        TScanCase{"LeftOutElements", "<svg><ellipse/><use/><image/><text><textPath>x</textPath></text></svg>",
                  true}),
    [](const ::testing::TestParamInfo<TScanCase>& i) { return std::string(i.param.name); });

// Documents handed to Qt's reader: malformed ones, and forms the scanner
// leaves to it. Either way the result is Qt's.
INSTANTIATE_TEST_SUITE_P(
    HandedOver, SvgScannerCaseTest,
    ::testing::Values(
        TScanCase{"Empty", "", false}, TScanCase{"OnlyBlanks", "  \n", false},
        TScanCase{"Unclosed", "<svg><line x2='1'/>", false},
        TScanCase{"WrongEndTag", "<svg><g><line x2='1'/></svg></g>", false},
        TScanCase{"UnquotedValue", "<svg><line x2=1/></svg>", false},
        TScanCase{"AttributesNotParted", "<svg><line x1='1'x2='2'/></svg>", false},
        TScanCase{"AttributeTwice", "<svg><line x2='1' x2='2'/></svg>", false},
        TScanCase{"SameLocalNameTwice",
                  "<svg xmlns:a='urn:x' xmlns:b='urn:x'><line a:x2='1' b:x2='2' x2='3'/></svg>", false},
        TScanCase{"UndeclaredPrefix", "<svg><line xlink:href='#a' x2='1'/></svg>", false},
        TScanCase{"UndeclaredElementPrefix", "<svg><a:line x2='1'/></svg>", false},
        TScanCase{"PrefixOutOfScope", "<svg><g xmlns:a='urn:a'/><line a:x2='1' x2='2'/></svg>", false},
        TScanCase{"EmptyPrefixDeclaration", "<svg xmlns:a=''><line x2='2'/></svg>", false},
        TScanCase{"LessThanInValue", "<svg><line x2='<1'/></svg>", false},
        TScanCase{"UnknownEntity", "<svg><text x='1'>&nbsp;</text><line x2='1'/></svg>", false},
        TScanCase{"UnknownEntityInValue", "<svg><line x2='&one;'/></svg>", false},
        TScanCase{"BareAmpersand", "<svg><text x='1'>a & b</text></svg>", false},
        TScanCase{"ReferenceToNul", "<svg><text x='1'>&#0;</text></svg>", false},
        TScanCase{"ReferenceUpperCaseX", "<svg><text x='1'>&#X41;</text></svg>", false},
        TScanCase{"ReferenceBeyondUnicode", "<svg><text x='1'>&#x110000;</text></svg>", false},
        TScanCase{"ReferenceToSurrogate", "<svg><text x='1'>&#xD800;</text></svg>", false},
        TScanCase{"ControlCharacter", "<svg><text x='1'>a\x01</text></svg>", false},
        TScanCase{"InvalidUtf8", "<svg><text x='1'>a\xC3</text><line x2='1'/></svg>", false},
        TScanCase{"OverlongUtf8", "<svg><text x='1'>\xC0\xAF</text><line x2='1'/></svg>", false},
        TScanCase{"DoubleDashInComment", "<svg><!-- a -- b --><line x2='1'/></svg>", false},
        TScanCase{"CommentEndingInThreeDashes", "<svg><!-- a ---><line x2='1'/></svg>", false},
        TScanCase{"CdataEndInText", "<svg><text x='1'>a ]]> b</text></svg>", false},
        TScanCase{"CdataOutsideTheRoot", "<![CDATA[x]]><svg><line x2='1'/></svg>", false},
        TScanCase{"TextAfterTheRoot", "<svg><line x2='1'/></svg>tail", false},
        TScanCase{"TwoRoots", "<svg><line x2='1'/></svg><svg/>", false},
        TScanCase{"DeclarationNotFirst", " <?xml version='1.0'?><svg><line x2='1'/></svg>", false},
        TScanCase{"DeclarationTwice", "<?xml version='1.0'?><?xml version='1.0'?><svg><line x2='1'/></svg>", false},
        TScanCase{"VersionOneOne", "<?xml version='1.1'?><svg><line x2='1'/></svg>", false},
        TScanCase{"Latin1Declared",
                  "<?xml version='1.0' encoding='ISO-8859-1'?><svg><text x='1'>caf\xE9</text><line x2='1'/></svg>",
                  false},
        TScanCase{"AsciiDeclaredWithAHighByte",
                  "<?xml version='1.0' encoding='US-ASCII'?><svg><text x='1'>caf\xC3\xA9</text><line x2='1'/></svg>",
                  false},
        TScanCase{"Utf16ByteOrderMark", "\xFF\xFE<\0s\0v\0g\0/\0>\0", false},
        TScanCase{"InternalSubset",
                  "<!DOCTYPE svg [<!ENTITY x '10'>]><svg><line x2='&x;'/></svg>", false},
        TScanCase{"DoctypeAfterTheRoot", "<svg><line x2='1'/></svg><!DOCTYPE svg>", false},
        TScanCase{"NonAsciiElementName", "<svg><\xC3\xA9l/><line x2='1'/></svg>", false},
        TScanCase{"NameWithTwoColons", "<svg xmlns:a='urn:a'><a:b:c/><line x2='1'/></svg>", false},
        TScanCase{"XmlTargetInside", "<svg><?xml version='1.0'?><line x2='1'/></svg>", false},
        TScanCase{"UnclosedComment", "<svg><line x2='1'/><!-- </svg>", false},
        TScanCase{"AttributeOnAnEndTag", "<svg><line x2='1'></line x='1'></svg>", false},
        TScanCase{"DeclarationWithoutVersion", "<?xml encoding='UTF-8'?><svg><line x2='1'/></svg>", false},
        TScanCase{"MarkupDeclarationInside", "<svg><!ELEMENT x ANY><line x2='1'/></svg>", false},
        // Broken only after shapes, texts and a refusal of the import's own.
        TScanCase{"BrokenAfterShapes",
                  "<svg><g><line x2='1'/><circle r='2'/><text x='1'>ab</text></g><path d='M0,0 L1,1'/></svg",
                  false},
        TScanCase{"RefusedNumberBeforeBrokenMarkup", "<svg><line x2='1'/><circle cx='inf' r='2'/><</svg>", false},
        TScanCase{"LeftOutBeforeBrokenMarkup", "<svg><use/><line x2='1' transform='x'/><line x2='&bad;'/></svg>",
                  false}),
    [](const ::testing::TestParamInfo<TScanCase>& i) { return std::string(i.param.name); });

// The import's own refusal of nesting comes before markup broken further on,
// by either route; so does the end of a document that was cut short.
TEST(SvgScannerFiles, RefusalsOfDeepNestingComeBeforeBrokenMarkupLater)
{
    QByteArray deep = "<svg>";
    for (int i = 0; i < 300; ++i)
        deep += "<g><line x2='1'/>";
    expectSameBothWays(deep + "</oops>", "deep, then broken");
    expectSameBothWays(deep, "deep, cut short");
    EXPECT_NE(importedAsText(deep, true, false).find("SVGImportTooDeep"), std::string::npos);
}

// Every SVG the tests keep, and the icon themes where they are installed.
TEST(SvgScannerFiles, FixturesAndIconsImportTheSameEitherWay)
{
    QStringList files;
    QDirIterator fixtures(fixturePath(QString()), {QStringLiteral("*.svg")}, QDir::Files,
                          QDirIterator::Subdirectories);
    while (fixtures.hasNext())
        files << fixtures.next();
    ASSERT_GE(files.size(), 5);
    const int ownFixtures = int(files.size());
    for (const char* root : {"/usr/share/icons/Adwaita", "/usr/share/icons/Tango"}) {
        QDirIterator it(QLatin1String(root), {QStringLiteral("*.svg")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
    }
    int scanned = 0;
    for (const QString& f : files) {
        QFile file(f);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << f.toStdString();
        const QByteArray svg = file.readAll();
        if (scannerReads(svg))
            ++scanned;
        expectSameBothWays(svg, f.toStdString());
    }
    // Nearly all real files are plain enough to be scanned.
    if (files.size() > ownFixtures + 20) {
        EXPECT_GT(scanned, (files.size() - ownFixtures) * 9 / 10);
    }
}

// Small changes to plain documents (a byte dropped, doubled or replaced by
// one that means something to XML) make documents that are broken in every
// way; the scanner must take only those Qt's reader takes, and read them alike.
TEST(SvgScannerFiles, ChangedDocumentsImportTheSameEitherWay)
{
    const QByteArray bases[] = {
        "<?xml version='1.0' encoding='UTF-8'?>\n<!DOCTYPE svg SYSTEM 's.dtd'>\n"
        "<svg xmlns='http://www.w3.org/2000/svg' xmlns:x='urn:x' width='20mm' viewBox='0 0 10 10'>"
        "<!-- c --><g transform='translate(1,2)'><path d='M0,0 L5,&#53; C1,1 2,2 3,3 Z' x:k='v'/>"
        "<line x1='1' y1=\"2\" x2='3' y2='4'/><circle cx='1' cy='2' r='3'/></g>"
        "<text x='1' y='2'>a &amp; b<![CDATA[ <c> ]]><tspan x='3'>\xC3\xA9</tspan></text>"
        "<polygon points='0,0 1,1 2,0'/><?pi x?></svg>\n",
        "<svg><x:g xmlns:x='urn:x'><rect x='1' y='1' width='2' height='3'/></x:g><polyline points='0,0\n1,1'/></svg>",
    };
    // Bytes that mean something to XML, and characters of several bytes: a
    // byte-order mark, a line separator, a lone continuation byte.
    const QByteArray inserts[] = {"<", ">", "&", "\"", "'", "/", ":", "=", " ", "!", "?", "-", "]", ";", "#", "x",
                                  QByteArray(1, '\0'), "\r", "\xC3", "\xA9", "\xEF\xBB\xBF", "\xE2\x80\xA8", "\x82"};
    QRandomGenerator rng(20261214);
    int checked = 0, scanned = 0;
    for (const QByteArray& base : bases) {
        ASSERT_TRUE(scannerReads(base));
        for (int n = 0; n < 1000; ++n) {
            QByteArray svg = base;
            const int changes = 1 + int(rng.bounded(2));
            for (int k = 0; k < changes; ++k) {
                const qsizetype at = qsizetype(rng.bounded(quint32(svg.size())));
                switch (rng.bounded(3)) {
                case 0:
                    svg.remove(at, 1);
                    break;
                case 1:
                    svg.insert(at, inserts[rng.bounded(quint32(std::size(inserts)))]);
                    break;
                default:
                    svg.replace(at, 1, inserts[rng.bounded(quint32(std::size(inserts)))]);
                    break;
                }
            }
            if (scannerReads(svg))
                ++scanned;
            expectSameBothWays(svg, "changed document: " + svg.toStdString());
            ++checked;
        }
    }
    EXPECT_EQ(checked, 2000);
    // Both routes were taken often.
    EXPECT_GT(scanned, 200);
    EXPECT_LT(scanned, 1800);
}

// The document is read from where the device stands, as Qt's reader reads it.
TEST(SvgScannerFiles, TheBytesAreTakenFromWhereTheDeviceStands)
{
    const QByteArray svg = "JUNK<svg><line x1='0' y1='0' x2='4' y2='0'/></svg>";
    THWState a, b;
    QBuffer buf;
    buf.setData(svg);
    buf.open(QIODevice::ReadOnly);
    ASSERT_TRUE(buf.seek(4));
    TSvgImportEnv env;
    env.state = &a;
    const TSvgReadResult r = readSvgShapes(buf, true, env);
    ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
    ASSERT_EQ(r.shapes.size(), 1u);
    EXPECT_EQ(r.shapes[0]->EndPt().x, 4.0f);
}

} // namespace

// Inputs where the scanner once read something other than Qt's reader did:
// each must now give Qt's shapes, left-out notes and refusal, whole and split.
TEST(SvgScannerFiles, InputsOnceReadDifferentlyGiveQtsResult)
{
    const struct {
        const char* name;
        QByteArray svg;
    } cases[] = {
        {"byte-order mark starting a coordinate", "<svg><line x1=\"\xEF\xBB\xBF" "5\" x2=\"9\"/></svg>"},
        {"byte-order mark starting a transform",
         "<svg><line x2='9' transform='\xEF\xBB\xBFtranslate(10,0)'/></svg>"},
        {"byte-order mark after a reference", "<svg><line x2='9' transform='&#32;\xEF\xBB\xBFtranslate(10,0)'/></svg>"},
        {"byte-order mark starting a text", "<svg><text x='1'>\xEF\xBB\xBF" "ab</text><line x2='1'/></svg>"},
        {"xmlns namespace as the default", "<svg xmlns='http://www.w3.org/2000/xmlns/'><line x2='1'/></svg>"},
        {"xml namespace as the default",
         "<svg><g xmlns='http://www.w3.org/XML/1998/namespace'><line x2='1'/></g></svg>"},
        {"ampersand in a doctype literal", "<!DOCTYPE g PUBLIC \"\" \"&\"><svg><line x2='1'/></svg>"},
        {"less-than in a doctype literal", "<!DOCTYPE g SYSTEM 'a<b'><svg><line x2='1'/></svg>"},
        {"byte-order mark then US-ASCII",
         "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"us-ascii\"?><svg><line x2='1'/></svg>"},
        {"empty viewBox then a bad byte", "<svg viewBox=\"\"><line x2='1'/><text x='1'>\x82</text></svg>"},
    };
    for (const auto& c : cases)
        expectSameBothWays(c.svg, c.name);
}

// Byte-order marks starting a text or a value are each a character, however
// many come first, as Qt's reader keeps them.
TEST(SvgScannerFiles, EveryLeadingByteOrderMarkOfATextOrValueIsKeptAsQtKeepsIt)
{
    const QByteArray two = "\xEF\xBB\xBF\xEF\xBB\xBF";
    const struct {
        const char* name;
        QByteArray svg;
    } cases[] = {
        {"two marks starting a text", "<svg><text x='1' y='5'>" + two + "ab</text></svg>"},
        {"two marks after a reference in a text", "<svg><text x='1' y='5'>&#32;" + two + "ab</text></svg>"},
        {"two marks starting a transform", "<svg><line x2='9' transform='" + two + "translate(10,0)'/></svg>"},
        {"three marks after a reference in a transform",
         "<svg><line x2='9' transform='&#32;" + two + "\xEF\xBB\xBFtranslate(10,0)'/></svg>"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(scannerReads(c.svg)) << c.name;
        expectSameBothWays(c.svg, c.name);
    }
    // The text's record holds both marks (written escaped).
    const std::string text = importedAsText(cases[0].svg, true, false);
    EXPECT_NE(QByteArray::fromStdString(text).toLower().indexOf("\\ufeff\\ufeffab"), -1) << text;
    // The transform's note quotes it with both.
    THWState state;
    const TSvgReadResult r = svgImportOf(cases[2].svg, true, false, state);
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_TRUE(r.skipped[0].example.startsWith(QString(2, QChar(0xFEFF)) + QLatin1String("translate")));
}

TSvgReadResult importOf(const QByteArray& svg, bool throughQt, THWState& state)
{
    return svgImportOf(svg, true, throughQt, state);
}

// Namespace declarations and prefixed attributes are looked up, not compared
// with every one before: 80,000 declarations on the root and 10,000 lines
// each naming the outermost prefix read in a moment (the suite's short
// time-out is the guard).
TEST(SvgImportInTime, ManyNamespaceDeclarationsAndPrefixedAttributesImportQuickly)
{
    QByteArray svg = "<svg";
    for (int i = 0; i < 80000; ++i)
        svg += " xmlns:p" + QByteArray::number(i) + "='urn:" + QByteArray::number(i) + "'";
    svg += "><g xmlns:p1='urn:inner'>";
    for (int i = 0; i < 10000; ++i)
        svg += "<line p0:k='1' p1:k='2' x1='" + QByteArray::number(i) + "' x2='" + QByteArray::number(i + 1) + "'/>";
    svg += "</g><line p1:k='3' x2='5'/></svg>";
    ASSERT_TRUE(scannerReads(svg));
    THWState state;
    const TSvgReadResult r = importOf(svg, false, state);
    ASSERT_TRUE(r.ok()) << r.errorText.toStdString();
    EXPECT_EQ(r.shapes.size(), 10001u);
    // A prefix declared again inside counts once per element; out of the
    // inner group the outer declaration holds again.
    EXPECT_FALSE(scannerReads("<svg xmlns:a='urn:x' xmlns:b='urn:y'><g xmlns:b='urn:x'><line a:k='1' b:k='2'/></g>"
                              "</svg>"));
    EXPECT_TRUE(scannerReads("<svg xmlns:a='urn:x' xmlns:b='urn:y'><g xmlns:b='urn:x'/><line a:k='1' b:k='2'/>"
                             "</svg>"));
    EXPECT_FALSE(scannerReads("<svg xmlns:a='urn:x'><g xmlns:b='urn:x'/><line b:k='2'/></svg>"));
}

// A line with `count` attributes and two more.
QByteArray lineWithAttributes(int count, const QByteArray& before = QByteArray())
{
    QByteArray svg = before + "<svg xmlns:n='urn:n'><line x2='4'";
    for (int i = 0; i < count; ++i)
        svg += " a" + QByteArray::number(i) + "='" + QByteArray::number(i) + "'";
    return svg + " n:q='>'/></svg>";
}

// Qt's reader takes time growing with the square of an element's attributes:
// an element with more than any drawing has is refused where either route
// reaches the one too many, with the reason told.
TEST(SvgImportInTime, AnElementWithTooManyAttributesIsRefused)
{
    // 1,000 and one, one of them prefixed.
    const QByteArray tooMany = lineWithAttributes(999);
    for (const bool throughQt : {false, true}) {
        THWState state;
        const TSvgReadResult r = importOf(tooMany, throughQt, state);
        EXPECT_EQ(r.errorKey.toStdString(), "SVGImportTooManyAttributes") << throughQt;
        EXPECT_EQ(r.errorText.toStdString(), "an element has more than 1,000 attributes");
        EXPECT_TRUE(r.shapes.empty());
    }
    // Left to Qt's reader (an internal subset), 160,000 attributes are
    // refused at once rather than read for minutes.
    {
        THWState state;
        const QByteArray svg = lineWithAttributes(160000, "<!DOCTYPE svg [<!ENTITY e '1'>]>");
        ASSERT_FALSE(scannerReads(svg));
        for (const bool throughQt : {false, true}) {
            const TSvgReadResult r = importOf(svg, throughQt, state);
            EXPECT_EQ(r.errorKey.toStdString(), "SVGImportTooManyAttributes") << throughQt;
        }
    }
    // 1,000, namespace declarations not counted, are read.
    for (const QByteArray& before : {QByteArray(), QByteArray("<!DOCTYPE svg [<!ENTITY e '1'>]>")}) {
        for (const bool throughQt : {false, true}) {
            THWState state;
            const TSvgReadResult r = importOf(lineWithAttributes(998, before), throughQt, state);
            EXPECT_TRUE(r.ok()) << r.errorText.toStdString();
            EXPECT_EQ(r.shapes.size(), 1u);
        }
    }
    expectSameBothWays(tooMany, "1,001 attributes");
    expectSameBothWays(lineWithAttributes(998), "1,000 attributes");
}

// The attribute limit is no reader of its own: what Qt's reader takes or
// refuses before it reaches such an element stands.
TEST(SvgAttributeLimit, AnUnusedEntityDeclaringAnElementWithTooManyAttributesDoesNotRefuseTheFile)
{
    // More attributes than the limit has ever been.
    QByteArray entity = "<line";
    for (int i = 0; i < 10001; ++i)
        entity += " a" + QByteArray::number(i) + "=&#34;1&#34;";
    entity += "/>";
    const QByteArray svg = "<!DOCTYPE svg [<!ENTITY big '" + entity + "'><!-- ' \"]> -->]>\n"
                           "<svg><line x2='4'/><!-- <line a='1' b='2'> --></svg>";
    ASSERT_FALSE(scannerReads(svg));
    for (const bool throughQt : {false, true}) {
        THWState state;
        const TSvgReadResult r = importOf(svg, throughQt, state);
        EXPECT_TRUE(r.ok()) << r.errorText.toStdString();
        EXPECT_EQ(r.shapes.size(), 1u);
    }
    expectSameBothWays(svg, "entity never used");
}

TEST(SvgAttributeLimit, BrokenMarkupBeforeAnElementWithTooManyAttributesIsReportedAsTheReaderFindsIt)
{
    QByteArray svg = "<svg><g></svg><line";
    for (int i = 0; i < 10001; ++i)
        svg += " a" + QByteArray::number(i) + "='1'";
    svg += "/>";
    for (const bool throughQt : {false, true}) {
        THWState state;
        const TSvgReadResult r = importOf(svg, throughQt, state);
        EXPECT_EQ(r.errorKey.toStdString(), "SVGImportMalformed") << throughQt;
        EXPECT_TRUE(r.errorText.contains(QLatin1String("Opening and ending tag mismatch"))) << r.errorText.toStdString();
    }
    expectSameBothWays(svg, "mismatch before");
}
