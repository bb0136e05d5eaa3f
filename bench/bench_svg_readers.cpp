// SVG files that make a reader's time grow faster than the file, each read
// whole through the import (the scanner route, with Qt's reader behind it
// for files it leaves): each figure is the whole import or refusal.
// - Attributes from beyond the tags: an entity of 400 attributes used
//   10,000 times (34 KB), and 50,000 empty groups given 1,000 declared
//   defaults each (215 KB), and both grown to about 4 MB; aim: the rate
//   4 MB of 1,000-attribute lines are held to (2 s per 4 MB, and at least 50 ms).
// - Style sheets of about 2 MB: rules of one class and as many elements of
//   it, one element of many classes, unclosed at-rule braces, blanks then
//   ';'; aim: under 1 s each.
// Run pinned to one core: taskset -c 3 build/bench/bench_svg_readers
#include "bench_main.h"
#include "bench_aim.h"

#include "files/svg_import.h"
#include "model/hw_path.h"
#include "model/hw_state.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QElapsedTimer>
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

void runImport(benchmark::State& st, const QByteArray& svg, const std::string& what, double aimMs)
{
    qint64 worstNs = 0;
    QString outcome;
    for (auto _ : st) {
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
        outcome = r.ok() ? QStringLiteral("%1 shapes").arg(r.shapes.size()) : r.errorKey;
    }
    st.counters["bytes"] = double(svg.size());
    st.SetLabel(outcome.toStdString());
    const std::string line = what + " (" + std::to_string(svg.size() / 1024) + " KB, " + outcome.toStdString() + ")";
    reportAim(st, line.c_str(), double(worstNs) / 1e6, aimMs, "ms");
}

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

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runSelectedBenchmarks(argc, argv);
}
