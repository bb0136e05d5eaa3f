// SVG files that make an XML reader's time or memory grow faster than the
// file, each read whole through the import (Expat, with the import's counts
// in its callbacks): each figure is the whole import or refusal, and the
// memory it took at its peak beyond what the process held before.
// - Files under 2 MB that once took seconds or gigabytes: an entity declared
//   through a parameter entity and used many times, attribute declarations
//   made through one, "&#38;" making references inside an entity, a UTF-16
//   file with Japanese entity names, a mislabelled UTF-16 file with many
//   attributes, an entity of one reference repeated, many foreign elements
//   of distinct names, defaults declared for an unused element, a foreign
//   tspan in a text, a mistyped SVG namespace; aim: under 1 s and 300 MB each.
// - Attributes from beyond the tags: an entity of 400 attributes used
//   10,000 times (34 KB), and 50,000 empty groups given 1,000 declared
//   defaults each (215 KB), and both grown to about 4 MB; aim: the rate
//   4 MB of 1,000-attribute lines are held to (2 s per 4 MB, and at least 50 ms).
// - Style sheets of about 2 MB: rules of one class and as many elements of
//   it, one element of many classes, unclosed at-rule braces, blanks then
//   ';'; aim: under 1 s each.
// Run pinned to one core: taskset -c 3 build/bench/bench_svg_readers
#include "bench_aim.h"
#include "bench_offscreen_main.h"

#include "files/svg_import.h"
#include "model/hw_path.h"
#include "model/hw_state.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

constexpr qsizetype kSheetBytes = qsizetype(2) << 20;

QByteArray attributes(int count, const char* form)
{
    QByteArray out;
    for (int i = 0; i < count; ++i)
        out += QByteArray(form).replace("%", QByteArray::number(i));
    return out;
}

QByteArray entityUses(int uses)
{
    QByteArray svg = "<!DOCTYPE svg [<!ENTITY e \"<g" + attributes(400, " a%='1'") + "/>\">]><svg>";
    svg += QByteArray("&e;").repeated(uses);
    return svg + "<line x2='5'/></svg>";
}

QByteArray declaredDefaults(int groups)
{
    QByteArray svg = "<!DOCTYPE svg [<!ATTLIST g" + attributes(1000, " a% CDATA '1'") + ">]><svg>";
    svg += QByteArray("<g/>").repeated(groups);
    return svg + "<line x2='5'/></svg>";
}

// A sheet made of `unit` repeated to about 2 MB, inside a style element.
QByteArray sheet(const QByteArray& unit, const QByteArray& after = QByteArray())
{
    return "<svg><style>" + unit.repeated(kSheetBytes / unit.size()) + "</style>" + after + "<line x2='5'/></svg>";
}

// A line of /proc/self/status in KiB ("VmHWM", "VmRSS").
double statusKiB(const char* field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0.0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble();
    return 0.0;
}

// Sets the process's peak memory back to what it holds now.
void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly))
        f.write("5");
}

void runImport(benchmark::State& st, const QByteArray& svg, const std::string& what, double aimMs,
               double aimMB = 0.0)
{
    qint64 worstNs = 0;
    double worstMB = 0.0;
    QString outcome;
    for (auto _ : st) {
        resetPeak();
        const double before = statusKiB("VmRSS");
        THWState state;
        TSvgImportEnv env;
        env.state = &state;
        QBuffer buf;
        buf.setData(svg);
        buf.open(QIODevice::ReadOnly);
        QElapsedTimer t;
        t.start();
        const TSvgReadResult r = readSvgShapes(buf, true, env);
        worstNs = std::max(worstNs, t.nsecsElapsed());
        worstMB = std::max(worstMB, (statusKiB("VmHWM") - before) / 1024.0);
        outcome = r.ok() ? QStringLiteral("%1 shapes").arg(r.shapes.size()) : r.errorKey;
    }
    st.counters["bytes"] = double(svg.size());
    st.counters["peak_MB"] = worstMB;
    st.SetLabel(outcome.toStdString());
    const std::string line = what + " (" + std::to_string(svg.size() / 1024) + " KB, " + outcome.toStdString() + ")";
    reportAim(st, line.c_str(), double(worstNs) / 1e6, aimMs, "ms");
    if (aimMB > 0.0)
        reportAim(st, (line + ", memory at its peak").c_str(), worstMB, aimMB, "MB");
}

// The files under 2 MB that must read in under 1 s and 300 MB.
void runSmall(benchmark::State& st, const QByteArray& svg, const std::string& what)
{
    runImport(st, svg, what, 1000.0, 300.0);
}

