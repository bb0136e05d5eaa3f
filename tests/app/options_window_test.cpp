// The options file across a whole run of the main window: read at creation,
// written at destruction once the terms of use were accepted.
#include "app/frm_documents.h"
#include "app/frm_hidewright.h"
#include "app/frm_options.h"
#include "ui/number_box.h"
#include "ui/options_file.h"
#include "ui/prompts.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QAction>
#include <gtest/gtest.h>

namespace {

// Points XDG_DATA_HOME at a temporary folder for each test, so that the options file starts out
// missing and the user's own one is neither read nor written.
class OptionsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FOldData = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", FHome.path().toUtf8());
        TPrompts::clearScript();
        TfrmHidewright::startupDocumentsGateForTests = nullptr;
    }
    void TearDown() override
    {
        // The runner is static and would otherwise go on answering the documents of later tests.
        TfrmDocuments::setModalRunner(nullptr);
        qputenv("XDG_DATA_HOME", FOldData);
        TPrompts::clearScript();
    }
    // One run of the program: the start-up documents answered by `answer`.
    void runOnce(int answer)
    {
        // The runner stands in for the modal loop and gives `answer` for each document shown. The
        // window is deleted at once because its destructor is what writes the options file.
        TfrmDocuments::setModalRunner([answer](TfrmDocuments&) { return answer; });
        auto* w = new TfrmHidewright();
        delete w;
    }
    // The lines of the options file, or an empty list when it cannot be opened. The newline at the
    // end of the file leaves an empty last piece, which is dropped: "a\nb\n" gives two lines, not
    // three. The file is not opened in text mode, so a carriage return would stay on its line and
    // break the exact comparisons.
    QStringList fileLines() const
    {
        QFile f(optionsFilePath());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    QTemporaryDir FHome;
    QByteArray FOldData;
};

} // namespace

TEST_F(OptionsWindowTest, FreshStartWithTheTermsAcceptedWritesEverySectionInOrder)
{
    // Checked first: if the path were not under the temporary folder, the runs below would touch
    // another file.
    ASSERT_EQ(optionsFilePath(), QDir(FHome.path()).filePath("hidewright_cad/hw_options.ini"));
    runOnce(QDialog::Accepted);
    const QStringList lines = fileLines();
    ASSERT_FALSE(lines.isEmpty());

    QStringList sections;
    for (const QString& l : lines)
        if (l.startsWith('['))
            sections << l;
    QStringList want = {"[Version]", "[AutoSave]", "[AutoPricking]", "[AutoPitch]", "[Edit]", "[SVG]",
                        "[Print]", "[BoxStitch]", "[DXF]", "[Dimension]", "[Text]", "[Stitch]",
                        "[ZoomScroll]", "[General]", "[Demo]", "[Notch]"};
    // The forty palettes stand between [Notch] and [Font], which makes 16 + 40 + 1 = 57 sections.
    // The lists are compared whole, so a section out of place fails as a missing one does.
    for (int i = 0; i < 40; ++i)
        want << QStringLiteral("[LinePallet%1]").arg(i);
    want << "[Font]";
    EXPECT_EQ(sections, want);

    const int autoPitch = lines.indexOf("[AutoPitch]");
    // The long decimals are single-precision values written with 15 significant digits: the float
    // nearest 0.1 reads 0.100000001490116.
    EXPECT_EQ(lines.mid(autoPitch + 1, 4),
              QStringList({"ForceFitLastPrick=1", "AutoPitchSteps2=50", "AutoPitchPrecision2=0.00100000004749745",
                           "AutoPitchStopGap=0.100000001490116"}));
    EXPECT_EQ(lines.mid(0, 3), QStringList({"[Version]", "AppVersion=3.0.2", "LastLicVer=20240908"}));
    EXPECT_TRUE(lines.contains("RequireReset=0"));
    EXPECT_TRUE(lines.contains("NewSet=1")); // the newer irons were added at creation

    // The next start reads it back and writes the same file again.
    const QStringList first = lines;
    // An equal file after the second run shows that reading and writing lose nothing and that what
    // creation adds is not added twice.
    runOnce(QDialog::Accepted);
    EXPECT_EQ(fileLines(), first);
}

