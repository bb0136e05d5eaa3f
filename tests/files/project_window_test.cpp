// The window's project file services: save, save as, load with the swap of
// the whole document, refusals that leave the open project alone, and the
// duplicates question.
#include "ui/command_line.h"
#include "app/frm_hidewright.h"
#include "ui/prompts.h"
#include "files/project_file.h"
#include "materials/backdrop_list.h"
#include "materials/backdrop_window.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/undo_history.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "support/file_size_limit.h"

namespace {

QByteArray fixtureBytes(const QString& name)
{
    QFile f(fixturePath(QStringLiteral("project/") + name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Everything of the open project a failed load must leave as it was.
struct TProjectFacts {
    QByteArray content;  // shapes, layers, memo, backdrops, pages as the writer sees them
    std::vector<const THW_Path*> shapes;
    int intersections = 0;
    QString fileName, caption, memoBox;
    int undo = 0, redo = 0;
    bool changed = false;
    QDateTime changeTime, savedTime;
    int lastId = 0, activeLayer = 0;

    static TProjectFacts of(TfrmHidewright& w)
    {
        TProjectFacts f;
        const TShapeList& doc = w.hwState().PathList();
        f.content = projectFileBytes(doc, backdropRecordsOf(w));
        f.shapes = std::vector<const THW_Path*>(doc.shapes().begin(), doc.shapes().end());
        f.intersections = w.hwState().Intersections().Count();
        f.fileName = w.FFilename;
        f.caption = w.windowTitle();
        f.memoBox = w.memoProject->toPlainText();
        f.undo = w.hwState().UndoHistory().UndoCount();
        f.redo = w.hwState().UndoHistory().RedoCount();
        f.changed = doc.IsChanged();
        f.changeTime = doc.LastChangeTime();
        f.savedTime = doc.LastSavedTime();
        f.lastId = w.hwState().FLastID;
        f.activeLayer = w.hwState().FActiveLayer;
        return f;
    }
};

void expectSame(const TProjectFacts& a, const TProjectFacts& b)
{
    EXPECT_EQ(a.content, b.content);
    EXPECT_EQ(a.shapes, b.shapes);
    EXPECT_EQ(a.intersections, b.intersections);
    EXPECT_EQ(a.fileName, b.fileName);
    EXPECT_EQ(a.caption, b.caption);
    EXPECT_EQ(a.memoBox, b.memoBox);
    EXPECT_EQ(a.undo, b.undo);
    EXPECT_EQ(a.redo, b.redo);
    EXPECT_EQ(a.changed, b.changed);
    EXPECT_EQ(a.changeTime, b.changeTime);
    EXPECT_EQ(a.savedTime, b.savedTime);
    EXPECT_EQ(a.lastId, b.lastId);
    EXPECT_EQ(a.activeLayer, b.activeLayer);
}

QStringList filesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

class ProjectWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPrompts::clearScript();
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

    QString putFixture(const QString& name)
    {
        const QString p = path(name);
        writeBytes(p, fixtureBytes(name));
        return p;
    }

    THW_Path* addLine(TPointF a, TPointF b)
    {
        auto p = w->hwState().createPath(0);
        p->drawLinePath(a, b);
        return w->hwState().addNewShape(std::move(p));
    }

    TAcceptedUserFolder FHome{"[Demo]\r\nLoadAtStartup=0\r\n"};
    QTemporaryDir FDir;
    std::unique_ptr<TfrmHidewright> w;
};

TEST_F(ProjectWindowTest, SaveMarksSavedAndTheFileOpensToTheSameBytes)
{
    addLine(TPointF(0.0f, 0.0f), TPointF(20.0f, 20.0f));
    addLine(TPointF(0.0f, 20.0f), TPointF(20.0f, 0.0f));
    w->memoProject->setPlainText(QStringLiteral("cut twice\nstitch once"));
    w->FFilename = path(QStringLiteral("wallet.hwc"));
    ASSERT_TRUE(w->hwState().PathList().IsChanged());
    ASSERT_TRUE(w->project().saveProject());

    const QByteArray saved = fileBytes(w->FFilename);
    EXPECT_TRUE(saved.startsWith("\xEF\xBB\xBF{\"meta\":"));
    EXPECT_TRUE(saved.endsWith("}\r\n"));
    EXPECT_TRUE(saved.contains(R"("memo":"cut twice\r\nstitch once")"));
    EXPECT_EQ(w->hwState().PathList().Memo(), QStringLiteral("cut twice\r\nstitch once"));
    EXPECT_FALSE(w->hwState().PathList().IsChanged());
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("Saved wallet.hwc"));
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("wallet.hwc")));
    EXPECT_FALSE(w->hwState().PathList().LastSavedTime().isNull());

