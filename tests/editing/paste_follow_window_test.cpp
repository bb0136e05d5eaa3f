// Ctrl+V in a real window: the copies appear centred on the pointer and from
// there follow it, whatever press came before, until a click drops them.
#include "app/frm_hidewright.h"
#include "editing/copy_buffer.h"
#include "files/autosave.h"
#include "files/project_commands.h"
#include "files/project_file.h"
#include "materials/backdrop_window.h"
#include "model/pricking_iron.h"

#include "canvas/canvas_test_support.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "model/geometry.h"

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QKeySequence>
#include <QTest>

#include <memory>
#include <vector>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class PasteFollowsThePointer : public TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        w->sbSelect->click();
        w->pbox->setFocus();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods) { QTest::keyClick(w.get(), k, mods); }
    // The centre of the box of the shapes that are not `original`.
    TPointF pastedCentre(const THW_Path* original)
    {
        std::vector<THW_Path*> pasted;
        for (THW_Path* s : doc().shapes())
            if (s != original)
                pasted.push_back(s);
        EXPECT_EQ(pasted.size(), 1u);
        return pasted.empty() ? TPointF() : pasted.front()->getBoundary(false).CenterPoint();
    }
};

TEST_F(PasteFollowsThePointer, PastedCopiesStayUnderThePointerAndFollowIt)
{
    const struct {
        const char* name;
        bool pressedElsewhere;  // a click before the paste, far from the pointer
    } cases[] = {{"in a window not clicked yet", false}, {"after a click elsewhere", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.reset();
        w = std::make_unique<TfrmHidewright>();
        ASSERT_TRUE(showWithPlainView(*w));
        w->sbSelect->click();
        w->pbox->setFocus();
        // A 20 mm line, copied.
        THW_Path* original = line(TPointF(10.0f, 10.0f), TPointF(30.0f, 10.0f));
        original->SetSelected(true);
        w->refreshSelectionInfo();
        key(Qt::Key_C, Qt::ControlModifier);
        if (c.pressedElsewhere)
            mouse().click(QPoint(600, 450));  // on nothing: deselects
        original->SetSelected(false);

        // 10 pixels per millimetre: the pointer at model (20, 30).
        mouse().hover(QPoint(200, 300));
        key(Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(doc().Count(), 2);
        TPointF at = pastedCentre(original);
        EXPECT_NEAR(at.x, 20.0, 1e-3);
        EXPECT_NEAR(at.y, 30.0, 1e-3);

        // The first move takes them 1 mm right and 2 mm down, no farther.
        mouse().hover(QPoint(210, 320));
        at = pastedCentre(original);
        EXPECT_NEAR(at.x, 21.0, 1e-3);
        EXPECT_NEAR(at.y, 32.0, 1e-3);
        mouse().hover(QPoint(230, 310));
        at = pastedCentre(original);
        EXPECT_NEAR(at.x, 23.0, 1e-3);
        EXPECT_NEAR(at.y, 31.0, 1e-3);

        // A click drops them where they are; the original never moved.
        mouse().click(QPoint(230, 310));
        mouse().hover(QPoint(400, 400));
        at = pastedCentre(original);
        EXPECT_NEAR(at.x, 23.0, 1e-3);
        EXPECT_NEAR(at.y, 31.0, 1e-3);
        EXPECT_EQ(original->StartPt(), TPointF(10.0f, 10.0f));
    }
}

// Copy and paste by keys on a drawing the undo history records as it stands
// (the copy keeps the history's own records): what is pasted is what was
// copied, however the originals change afterwards, and each paste and drop
// is taken back by Ctrl+Z.
TEST_F(PasteFollowsThePointer, CopiesOfARecordedDrawingPasteAsCopiedAndUndoStepByStep)
{
    QAction* copy = w->action(QStringLiteral("actCopyToClipboard"));
    QAction* paste = w->action(QStringLiteral("actPasteFromClipboard"));
    ASSERT_TRUE(copy && paste);
    EXPECT_EQ(copy->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    EXPECT_EQ(paste->shortcut(), QKeySequence(QStringLiteral("Ctrl+V")));
    std::vector<THW_Path*> originals;
    for (int i = 0; i < 3; ++i)
        originals.push_back(line(TPointF(10.0f, 10.0f + 5.0f * float(i)), TPointF(30.0f, 10.0f + 5.0f * float(i))));
    w->pushUndoSnapshot();
    ASSERT_TRUE(w->hwState().UndoHistory().topRecordingLiveDocument());
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_TRUE(copy->isEnabled());
    key(Qt::Key_C, Qt::ControlModifier);
    // The originals move 5 mm right after the copy (a step of its own).
    for (int i = 0; i < 5; ++i)
        key(Qt::Key_Right, Qt::ControlModifier);
    ASSERT_NEAR(originals[0]->StartPt().x, 15.0, 1e-3);
    key(Qt::Key_D, Qt::ControlModifier);
    const int steps = undoCount();

    // The pointer at model (20, 50): the copies, as copied, centred there.
    mouse().hover(QPoint(200, 500));
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(doc().Count(), 6);
    ASSERT_TRUE(w->canvas().FIsShapeDragging);
    for (int i = 0; i < 3; ++i) {
        const THW_Path* p = doc().shapes()[size_t(3 + i)];
        EXPECT_TRUE(p->Selected());
        EXPECT_NEAR(calcDistance(p->StartPt(), p->EndPt()), 20.0, 1e-3);
        EXPECT_NEAR(p->StartPt().x, 10.0, 1e-3);
        EXPECT_NEAR(p->StartPt().y, 45.0 + 5.0 * i, 1e-3);
    }
    mouse().click(QPoint(200, 500));
    EXPECT_FALSE(w->canvas().FIsShapeDragging);
    EXPECT_EQ(undoCount(), steps + 2);  // the paste, then the drop
    // A second paste comes out the same.
    mouse().hover(QPoint(600, 500));
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(doc().Count(), 9);
    EXPECT_NEAR(doc().shapes()[6]->StartPt().x, 50.0, 1e-3);
    mouse().click(QPoint(600, 500));

    // Ctrl+Z takes the pastes back, then the moves.
    while (undoCount() > steps)
        key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc().Count(), 3);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_NEAR(doc().shapes()[0]->StartPt().x, 14.0, 1e-3);
}

// While a paste floats nothing new is committed: the autosave's tick writes
// nothing (it would have to write the live shapes on the window's thread,
// the whole document at every tick of the gesture), and the tick after the
// drop writes the dropped paste.
TEST_F(PasteFollowsThePointer, TheAutosaveWritesNothingWhileAPasteFloatsAndWritesTheDroppedPaste)
{
    QDateTime now(QDate(2026, 12, 12), QTime(9, 0, 0));
    setDocumentClock([&now] { return now; });
    struct TRealClock {
        ~TRealClock() { setDocumentClock({}); }
    } realClock;
    auto tick = [this, &now] {
        now = now.addSecs(5);
        w->project().TimerAutoSaveTimer();
        w->project().waitForAutosave();
    };
    const QString autosave = w->project().getAutosaveFileName();
    for (int i = 0; i < 3; ++i)
        line(TPointF(10.0f, 10.0f + 5.0f * float(i)), TPointF(30.0f, 10.0f + 5.0f * float(i)));
    w->pushUndoSnapshot();
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    key(Qt::Key_D, Qt::ControlModifier);
    tick();
    ASSERT_TRUE(QFile::exists(autosave));
    ASSERT_TRUE(QFile::remove(autosave));

    // The paste is a change after that save.
    now = now.addSecs(1);
    mouse().hover(QPoint(200, 500));
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(w->canvas().FIsShapeDragging);
    mouse().hover(QPoint(260, 540));
    ASSERT_EQ(doc().Count(), 6);
    ASSERT_NEAR(doc().shapes()[3]->StartPt().x, 16.0, 1e-3);
    ASSERT_TRUE(autosaveDue(doc(), now.addSecs(5)));
    tick();
    EXPECT_FALSE(QFile::exists(autosave));
    EXPECT_FALSE(w->project().autosaveWriting());
    tick();
    EXPECT_FALSE(QFile::exists(autosave));

    // Dropped: the next tick writes the document with the paste where it fell.
    mouse().click(QPoint(260, 540));
    ASSERT_FALSE(w->canvas().FIsShapeDragging);
    tick();
    ASSERT_TRUE(QFile::exists(autosave));
    QFile f(autosave);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray written = f.readAll();
    EXPECT_EQ(written, projectFileBytes(doc(), backdropRecordsOf(*w)));
    const TProjectReadResult read = readProjectBytes(written, TProjectReadEnv());
    ASSERT_TRUE(read.content.doc);
    ASSERT_EQ(read.content.doc->Count(), 6);
    EXPECT_NEAR(read.content.doc->shapes()[3]->StartPt().x, 16.0, 1e-3);
}

} // namespace

// Ctrl+C of a drawing large enough for its file to be written on a thread of
// its own, then Ctrl+V at once: the paste takes the whole copy, the drop and
// the paste are each an undo step, and the file, once written, holds the
// copy for other windows.
TEST_F(PasteFollowsThePointer, ALargeCopyPastesAtOnceWhileItsFileIsWritten)
{
    const int count = int(kCopyWrittenApartFrom);
    for (int i = 0; i < count; ++i)
        line(TPointF(float(i % 100), 10.0f + float(i / 100) * 0.2f),
             TPointF(float(i % 100) + 0.5f, 10.0f + float(i / 100) * 0.2f));
    w->pushUndoSnapshot();
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    TCopyBuffer& buffer = copyBufferOf(*w);
    EXPECT_TRUE(buffer.writePending());
    key(Qt::Key_D, Qt::ControlModifier);
    const int steps = undoCount();

    mouse().hover(QPoint(300, 300));
    key(Qt::Key_V, Qt::ControlModifier);
    ASSERT_EQ(doc().Count(), 2 * count);
    EXPECT_TRUE(w->canvas().FIsShapeDragging);
    EXPECT_EQ(int(selected().size()), count);
    mouse().click(QPoint(300, 300));
    EXPECT_EQ(undoCount(), steps + 2);
    EXPECT_TRUE(w->action(QStringLiteral("actUndo"))->isEnabled());

    // The file written is the copy, as another window reads it.
    buffer.finishPendingWrite();
    std::vector<std::unique_ptr<THW_Path>> read;
    std::vector<std::unique_ptr<TPrickingIronGroup>> irons;
    TCopyBufferReadEnv env;
    env.UnknownIrons = &irons;
    ASSERT_EQ(loadCopyBuffer(buffer.FileName, env, read), TCopyBufferReadResult::Read);
    EXPECT_EQ(int(read.size()), count);

    key(Qt::Key_Z, Qt::ControlModifier);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc().Count(), count);
    EXPECT_TRUE(selected().empty());
}
