// Memory after a big document goes: a split import of a large drawing in the
// real window, undone, then a new project. What the import made (its shapes,
// their meeting points, the undo snapshots, the window's caches) must go back
// to the system, not stay resident in the process for good.
#include "support/child_test_run.h"
#include "support/process_status.h"
#include "app/frm_hidewright.h"

#include "canvas/canvas_test_support.h"
#include "model/shape_list.h"
#include "model/hw_state.h"
#include "ui/prompts.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "sanitizer_build.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>
#include <string>

namespace {

constexpr const char* kChildVariable = "HW_BIG_IMPORT_MEMORY_CHILD";

// Resident memory of this process in KiB, from the kernel's own count.
long long residentKiB()
{
    return processStatusKiB("VmRSS:");
}

// A drawing of `paths` open paths of `pieces` straight pieces each, laid out
// on a grid so that neighbours do not touch.
QByteArray manyPathsSvg(int paths, int pieces)
{
    QByteArray s = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"2000mm\" height=\"2000mm\" viewBox=\"0 0 2000 2000\">\n";
    s.reserve(paths * (24 + pieces * 16));
    for (int i = 0; i < paths; ++i) {
        const int x = (i % 200) * 10, y = (i / 200) * 10;
        s += "<path d=\"M" + QByteArray::number(x) + ' ' + QByteArray::number(y);
        for (int k = 1; k <= pieces; ++k)
            s += " L" + QByteArray::number(x + k) + ' ' + QByteArray::number(y + (k % 2 ? 3 : 0) + k * 0.5);
        s += "\"/>\n";
    }
    s += "</svg>\n";
    return s;
}

// The child's part: runs only in a fresh copy of the test program, where no
// earlier test has left blocks on the heap.
class BigImportMemoryChild : public TWindowTest {};

TEST_F(BigImportMemoryChild, ImportUndoNewProject)
{
    const QByteArray file = qgetenv(kChildVariable);
    if (file.isEmpty()) {
        GTEST_SKIP() << "runs in a child process of BigImportMemory";
    }
    QCoreApplication::processEvents();
    const long long before = residentKiB();
    ASSERT_GT(before, 0);

    TPrompts::queueText(QString::fromLocal8Bit(file)); // the open dialog
    TPrompts::queueButton(mrYes);                      // take apart into shapes
    TPrompts::queueText(QStringLiteral("100"));
    w->action(QStringLiteral("actImportSVG"))->trigger();
    QCoreApplication::processEvents();
    ASSERT_GT(doc().Count(), 100000);
    const long long loaded = residentKiB();

    QTest::keyClick(w.get(), Qt::Key_Z, Qt::ControlModifier);
    QCoreApplication::processEvents();
    ASSERT_EQ(doc().Count(), 0);
    TPrompts::queueButton(mrNo); // do not save, should it ask
    w->action(QStringLiteral("actNewProject"))->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(doc().Count(), 0);
    const long long after = residentKiB();
    std::printf("RESIDENT BEFORE %lld LOADED %lld AFTER %lld\n", before, loaded, after);
    std::printf("GROWTH %lld\n", after - before);
    std::fflush(stdout);
}

// The growth of resident memory (KiB) of a child that imports `paths`
// drawings of 8 pieces each split, undoes it and starts a new project.
long long residentGrowthAfterBigImport(int paths, std::string& output)
{
    QTemporaryDir dir;
    if (!dir.isValid())
        return -1;
    const QString path = dir.filePath(QStringLiteral("big.svg"));
    {
        QFile f(path);
        const QByteArray svg = manyPathsSvg(paths, 8);
        if (!f.open(QIODevice::WriteOnly) || f.write(svg) != svg.size())
            return -1;
    }
    const TChildTestRun child = runTestInChild(QStringLiteral("BigImportMemoryChild.ImportUndoNewProject"),
                                               {{QString::fromLatin1(kChildVariable), path}}, 240000);
    const QByteArray& out = child.output;
    output = out.toStdString();
    if (!child.succeeded())
        return -1;
    if (!out.contains("GROWTH "))
        return -1;
    const int figures = out.indexOf("RESIDENT ");
    if (figures >= 0)
        std::printf("%d drawings: %s\n", paths, out.mid(figures, out.indexOf('\n', figures) - figures).constData());
    return figureAfter(out, "GROWTH ");
}

// The same, each size run once per start of the test program.
long long residentGrowthOnce(int paths, std::string& output)
{
    static std::map<int, std::pair<long long, std::string>> done;
    auto it = done.find(paths);
    if (it == done.end()) {
        std::string out;
        const long long growth = residentGrowthAfterBigImport(paths, out);
        it = done.emplace(paths, std::make_pair(growth, out)).first;
    }
    output = it->second.second;
    return it->second.first;
}

TEST(BigImportMemory, ResidentMemoryReturnsAfterAnUndoneSplitImportAndANewProject)
{
    std::string output;
    const long long growthKiB = residentGrowthOnce(20000, output);
    ASSERT_GE(growthKiB, 0) << output;
    RecordProperty("resident_growth_kib", std::to_string(growthKiB));
#ifndef HW_TEST_UNDER_ASAN
    // (The sanitizer's allocator keeps what is freed in quarantine: there the
    // child's run is checked but not its figure.)
    EXPECT_LT(growthKiB, 64 * 1024) << output;
#endif
}

TEST(BigImportMemory, WhatStaysAfterABigImportWentDoesNotGrowWithTheDocument)
{
    // The same run with a document three times as large (160,000 and
    // 480,000 pieces): what is still held afterwards, caches and scratch
    // lists sized by the largest document held among it, must not follow.
    std::string smallOutput, largeOutput;
    const long long small = residentGrowthOnce(20000, smallOutput);
    ASSERT_GE(small, 0) << smallOutput;
    const long long large = residentGrowthOnce(60000, largeOutput);
    ASSERT_GE(large, 0) << largeOutput;
    RecordProperty("resident_growth_small_kib", std::to_string(small));
    RecordProperty("resident_growth_large_kib", std::to_string(large));
#ifndef HW_TEST_UNDER_ASAN
    EXPECT_LT(large, 64 * 1024) << largeOutput;
    EXPECT_LT(large - small, 8 * 1024) << "160,000 pieces: " << small << " KiB, 480,000 pieces: " << large
                                       << " KiB";
#endif
}

} // namespace