    // Another window opens it and saves the same bytes elsewhere.
    auto other = std::make_unique<TfrmHidewright>();
    TProjectLoadOutcome outcome = TProjectLoadOutcome::Unreadable;
    ASSERT_TRUE(other->project().loadProject(w->FFilename, &outcome));
    EXPECT_EQ(outcome, TProjectLoadOutcome::Loaded);
    EXPECT_EQ(other->hwState().PathList().Count(), 2);
    EXPECT_EQ(other->memoProject->toPlainText(), QStringLiteral("cut twice\nstitch once"));
    EXPECT_EQ(other->hwState().Intersections().Count(), w->hwState().Intersections().Count());
    EXPECT_EQ(other->hwState().UndoHistory().UndoCount(), 1);
    EXPECT_FALSE(other->hwState().PathList().IsChanged());
    EXPECT_TRUE(other->hwState().PathList().LastSavedTime().isNull());
    EXPECT_EQ(other->hwState().FLastID, 2);
    other->FFilename = path(QStringLiteral("copy.hwc"));
    ASSERT_TRUE(other->project().saveProject());
    EXPECT_EQ(fileBytes(other->FFilename), saved);
}

TEST_F(ProjectWindowTest, FailedSaveChangesNothingAndReportsTheReason)
{
    addLine(TPointF(0.0f, 0.0f), TPointF(10.0f, 0.0f));
    // The "folder" of the target is a file: no user can write there.
    writeBytes(path(QStringLiteral("plain")), "x");
    w->FFilename = path(QStringLiteral("plain/wallet.hwc"));
    w->lblStatus->setText(QStringLiteral("before"));
    const QDateTime savedBefore = w->hwState().PathList().LastSavedTime();

    EXPECT_FALSE(w->project().saveProject());
    ASSERT_EQ(TPrompts::messages().size(), 1);
    EXPECT_TRUE(TPrompts::messages()[0].contains(w->FFilename));
    EXPECT_TRUE(w->hwState().PathList().IsChanged());
    EXPECT_EQ(w->lblStatus->text(), QStringLiteral("before"));
    EXPECT_EQ(w->hwState().PathList().LastSavedTime(), savedBefore);

    // The autosave takes the failure quietly.
    QString error;
    EXPECT_FALSE(w->project().saveProject(&error));
    EXPECT_TRUE(error.contains(w->FFilename));
    EXPECT_EQ(TPrompts::messages().size(), 1);
    EXPECT_EQ(fileBytes(path(QStringLiteral("plain"))), QByteArray("x"));
}

TEST_F(ProjectWindowTest, ASaveOnAFullDiskSaysTheProjectWasNotSavedWithThePathAndWhy)
{
    for (int i = 0; i < 50; ++i)
        addLine(TPointF(0.0f, float(i)), TPointF(10.0f, float(i)));
    w->FFilename = path(QStringLiteral("wallet.hwc"));
    writeBytes(w->FFilename, "old");
    {
        TFileSizeLimit limit(512);
        ASSERT_TRUE(limit.ok());
        EXPECT_FALSE(w->project().saveProject());
    }
    ASSERT_EQ(TPrompts::messages().size(), 1);
    const QString m = TPrompts::messages()[0];
    EXPECT_TRUE(m.startsWith(QStringLiteral("The project could not be saved:\n"))) << m.toStdString();
    EXPECT_TRUE(m.contains(w->FFilename)) << m.toStdString();
    EXPECT_TRUE(m.endsWith(QStringLiteral("File too large"))) << m.toStdString();
    EXPECT_EQ(fileBytes(w->FFilename), QByteArray("old"));
    EXPECT_TRUE(w->hwState().PathList().IsChanged());
}

