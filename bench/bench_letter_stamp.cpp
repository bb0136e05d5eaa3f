// The letter-stamp usage calculation: 100,000 characters against a set of
// 200 stamps (aim: under 50 ms). The baseline builds the same report with a
// linear search of the set for every character.
#include "generators/letter_stamp.h"
#include "model/number_format.h"

#include <benchmark/benchmark.h>

namespace {

TLS_FontSet makeSet()
{
    TLS_FontSet set;
    for (int i = 0; i < 200; ++i) {
        auto s = std::make_unique<TLetterStamp>();
        const char32_t c = 0x21 + i;  // printable ASCII, then Latin-1 and beyond
        s->FLetter = QString::fromUcs4(&c, 1);
        s->FWidth = 3.0f + float(i % 7) * 0.25f;
        s->FQuantity = 3;
        set.FLetterStamps.push_back(std::move(s));
    }
    return set;
}

// 100,000 characters in lines of 60: mostly registered letters, some blanks
// and some letters the set lacks.
QString makeText()
{
    QString t;
    t.reserve(100000);
    for (int i = 0; t.size() < 100000; ++i) {
        if (i % 61 == 60)
            t += QLatin1Char('\n');
        else if (i % 13 == 0)
            t += QLatin1Char(' ');
        else if (i % 97 == 0)
            t += QChar(0x4E00 + i % 50);
        else
            t += QChar(0x21 + (i * 7) % 200);
    }
    return t;
}

// The same report, looking every character up by a walk over the set.
QStringList linearUsage(TLS_FontSet& set, const QString& text, double h, double gap)
{
    QStringList report;
    set.clearUsedCount();
    int n = 0, lineNo = 0;
    double W = 0;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        report << QStringLiteral("<LINE #%1>").arg(++lineNo);
        const QList<uint> cps = line.toUcs4();
        report << QStringLiteral("# of letters=%1").arg(cps.size());
        double w = 0;
        bool used = false;
        for (uint cp : cps) {
            const char32_t c = cp;
            const QString ch = QString::fromUcs4(&c, 1);
            if (TLetterStamp* s = set.addCount(ch)) {
                w += s->FWidth;
                used = true;
            } else {
                report << QStringLiteral("Letter ") + ch + QStringLiteral(" is not registered.");
            }
        }
        report << QStringLiteral("Total: ") + formatFixed(w, 2) + QStringLiteral("mm") << QString();
        if (used) {
            ++n;
            W = std::max(W, w);
        }
    }
    const double H = n > 0 ? h * n + (n - 1) * gap : 0.0;
    report << QString(33, QLatin1Char('-'))
           << QStringLiteral("Size: ") + formatFixed(W, 2) + QStringLiteral("mm x ") + formatFixed(H, 2) +
                  QStringLiteral("mm");
    for (const auto& s : set.FLetterStamps)
        if (s->FUsedCount > 0)
            report << QStringLiteral("[%1]=%2").arg(s->FLetter).arg(s->FUsedCount);
    return report;
}

void BM_CalcStampUsage(benchmark::State& state)
{
    TLS_FontSet set = makeSet();
    const QString text = makeText();
    for (auto _ : state) {
        TStampUsage u = calcStampUsage(set, text, 7.0, 2.0);
        benchmark::DoNotOptimize(u.report.size());
    }
}
BENCHMARK(BM_CalcStampUsage)->Unit(benchmark::kMillisecond);

void BM_CalcStampUsageLinearBaseline(benchmark::State& state)
{
    TLS_FontSet set = makeSet();
    const QString text = makeText();
    for (auto _ : state) {
        QStringList r = linearUsage(set, text, 7.0, 2.0);
        benchmark::DoNotOptimize(r.size());
    }
}
BENCHMARK(BM_CalcStampUsageLinearBaseline)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
