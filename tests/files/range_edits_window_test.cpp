// Edits at the edge of the coordinate range: an edit that would put a shape
// beyond it is refused with a message and changes nothing, and a project is
// never written in a form its reader refuses, so that what was saved (or
// autosaved) always opens again.
#include "app/frm_hidewright.h"
#include "canvas/canvas_state.h"
#include "editing/copy_buffer.h"
#include "files/project_file.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/path_sink.h"
#include "model/undo_history.h"
#include "ui/prompts.h"
#include "test_support.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class RangeEditsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPrompts::clearScript();
        TPrompts::setScripted(true);
        ASSERT_TRUE(FHome.ready());
        ASSERT_TRUE(FDir.isValid());
        TfrmHidewright::startupDocumentsGateForTests = [](TfrmHidewright*, const QString&) { return true; };
        w = std::make_unique<TfrmHidewright>();
        w->attachUndoHistory();
    }
    void TearDown() override
    {
        w.reset();
        TfrmHidewright::startupDocumentsGateForTests = nullptr;
        TPrompts::clearScript();
    }

    QString path(const QString& name) const { return FDir.filePath(name); }

    // A project holding one line corner to corner of the coordinate range,
    // opened in the window (it opens without a word).
    QString openEdgeProject()
    {
        const float e = kMaxCoordinate;
        THWState s;
        s.PathList().addLayer(0, QStringLiteral("Layer 1"), true);
        auto p = s.createPath(0);
        p->drawLinePath(TPointF(-e, -e), TPointF(e, e));
        s.PathList().add(std::move(p), 0);
        const QString file = path(QStringLiteral("edge.hwc"));
        QFile f(file);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(projectFileBytes(s.PathList(), {}));
        f.close();
        TProjectLoadOutcome outcome = TProjectLoadOutcome::Unreadable;
        EXPECT_TRUE(w->project().loadProject(file, &outcome));
        EXPECT_EQ(outcome, TProjectLoadOutcome::Loaded);
        EXPECT_TRUE(TPrompts::messages().isEmpty()) << TPrompts::messages().join(QLatin1Char('|')).toStdString();
        return file;
    }

    void trigger(const char* name)
    {
        QAction* a = w->action(QLatin1String(name));
        ASSERT_NE(a, nullptr) << name;
        a->trigger();
    }

    QByteArray documentBytes() const { return projectFileBytes(w->hwState().PathList(), {}); }

    TAcceptedUserFolder FHome{"[Demo]\r\nLoadAtStartup=0\r\n"};
    QTemporaryDir FDir;
    std::unique_ptr<TfrmHidewright> w;
};

TEST_F(RangeEditsWindowTest, AnEditBeyondTheCoordinateRangeIsRefusedAndTheProjectStillSavesAndOpens)
{
    struct TCase {
        const char* name;
        std::function<void()> edit;
        // A paste deselects what was there before it adds its shapes.
        bool keepsSelection = true;
    };
    const std::vector<TCase> cases{
        {"Scale up by 5%", [this] { trigger("actScaleUp5"); }},
        {"Scale up by 1%", [this] { trigger("actScaleUp1"); }},
        {"Rotate 5 degrees clockwise", [this] { trigger("actRotateCW5Deg"); }},
        {"Rotate 5 degrees counter-clockwise", [this] { trigger("actRotateCCW5Deg"); }},
        {"Move by a set distance",
         [this] {
             copyBufferOf(*w).askMoveOrCopy = [](TMoveOrCopyRequest& r) {
                 r.DistanceX = 5e29;
                 r.DistanceY = 0.0;
                 r.CopyInsteadOfMove = false;
                 return true;
             };
             trigger("actMoveOrCopyWithSetDistance");
         }},
        {"Copy by a set distance",
         [this] {
             copyBufferOf(*w).askMoveOrCopy = [](TMoveOrCopyRequest& r) {
                 r.DistanceX = 0.0;
                 r.DistanceY = -5e29;
                 r.CopyInsteadOfMove = true;
                 return true;
             };
             trigger("actMoveOrCopyWithSetDistance");
         }},
        {"Paste at the pointer on the corner",
         [this] {
             trigger("actCopyToClipboard");
             TCanvasState& c = w->canvas();
             c.FLastMousePos = c.View.realToScreenPt(TPointF(kMaxCoordinate, kMaxCoordinate));
             trigger("actPasteFromClipboard");
         },
         false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = openEdgeProject();
        const QByteArray saved = fileBytes(file);
        trigger("actSelectAll");
        ASSERT_EQ(w->hwState().PathList().Count(), 1);
        ASSERT_TRUE(w->hwState().PathList().shapes().front()->Selected());
        const QByteArray before = documentBytes();
        const int undo = w->hwState().UndoHistory().UndoCount();
        TPrompts::clearScript();

        c.edit();

        // Refused with a message naming the shape, and nothing changed.
        const QStringList messages = TPrompts::messages();
        ASSERT_EQ(messages.size(), 1) << messages.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(messages[0].startsWith(QStringLiteral("The edit was not made"))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QStringLiteral("(LINE)"))) << messages[0].toStdString();
        EXPECT_TRUE(messages[0].contains(QStringLiteral("beyond the coordinate range"))) << messages[0].toStdString();
        EXPECT_EQ(documentBytes(), before);
        EXPECT_EQ(w->hwState().UndoHistory().UndoCount(), undo);
        EXPECT_FALSE(w->hwState().PathList().IsChanged());
        ASSERT_EQ(w->hwState().PathList().Count(), 1);
        EXPECT_EQ(w->hwState().PathList().shapes().front()->Selected(), c.keepsSelection);
        EXPECT_FALSE(w->canvas().FIsShapeDragging);

        // Saved and opened again.
        TPrompts::clearScript();
        ASSERT_TRUE(w->project().saveProject());
        EXPECT_TRUE(TPrompts::messages().isEmpty());
        EXPECT_NE(fileBytes(file), saved);  // written anew
        auto other = std::make_unique<TfrmHidewright>();
        TProjectLoadOutcome outcome = TProjectLoadOutcome::Unreadable;
        ASSERT_TRUE(other->project().loadProject(file, &outcome));
        EXPECT_EQ(outcome, TProjectLoadOutcome::Loaded) << TPrompts::messages().join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(projectFileBytes(other->hwState().PathList(), {}), before);
        if (HasFailure())
            break;
    }
}