TEST_F(ProjectWindowTest, SaveAsAsksForTheNameAndCancelChangesNothing)
{
    addLine(TPointF(0.0f, 0.0f), TPointF(10.0f, 0.0f));
    TPrompts::queueCancel();
    EXPECT_FALSE(w->project().saveProject());  // untitled: Save As
    EXPECT_TRUE(w->FFilename.isEmpty());
    EXPECT_TRUE(w->hwState().PathList().IsChanged());

    const QString target = path(QStringLiteral("bag.hwc"));
    TPrompts::queueText(target);
    EXPECT_TRUE(w->project().saveProjectAs());
    EXPECT_EQ(w->FFilename, target);
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_FALSE(w->hwState().PathList().IsChanged());

    // A name that cannot be written keeps the previous one.
    TPrompts::queueText(path(QStringLiteral("bag.hwc/inner.hwc")));
    EXPECT_FALSE(w->project().saveProjectAs());
    EXPECT_EQ(w->FFilename, target);
}

TEST_F(ProjectWindowTest, SaveAsOfANameWithADotEndsWithTheProjectExtension)
{
    addLine(TPointF(0.0f, 0.0f), TPointF(10.0f, 0.0f));
    for (const char* typed : {"wallet v1.2", "demo_2.0.8_en", "wallet v1.2.HWC"}) {
        SCOPED_TRACE(typed);
        const QString name = path(QString::fromUtf8(typed));
        const QString expected = name.endsWith(QLatin1String(".HWC")) ? name : name + QStringLiteral(".hwc");
        TPrompts::queueText(name);
        ASSERT_TRUE(w->project().saveProjectAs());
        EXPECT_EQ(w->FFilename, expected);
        EXPECT_TRUE(QFile::exists(expected));
        if (expected != name) {
            EXPECT_FALSE(QFile::exists(name));
        }
    }
}

TEST_F(ProjectWindowTest, BadInputLeavesTheOpenProjectAsItWas)
{
    // An open project with a history, a changed mark, a memo and a backdrop.
    // The record names a Windows path; the image lies beside the project.
    QImage wallet(30, 60, QImage::Format_RGB32);
    wallet.fill(Qt::darkRed);
    ASSERT_TRUE(wallet.save(path(QStringLiteral("wallet.png"))));
    ASSERT_TRUE(w->project().loadProject(putFixture(QStringLiteral("full.hwc"))));
    addLine(TPointF(-5.0f, 3.0f), TPointF(25.0f, 3.0f));
    w->memoProject->setPlainText(QStringLiteral("typed, not saved"));
    ASSERT_EQ(w->backdrops().count(), 1);
    const TProjectFacts before = TProjectFacts::of(*w);
    ASSERT_TRUE(before.changed);
    ASSERT_EQ(before.undo, 2);

    struct TCase {
        QString name;
        QByteArray bytes;
        bool isFile = true;
        bool exists = true;
        TProjectLoadOutcome outcome = TProjectLoadOutcome::NotProject;
    };
    std::vector<TCase> cases{
        {QStringLiteral("empty.hwc"), QByteArray()},
        {QStringLiteral("xyz.hwc"), QByteArray("xyz")},
        {QStringLiteral("array.hwc"), QByteArray("\xEF\xBB\xBF[{\"meta\":{}}]\r\n")},
        {QStringLiteral("bad_no_path.hwc"), fixtureBytes(QStringLiteral("bad_no_path.hwc"))},
        {QStringLiteral("bad_wrong_type.hwc"), fixtureBytes(QStringLiteral("bad_wrong_type.hwc"))},
        {QStringLiteral("bad_big_number.hwc"), fixtureBytes(QStringLiteral("bad_big_number.hwc"))},
        {QStringLiteral("bad_id.hwc"), fixtureBytes(QStringLiteral("bad_id.hwc"))},
        {QStringLiteral("bad_scalepos.hwc"), fixtureBytes(QStringLiteral("bad_scalepos.hwc"))},
        {QStringLiteral("bad_layer_record.hwc"), fixtureBytes(QStringLiteral("bad_layer_record.hwc"))},
        {QStringLiteral("deep.hwc"), QByteArray(100000, '[') + QByteArray(100000, ']')},
        {QStringLiteral("a folder.hwc"), QByteArray(), false, true, TProjectLoadOutcome::Unreadable},
        {QStringLiteral("missing.hwc"), QByteArray(), true, false, TProjectLoadOutcome::Unreadable},
    };
    // The same small file cut at every byte.
    const QByteArray whole = fixtureBytes(QStringLiteral("palette.hwc"));
    for (qsizetype n = 1; n <= whole.lastIndexOf('}'); ++n)
        cases.push_back({QStringLiteral("cut_%1.hwc").arg(n), whole.left(n)});

    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString p = path(c.name);
        if (!c.isFile)
            ASSERT_TRUE(QDir().mkpath(p));
        else if (c.exists)
            writeBytes(p, c.bytes);
        const QStringList filesBefore = filesIn(FDir.path());
        TPrompts::clearScript();

        TProjectLoadOutcome outcome = TProjectLoadOutcome::Loaded;
        const bool result = w->project().loadProject(p, &outcome);
        EXPECT_EQ(outcome, c.outcome);
        // The command line relies on true after "NotHWCFile".
        EXPECT_EQ(result, c.outcome != TProjectLoadOutcome::Unreadable);
        ASSERT_EQ(TPrompts::messages().size(), 1);
        const QString msg = TPrompts::messages()[0];
        EXPECT_TRUE(msg.contains(p)) << msg.toStdString();
        if (c.outcome == TProjectLoadOutcome::NotProject) {
            EXPECT_TRUE(msg.startsWith(QStringLiteral("Not a Hidewright CAD file or the file is corrupted.")));
        }
        expectSame(TProjectFacts::of(*w), before);
        EXPECT_EQ(filesIn(FDir.path()), filesBefore);
        if (HasFailure())
            break;
    }
}