TEST_F(OptionsWindowTest, DecliningTheTermsWritesNoFile)
{
    runOnce(QDialog::Rejected);
    EXPECT_FALSE(QFileInfo::exists(optionsFilePath()));
}

TEST_F(OptionsWindowTest, HandEditedFileIsReadAndWrittenInTheProgramsForm)
{
    // No run has made the folder yet, and opening a file for writing does not create it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(optionsFilePath()).absolutePath()));
    {
        QFile f(optionsFilePath());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Values in forms the program does not write itself, in sections out of its usual order.
        // The decimal comma and "yes" are understood, giving 99.5 and 1, while Unit=9 comes back
        // as 0 and "abc" as the default 0.1.
        f.write("[Version]\r\nAppVersion=3.0.2\r\nLastLicVer=20240908\r\n"
                "[Print]\r\nCalibrationX=99,5\r\n"
                "[DXF]\r\nUseR14=yes\r\n"
                "[General]\r\nLangID=en\r\nUnit=9\r\n"
                "[LinePallet2]\r\nColor=0xFF0000FF\r\nColorW=$FF00FF00\r\nDash=Wavy\r\n"
                "[AutoPitch]\r\nAutoPitchStopGap=abc\r\n");
    }
    runOnce(QDialog::Accepted);
    const QStringList lines = fileLines();
    EXPECT_TRUE(lines.contains("CalibrationX=99.5"));
    EXPECT_TRUE(lines.contains("UseR14=1"));
    EXPECT_TRUE(lines.contains("Unit=0"));
    EXPECT_TRUE(lines.contains("AutoPitchStopGap=0.100000001490116"));
    const int p2 = lines.indexOf("[LinePallet2]");
    ASSERT_GE(p2, 0);
    const QStringList entry = lines.mid(p2 + 1, 5);
    // Both hexadecimal spellings come back as decimal numbers: 0xFF0000FF is 4278190335 and
    // $FF00FF00 is 4278255360.
    EXPECT_TRUE(entry.contains("Color=4278190335"));
    EXPECT_TRUE(entry.contains("ColorW=4278255360"));
    // The unknown dash name is replaced, not dropped: the entry still has one Dash line, with
    // another value.
    EXPECT_EQ(entry.filter("Dash=").size(), 1);
    EXPECT_FALSE(entry.contains("Dash=Wavy"));
}

// The Settings action opens the one options dialog of the window; OK applies the
// typed value, and the next write of the file stores it.
TEST_F(OptionsWindowTest, SettingsActionOpensTheDialogAndOkApplies)
{
    TfrmDocuments::setModalRunner([](TfrmDocuments&) { return int(QDialog::Accepted); });
    auto* w = new TfrmHidewright();
    w->createDialogs();
    TfrmOptions* dlg = w->optionsDialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->objectName(), QStringLiteral("frmOptions"));
    bool shown = false;
    // Queued before the trigger so that it runs inside the dialog's loop; accept() is what ends
    // that loop and lets trigger() return.
    QTimer::singleShot(0, [&] {
        shown = dlg->isVisible();
        dlg->nbOP_AutoPitchGapAllowance->setFocus();
        dlg->nbOP_AutoPitchGapAllowance->selectAll();
        QTest::keyClicks(dlg->nbOP_AutoPitchGapAllowance, QStringLiteral("2*0.15"));
        QTest::keyClick(dlg->nbOP_AutoPitchGapAllowance, Qt::Key_Return);
        dlg->accept();
    });
    auto* act = w->findChild<QAction*>(QStringLiteral("actOpenOptions"));
    ASSERT_NE(act, nullptr);
    act->trigger();
    EXPECT_TRUE(shown);
    // The file is written in the window's destructor, so it can be read only after this. The typed
    // 2*0.15 gives 0.3, stored in single precision as 0.300000011920929.
    delete w;
    bool found = false;
    for (const QString& line : fileLines())
        if (line == QStringLiteral("AutoPitchStopGap=0.300000011920929"))
            found = true;
    EXPECT_TRUE(found);
}
