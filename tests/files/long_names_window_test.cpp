// A project or an export whose file name is as long as the file system
// allows opens, saves and is replaced like any other; a failed write names
// the file once.
#include "app/frm_hidewright.h"

#include "file_dialogs_window_test.h"
#include "canvas/canvas_test_support.h"
#include "files/frm_svg_export_options.h"
#include "files/project_file.h"
#include "model/hw_state.h"
#include "ui/prompts.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Three tests drive the window's project save and its export actions through scripted prompts,
// inside the fixture's temporary folder. Two of them begin with a file already under the long
// name, then check both its content and the folder listing, hidden and system entries included, so
// a helper file left behind fails them as surely as wrong bytes. The third exports into a folder
// that does not exist and examines the single message. Script and messages are shared state, so
// each test clears them just before the step it judges.
QStringList namesIn(const QString& dir)
{
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

class LongNamesWindow : public TFileDialogsWindowTest {};

TEST_F(LongNamesWindow, AProjectNamedWith255BytesOpensAndIsSavedAgain)
{
    // 251 ASCII letters plus the four characters of ".hwc" encode to 255 bytes, so a working name
    // made by appending even one character would be too long.
    const QString name = QString(251, QLatin1Char('w')) + QStringLiteral(".hwc");
    ASSERT_EQ(QFile::encodeName(name).size(), 255);
    const QString path = dir.filePath(name);
    line(TPointF(0.0f, 0.0f), TPointF(30.0f, 0.0f));
    {
        // The block closes the file, which flushes it before the window loads it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(projectFileBytes(doc(), {}));
    }
    ASSERT_TRUE(w->project().loadProject(path));
    ASSERT_EQ(w->FFilename, path);
    ASSERT_EQ(doc().shapes().size(), 1u);
    // The second line makes the document differ from the file on disk, so the byte comparison
    // below fails if the save writes nothing.
    line(TPointF(0.0f, 10.0f), TPointF(30.0f, 10.0f));
    TPrompts::clearScript();
    EXPECT_TRUE(w->project().saveProject());
    EXPECT_TRUE(TPrompts::messages().isEmpty()) << TPrompts::messages().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(bytesOfFile(path), projectFileBytes(doc(), {}));
    EXPECT_EQ(namesIn(dir.path()), QStringList{name});
}

TEST_F(LongNamesWindow, ADxfNamedWith255BytesIsReplaced)
{
    line(TPointF(0.0f, 0.0f), TPointF(30.0f, 0.0f));
    const QString name = QString(251, QLatin1Char('d')) + QStringLiteral(".dxf");
    const QString path = dir.filePath(name);
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    TPrompts::clearScript();
    TPrompts::queueText(path);
    TPrompts::queueButton(mrYes);
    w->action(QStringLiteral("actExportAsDXF"))->trigger();
    // The placeholder "old" has no such word, so finding it proves the content was replaced.
    EXPECT_TRUE(bytesOfFile(path).contains("ENTITIES"));
    ASSERT_FALSE(TPrompts::messages().isEmpty());
    EXPECT_TRUE(TPrompts::messages().back().startsWith(QStringLiteral("Exported as DXF format:")))
        << TPrompts::messages().back().toStdString();
    EXPECT_EQ(namesIn(dir.path()), QStringList{name});
}

TEST_F(LongNamesWindow, AFailedExportNamesTheFileOnce)
{
    line(TPointF(0.0f, 0.0f), TPointF(30.0f, 0.0f));
    for (const char* action : {"actExportAsDXF", "actExportAsSVG"}) {
        SCOPED_TRACE(action);
        // "actExportAsDXF" gives "DXF", then "dxf", so the target is "bag.dxf".
        const QString ext = QString::fromLatin1(action).right(3).toLower();
        const QString path = dir.filePath(QStringLiteral("no such folder/bag.") + ext);
        TPrompts::clearScript();
        TPrompts::queueText(path);
        w->action(QString::fromLatin1(action))->trigger();
        const QStringList m = TPrompts::messages();
        ASSERT_EQ(m.size(), 1) << m.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(m[0].startsWith(QStringLiteral("The file could not be written:"))) << m[0].toStdString();
        EXPECT_EQ(m[0].count(QDir::toNativeSeparators(path)), 1) << m[0].toStdString();
        EXPECT_TRUE(m[0].contains(QStringLiteral("No such file or directory"))) << m[0].toStdString();
    }
}

} // namespace