TEST_F(ProjectWindowTest, AProjectRefusedForACoordinateBeyondTheRangeIsHeadedCouldNotBeOpened)
{
    ASSERT_TRUE(w->project().loadProject(putFixture(QStringLiteral("full.hwc"))));
    const TProjectFacts before = TProjectFacts::of(*w);
    const QByteArray line = fixtureBytes(QStringLiteral("lines.hwc"));
    ASSERT_TRUE(line.contains(R"("path":"M)"));
    struct TCase {
        const char* name;
        QByteArray from, to;
        const char* detail;  // the precise line under the heading
    };
    const TCase cases[] = {
        {"path text", R"("path":"M)", R"("path":"M1.05e30,0 L0,0 M)",
         "shapes[0]: \"path\": invalid path data: Invalid path data at "},
        {"start point", R"("sp":[)", R"("sp":[-1.04999997802091E30,)", "shapes[0]: \"sp\": [-1.05e+30,"},
        {"width", R"("w":"0")", R"("w":"5e35")", "shapes[0]: \"w\": 5e+35"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = line;
        const qsizetype at = bytes.indexOf(c.from);
        ASSERT_GE(at, 0);
        bytes.replace(at, c.from.size(), c.to);
        const QString p = path(QStringLiteral("beyond.hwc"));
        writeBytes(p, bytes);
        TPrompts::clearScript();
        TProjectLoadOutcome outcome = TProjectLoadOutcome::Loaded;
        EXPECT_TRUE(w->project().loadProject(p, &outcome));
        EXPECT_EQ(outcome, TProjectLoadOutcome::NotProject);
        ASSERT_EQ(TPrompts::messages().size(), 1);
        const QString m = TPrompts::messages()[0];
        const QString head = QStringLiteral("The project could not be opened:\n") + p + QLatin1Char('\n');
        EXPECT_TRUE(m.startsWith(head)) << m.toStdString();
        EXPECT_TRUE(m.mid(head.size()).startsWith(QLatin1String(c.detail))) << m.toStdString();
        EXPECT_FALSE(m.contains(QStringLiteral("Not a Hidewright CAD file"))) << m.toStdString();
        expectSame(TProjectFacts::of(*w), before);
    }
}

TEST_F(ProjectWindowTest, TheCouldNotBeOpenedHeadingReadsInTheInterfaceLanguage)
{
    QByteArray bytes = fixtureBytes(QStringLiteral("lines.hwc"));
    const qsizetype at = bytes.indexOf(R"("sp":[)");
    ASSERT_GE(at, 0);
    bytes.replace(at, 6, R"("sp":[-1.04999997802091E30,)");
    const QString p = path(QStringLiteral("beyond.hwc"));
    writeBytes(p, bytes);
    const struct {
        const char* lang;
        const char* heading;
    } cases[] = {{"de", "Das Projekt konnte nicht geöffnet werden:"},
                 {"ja", "プロジェクトを開けませんでした:"},
                 {"zh-cn", "无法打开项目："},
                 {"en", "The project could not be opened:"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        w->setLanguage(QString::fromLatin1(c.lang));
        TPrompts::clearScript();
        EXPECT_TRUE(w->project().loadProject(p));
        ASSERT_EQ(TPrompts::messages().size(), 1);
        const QString m = TPrompts::messages()[0];
        EXPECT_TRUE(m.startsWith(QString::fromUtf8(c.heading) + QLatin1Char('\n') + p + QLatin1Char('\n')))
            << m.toStdString();
    }
}

TEST_F(ProjectWindowTest, NoQueuedWorkRunsDuringTheRead)
{
    bool ran = false;
    QMetaObject::invokeMethod(qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
    ASSERT_TRUE(w->project().loadProject(putFixture(QStringLiteral("full.hwc"))));
    EXPECT_FALSE(ran);
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
}

TEST_F(ProjectWindowTest, DuplicatesQuestionNoKeepsYesDeletesAndReports)
{
    // The window shows the drawing: the question comes within the load.
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    const QString file = putFixture(QStringLiteral("duplicates.hwc"));
    TPrompts::queueButton(mrNo);
    ASSERT_TRUE(w->project().loadProject(file));
    ASSERT_EQ(TPrompts::messages().size(), 1);
    EXPECT_EQ(TPrompts::messages()[0],
              QStringLiteral("There exists duplicates at the same location on the same layer:3\r\nDo you want to "
                             "delete them?"));
    EXPECT_EQ(w->hwState().PathList().Count(), 5);
    EXPECT_FALSE(w->hwState().PathList().IsChanged());
    EXPECT_EQ(w->hwState().UndoHistory().UndoCount(), 1);

    TPrompts::clearScript();
    TPrompts::queueButton(mrYes);
    ASSERT_TRUE(w->project().loadProject(file));
    ASSERT_EQ(TPrompts::messages().size(), 2);
    EXPECT_EQ(TPrompts::messages()[1], QStringLiteral("Number of deleted duplicates:3"));
    EXPECT_EQ(w->hwState().PathList().Count(), 2);
    EXPECT_TRUE(w->hwState().PathList().IsChanged());
    EXPECT_EQ(w->hwState().UndoHistory().UndoCount(), 2);
}

TEST_F(ProjectWindowTest, LoadTakesTheFilesStateAndItsFirstLayer)
{
    addLine(TPointF(0.0f, 0.0f), TPointF(10.0f, 0.0f));
    w->FFilename = path(QStringLiteral("old.hwc"));
    ASSERT_TRUE(w->project().loadProject(putFixture(QStringLiteral("repeated_layer.hwc"))));
    EXPECT_EQ(w->FFilename, path(QStringLiteral("repeated_layer.hwc")));
    EXPECT_TRUE(w->windowTitle().startsWith(QStringLiteral("repeated_layer.hwc")));
    EXPECT_EQ(w->hwState().FActiveLayer, 0);
    EXPECT_EQ(w->hwState().UndoHistory().UndoCount(), 1);
    EXPECT_FALSE(w->action(QStringLiteral("actUndo"))->isEnabled());

    ASSERT_TRUE(w->project().loadProject(putFixture(QStringLiteral("ids.hwc"))));
    w->project().updateLastId();
    EXPECT_EQ(w->hwState().FLastID, 42);
    EXPECT_EQ(w->hwState().getNewID(), 43);
}

TEST_F(ProjectWindowTest, CommandLineFileIsOpenedAtStart)
{
    const QString file = putFixture(QStringLiteral("full.hwc"));
    TfrmHidewright opened(nullptr, QStringList{file});
    EXPECT_EQ(opened.FFilename, file);
    EXPECT_EQ(opened.hwState().PathList().Count(), 3);
    EXPECT_EQ(opened.hwState().UndoHistory().UndoCount(), 1);
    EXPECT_TRUE(loadCommandLineProject(&opened, putFixture(QStringLiteral("lines.hwc"))));
    EXPECT_EQ(opened.hwState().PathList().Count(), 2);
}

}  // namespace