TEST_F(RangeEditsWindowTest, AnEditWithinTheRangeAtTheEdgeIsMadeAndSavesAndOpens)
{
    const QString file = openEdgeProject();
    trigger("actSelectAll");
    const QByteArray before = documentBytes();
    TPrompts::clearScript();
    trigger("actScaleDown5");
    EXPECT_TRUE(TPrompts::messages().isEmpty()) << TPrompts::messages().join(QLatin1Char('|')).toStdString();
    EXPECT_NE(documentBytes(), before);
    EXPECT_EQ(w->hwState().UndoHistory().UndoCount(), 2);
    ASSERT_TRUE(w->project().saveProject());
    auto other = std::make_unique<TfrmHidewright>();
    TProjectLoadOutcome outcome = TProjectLoadOutcome::Unreadable;
    ASSERT_TRUE(other->project().loadProject(file, &outcome));
    EXPECT_EQ(outcome, TProjectLoadOutcome::Loaded);
    // And undo takes the edit back.
    trigger("actUndo");
    EXPECT_EQ(documentBytes(), before);
}

// A document that holds a shape beyond the range however it got there is
// never written: the save and the autosave say which shape and keep the old
// file, which still opens.
TEST_F(RangeEditsWindowTest, ASaveOfAShapeBeyondTheRangeIsRefusedNamingItAndKeepsTheOldFile)
{
    const QString file = openEdgeProject();
    const QByteArray saved = fileBytes(file);
    // Past the commit, as a command that changed a shape without one would.
    THW_Path* line = w->hwState().PathList().shapes().front();
    line->drawLinePath(TPointF(-1.05e30f, -1.05e30f), TPointF(1.05e30f, 1.05e30f));
    TPrompts::clearScript();

    EXPECT_FALSE(w->project().saveProject());
    ASSERT_EQ(TPrompts::messages().size(), 1);
    const QString m = TPrompts::messages()[0];
    EXPECT_TRUE(m.startsWith(QStringLiteral("The project could not be saved:\n") + file + QLatin1Char('\n')))
        << m.toStdString();
    EXPECT_TRUE(m.contains(QStringLiteral("shapes[0] (shape 1, LINE): \"sp\": [-1.05e+30,-1.05e+30] is beyond the "
                                          "coordinate range")))
        << m.toStdString();
    EXPECT_EQ(fileBytes(file), saved);

    // The autosave's road: no message of its own, the reason handed back.
    QString error;
    EXPECT_FALSE(w->project().saveProject(&error));
    EXPECT_TRUE(error.contains(QStringLiteral("shapes[0]"))) << error.toStdString();
    EXPECT_EQ(TPrompts::messages().size(), 1);
    EXPECT_EQ(fileBytes(file), saved);

    auto other = std::make_unique<TfrmHidewright>();
    TProjectLoadOutcome outcome = TProjectLoadOutcome::Unreadable;
    ASSERT_TRUE(other->project().loadProject(file, &outcome));
    EXPECT_EQ(outcome, TProjectLoadOutcome::Loaded);
}

}  // namespace