QByteArray utf16(const QString& text, bool mark = true)
{
    QStringEncoder e(QStringConverter::Utf16LE, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return e(text);
}

void BM_SvgEntityDeclaredThroughAParameterEntity(benchmark::State& st)
{
    const QByteArray svg = "<!DOCTYPE svg [<!ENTITY % d \"<!ENTITY e '" + QByteArray(1000, 'x') +
                           "'>\"> %d;]><svg><text x='1' y='5'>" + QByteArray("&e;").repeated(int(st.range(0))) +
                           "</text><line x2='5'/></svg>";
    runSmall(st, svg, "an entity declared through a parameter entity, used " + std::to_string(st.range(0)) + " times");
}
BENCHMARK(BM_SvgEntityDeclaredThroughAParameterEntity)->Arg(170000)->Arg(650000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SvgAttlistThroughAParameterEntity(benchmark::State& st)
{
    const QByteArray svg = "<!DOCTYPE svg [<!ENTITY % a \"<!ATTLIST g" + attributes(10, " a% CDATA '1'") + ">\">" +
                           QByteArray("%a;").repeated(60000) + "]><svg><line x2='5'/></svg>";
    runSmall(st, svg, "attribute declarations through a parameter entity");
}
BENCHMARK(BM_SvgAttlistThroughAParameterEntity)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SvgCharacterReferenceMakingReferences(benchmark::State& st)
{
    const QByteArray svg = "<!DOCTYPE svg [<!ENTITY f '" + QByteArray(1000, 'x') + "'><!ENTITY e '" +
                           QByteArray("&#38;f;").repeated(100) + "'>]><svg><text x='1' y='5'>" +
                           QByteArray("&e;").repeated(170000) + "</text><line x2='5'/></svg>";
    runSmall(st, svg, "'&#38;' making references inside an entity");
}
BENCHMARK(BM_SvgCharacterReferenceMakingReferences)->Unit(benchmark::kMillisecond)->Iterations(3);

QString japaneseEntities(int uses)
{
    QString text = QStringLiteral("<!DOCTYPE svg [<!ENTITY 横線 \"<line x1='0' y1='0' x2='10' y2='0'/>\">"
                                  "<!ENTITY 縦線 \"<line x1='0' y1='0' x2='0' y2='10'/>\">]>"
                                  "<svg xmlns='http://www.w3.org/2000/svg'>");
    for (int i = 0; i < uses; ++i)
        text += QStringLiteral("<g transform='translate(%1,0)'>&横線;&縦線;</g>").arg(i * 20);
    return text + QStringLiteral("</svg>");
}

void BM_SvgUtf16JapaneseEntityNames(benchmark::State& st)
{
    runSmall(st, utf16(japaneseEntities(int(st.range(0)))),
             "UTF-16 with Japanese entity names, " + std::to_string(2 * st.range(0)) + " lines");
}
BENCHMARK(BM_SvgUtf16JapaneseEntityNames)->Arg(150)->Arg(12000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SvgUtf8JapaneseEntityNames(benchmark::State& st)
{
    runSmall(st, japaneseEntities(int(st.range(0))).toUtf8(),
             "its UTF-8 twin, " + std::to_string(2 * st.range(0)) + " lines");
}
BENCHMARK(BM_SvgUtf8JapaneseEntityNames)->Arg(150)->Arg(12000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SvgMislabelledUtf16ManyAttributes(benchmark::State& st)
{
    const QString tag = QStringLiteral("<svg><line") + QString::fromLatin1(attributes(100000, " a%='1'")) +
                        QStringLiteral("/></svg>");
    runSmall(st, utf16(QStringLiteral("<?xml version='1.0' encoding='ISO-8859-1'?>") + tag, false),
             "a mislabelled UTF-16 file with 100,000 attributes");
}
BENCHMARK(BM_SvgMislabelledUtf16ManyAttributes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SvgUtf16ManyAttributes(benchmark::State& st)
{
    const QString tag = QStringLiteral("<svg><line") + QString::fromLatin1(attributes(100000, " a%='1'")) +
                        QStringLiteral("/></svg>");
    runSmall(st, utf16(tag), "a UTF-16 file with 100,000 attributes on one element");
}
BENCHMARK(BM_SvgUtf16ManyAttributes)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SvgEntityOfOneReferenceRepeated(benchmark::State& st)
{
    const QByteArray svg = "<!DOCTYPE svg [<!ENTITY a 'x'><!ENTITY e '" + QByteArray("&a;").repeated(650000) +
                           "'>]><svg><desc>&e;</desc><line x2='5'/></svg>";
    runSmall(st, svg, "an entity of one reference repeated 650,000 times");
}
BENCHMARK(BM_SvgEntityOfOneReferenceRepeated)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SvgManyForeignElementNames(benchmark::State& st)
{
    QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg'>";
    for (int i = 0; i < 50000; ++i)
        svg += "<p" + QByteArray::number(i) + ":path xmlns:p" + QByteArray::number(i) + "='urn:x'/>";
    runSmall(st, svg + "<line x2='5'/></svg>", "50,000 foreign elements of distinct names");
}
BENCHMARK(BM_SvgManyForeignElementNames)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SvgDefaultsForAnUnusedElement(benchmark::State& st)
{
    const QByteArray svg = "<!DOCTYPE svg [<!ATTLIST unused" + attributes(1000, " a% CDATA '1'") + ">]><svg>" +
                           QByteArray("<g/>").repeated(450000) + "<line x2='5'/></svg>";
    runSmall(st, svg, "1,000 defaults declared for an unused element, 450,000 other elements");
}
BENCHMARK(BM_SvgDefaultsForAnUnusedElement)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SvgForeignTspanInAText(benchmark::State& st)
{
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg' xmlns:x='urn:x'>" +
                           QByteArray("<text x='10' y='50'>ab<x:tspan x='100'>cd</x:tspan>ef</text>").repeated(100) +
                           "</svg>";
    runSmall(st, svg, "100 texts with a foreign tspan");
}
BENCHMARK(BM_SvgForeignTspanInAText)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SvgMistypedNamespace(benchmark::State& st)
{
    const QByteArray svg = "<svg xmlns='http://www.w3.org/2000/svg/'>" +
                           QByteArray("<line x2='5'/>").repeated(130000) + "</svg>";
    runSmall(st, svg, "a mistyped SVG namespace");
}
BENCHMARK(BM_SvgMistypedNamespace)->Unit(benchmark::kMillisecond)->Iterations(3);

// The rate the import holds 4 MB of elements at the attribute limit to.
double aimForSize(qsizetype bytes)
{
    return std::max(50.0, 2000.0 * double(bytes) / double(qsizetype(4) << 20));
}

void BM_SvgEntityOfManyAttributes(benchmark::State& st)
{
    const QByteArray svg = entityUses(int(st.range(0)));
    runImport(st, svg, "entity of 400 attributes used " + std::to_string(st.range(0)) + " times", aimForSize(svg.size()));
}
BENCHMARK(BM_SvgEntityOfManyAttributes)->Arg(10000)->Arg(1300000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SvgDeclaredDefaults(benchmark::State& st)
{
    const QByteArray svg = declaredDefaults(int(st.range(0)));
    runImport(st, svg, std::to_string(st.range(0)) + " groups given 1,000 declared defaults", aimForSize(svg.size()));
}
BENCHMARK(BM_SvgDeclaredDefaults)->Arg(50000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SvgSheetRulesOfOneClass(benchmark::State& st)
{
    // Half the bytes rules, half elements of their class.
    const QByteArray rule = ".a{display:none}";
    const int k = int(kSheetBytes / 2 / rule.size());
    const QByteArray svg = "<svg><style>" + rule.repeated(k) + "</style>" + QByteArray("<g class='a'/>").repeated(k) +
                           "<line x2='5'/></svg>";
    runImport(st, svg, "rules of one class and as many elements of it", 1000.0);
}
BENCHMARK(BM_SvgSheetRulesOfOneClass)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SvgSheetManyClassesOnOneElement(benchmark::State& st)
{
    const QByteArray svg = "<svg><style>" + QByteArray(".a{display:inline}").repeated(1000) + "</style><line class='" +
                           QByteArray("a ").repeated(kSheetBytes / 2) + "' x2='5'/><line x2='6'/></svg>";
    runImport(st, svg, "one element of a million class names", 1000.0);
}
BENCHMARK(BM_SvgSheetManyClassesOnOneElement)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SvgSheetUnclosedAtRules(benchmark::State& st)
{
    runImport(st, sheet("@m{"), "a sheet of unclosed at-rule braces", 1000.0);
}
BENCHMARK(BM_SvgSheetUnclosedAtRules)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SvgSheetBlanksThenSemicolons(benchmark::State& st)
{
    const QByteArray svg = "<svg><style>" + QByteArray(kSheetBytes / 2, ' ') + QByteArray(kSheetBytes / 2, ';') +
                           ".b{display:none}</style><line x2='5'/></svg>";
    runImport(st, svg, "a sheet of blanks then ';'", 1000.0);
}
BENCHMARK(BM_SvgSheetBlanksThenSemicolons)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

// Texts are set as outlines: the fonts want a GUI application.
int main(int argc, char** argv)
{
    return runBenchmarksOffscreen<QGuiApplication>(argc, argv);
}
