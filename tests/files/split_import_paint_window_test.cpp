// A large SVG imported split into shapes, in the real window: every piece
// comes in selected, each drawing of the file a group of its own, and the
// first paint after it (the frames of all those selected groups among the
// rest) finishes in time linear in the document. The suite's time limit is
// the guard: a frame that walked the whole document for each group took
// minutes on such an import.
#include "app/frm_hidewright.h"
#include "canvas/groups.h"
#include "files/exchange_commands.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "ui/paint_box.h"
#include "ui/prompts.h"
#include "support/paint_counter.h"

#include <QCoreApplication>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// An SVG of `paths` drawings of `pieces` short strokes each, no two meeting.
QByteArray manyDrawingsSvg(int paths, int pieces)
{
    QByteArray out = "<svg xmlns=\"http://www.w3.org/2000/svg\">\n";
    const int perRow = 400;
    for (int i = 0; i < paths; ++i) {
        const double x = (i % perRow) * 20.0;
        const double y = (i / perRow) * 20.0;
        out += "<path d=\"";
        for (int k = 0; k < pieces; ++k) {
            const double px = x + k * 2.0;
            out += "M" + QByteArray::number(px, 'f', 1) + "," + QByteArray::number(y, 'f', 1) + " L" +
                   QByteArray::number(px + 1.0, 'f', 1) + "," + QByteArray::number(y + 7.5, 'f', 1) + " ";
        }
        out += "\"/>\n";
    }
    out += "</svg>\n";
    return out;
}

class SplitImportPaintWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPrompts::clearScript();
        TfrmHidewright::startupDocumentsGateForTests = [](TfrmHidewright*, const QString&) { return true; };
    }
    void TearDown() override
    {
        TfrmHidewright::startupDocumentsGateForTests = nullptr;
        TPrompts::clearScript();
    }
};

}  // namespace

TEST_F(SplitImportPaintWindowTest, FirstPaintAfterALargeSplitImportOfSelectedGroupsFinishes)
{
    constexpr int kPaths = 24000;
    constexpr int kPieces = 8;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("many.svg"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(manyDrawingsSvg(kPaths, kPieces));
    }

    TfrmHidewright w;
    w.createDialogs();
    w.resize(1280, 800);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    QCoreApplication::processEvents();
    TPaintCounter paints;
    w.pbox->installEventFilter(&paints);

    // As the import command does: what was selected before is not.
    w.deselectAll();
    const size_t before = w.hwState().PathList().shapes().size();
    // The width asked for: half the drawing's.
    TPrompts::queueText(QStringLiteral("4000"));
    ASSERT_TRUE(importSvg(w, file, true));

    const std::vector<THW_Path*>& shapes = w.hwState().PathList().shapes();
    ASSERT_EQ(shapes.size() - before, static_cast<size_t>(kPaths * kPieces));
    QSet<int> groups;
    for (size_t i = before; i < shapes.size(); ++i) {
        const THW_Path* p = shapes[i];
        ASSERT_TRUE(p->Selected());
        ASSERT_GT(p->GroupID(), 0);
        groups.insert(p->GroupID());
    }
    ASSERT_EQ(groups.size(), kPaths);

    // The first paint after the import.
    w.pbox->repaint();
    QCoreApplication::processEvents();
    EXPECT_GE(paints.Count, 1);
    // Every selected group got its frame, each the box of its own pieces.
    const std::vector<TRectF> frames = groupBoundaryFrames(w.hwState(), w.view());
    ASSERT_EQ(frames.size(), static_cast<size_t>(kPaths));
    const int first = shapes[before]->GroupID();
    const TRectF box = getGroupBoundary(w.hwState(), first);
    EXPECT_EQ(box, THWState::calcBoundaryOfPaths(getPathsOfGroup(shapes, first)));
    const int last = shapes.back()->GroupID();
    EXPECT_EQ(getGroupBoundary(w.hwState(), last), THWState::calcBoundaryOfPaths(getPathsOfGroup(shapes, last)));
}
