// The letter-stamp simulator dialog and its command, driven through its
// controls with scripted prompts, around a plain document state.
#include "generators/frm_letter_stamp_simulator.h"
#include "generators/letter_stamp_command.h"
#include "generators/meeting_points_one_by_one.h"

#include "ui/number_box.h"
#include "ui/prompts.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <optional>

namespace {

// Gives an empty array for a file that can't be opened as well as for an empty one, so checks that
// a file is absent go through QFile::exists instead.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Serves as input and as expected output: tests compare files with it byte for byte, so the byte
// order mark, the key order, "4.0" rather than "4" and the closing CRLF all matter. Alpha's
// widths, A=4 and B=5, are the basis of the frame sizes worked out further down.
const QByteArray kTwoSets =
    "\xEF\xBB\xBF{\"letter_height\":6.5,\"gap\":1.0,\"font_sets\":["
    "{\"name\":\"Alpha\",\"font_face\":\"DejaVu Sans\",\"stamps\":[{\"lt\":\"A\",\"w\":4.0,\"q\":2},"
    "{\"lt\":\"B\",\"w\":5.0,\"q\":5}]},"
    "{\"name\":\"Beta\",\"font_face\":\"Arial\",\"stamps\":[{\"lt\":\" \",\"w\":3.0,\"q\":1}]}]}\r\n";

// Answers the real input boxes that open, as a user at the keyboard: notes
// the text each one offers, types over it when an answer is planned, and
// presses Enter.
class TInputBoxUser {
public:
    // Turns the scripted prompts off so that a real QInputDialog opens. Such a box runs its own
    // event loop inside the button click that opened it, so the test body is stuck until the box
    // closes; the timer still fires in that loop and does the typing.
    TInputBoxUser()
    {
        TPrompts::setScripted(false);
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { answer(); });
        FTimer.start();
    }
    // Brings the scripted prompts back, so that a later question in the same test is answered from
    // the queue and doesn't wait for a user.
    ~TInputBoxUser() { TPrompts::setScripted(true); }
    // nullopt: Enter on what the box shows.
    void plan(const std::optional<QString>& typed) { FTyped.push_back(typed); }
    // Gets one entry per answered box, taken before anything is typed, so its size is also the
    // number of questions asked.
    QStringList offered;

private:
    void answer()
    {
        // Null while no modal widget is up or when it is of another kind; the tick then does
        // nothing and the next one looks again.
        auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        if (!box || box->property("answered").toBool())
            return;
        // The timer goes on ticking while the keys below are processed. Without this mark a later
        // tick could find the same box still open, note it twice and use up an answer planned for
        // the next one.
        box->setProperty("answered", true);
        offered << box->textValue();
        auto* edit = box->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        if (!FTyped.empty()) {
            const std::optional<QString> typed = FTyped.front();
            FTyped.pop_front();
            if (typed) {
                // Select and delete come before the typing so that a planned empty string also
                // clears the offered text; keyClicks with an empty string would leave it standing.
                edit->selectAll();
                QTest::keyClick(edit, Qt::Key_Delete);
                QTest::keyClicks(edit, *typed);
            }
        }
        QTest::keyClick(edit, Qt::Key_Return);
    }
    QTimer FTimer;
    std::deque<std::optional<QString>> FTyped;
};

// The fixture is built anew for every test, so the counters start at zero and the folder is empty.
// The folder is declared before the dialog, so it is removed after the dialog is destroyed.
class LetterStampDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        TPrompts::clearScript();
        TPrompts::setScripted(true);
        host.State = &st;
        host.AppDataPath = dir.path();
        // Returns the key itself as its translation, which lets the tests compare captions and
        // messages with keys such as LS_ok2delete.
        host.translate = [](const QString& k) { return k; };
        // The pallet index and the mouse point are arbitrary but fixed; the frame test expects 3
        // on the inserted lines and (12.5, -4) as the first corner. Both coordinates are exact in
        // a float, so exact comparison works.
        host.selectedPalletIndex = [] { return 3; };
        host.deselectAll = [this] { ++deselects; };
        host.lastMouseModelPoint = [] { return TPointF(12.5f, -4.0f); };
        host.startSelectionDrag = [this] { dragging = true; };
        host.pushUndoSnapshot = [this] { ++snapshots; };
        dlg.setContext(dir.path(), host.translate);
        // Shown without a modal loop, as the command's exec hook leaves it.
        dlg.show();
    }
    void TearDown() override
    {
        // The hook is static and outlives the test. One of the lambdas captures a local variable
        // by reference, so a hook left in place would refer to a variable that is gone.
        TfrmLetterStampSimulator::execHook = nullptr;
        TPrompts::clearScript();
    }
    QString defaultFile() const { return dir.filePath(QStringLiteral("hw_fontsets.hwls")); }
    // Has to run before open() or the command, since the dialog reads the file when it is opened.
    void writeDefault(const QByteArray& bytes) { ASSERT_TRUE(writeTestFile(defaultFile(), bytes)); }
    // The dialog as the command opens it.
    void open()
    {
        // Sets left from an earlier opening in the same test are dropped, so that what the list
        // shows afterwards comes from the file alone.
        dlg.clearFontSets();
        dlg.loadDefaultFontSets();
        dlg.showMainPage();
    }
    // A cell without an item and a cell with empty text both read as an empty string.
    QString cell(int r, int c) const
    {
        QTableWidgetItem* it = dlg.sgrid->item(r, c);
        return it ? it->text() : QString();
    }
    // Needs a cell that already has an item, because item() returns null for one that was never
    // filled. The tests call it after the editor has filled the grid, also for the free row below
    // the last stamp.
    void setCell(int r, int c, const QString& text) { dlg.sgrid->item(r, c)->setText(text); }
    bool onEditor() const { return dlg.pcLetterStamp->currentWidget() == dlg.tabLS_EditFont; }

    QTemporaryDir dir;
    THWState st;
    TGeneratorHost host;
    TfrmLetterStampSimulator dlg;
    int deselects = 0, snapshots = 0;
    bool dragging = false;
};

}  // namespace

TEST_F(LetterStampDialog, FirstOpeningWithoutAFileShowsNoSets)
{
    // Proves that the hook was called; without this flag the expectations inside it could be
    // skipped and the test would still pass.
    bool ran = false;
    // Takes the place of the modal loop: it gets the dialog as the command has prepared it, and
    // its return value is the dialog result the command acts on.
    TfrmLetterStampSimulator::execHook = [&ran](TfrmLetterStampSimulator& d) {
        ran = true;
        EXPECT_EQ(d.cmbLS_FontSet->count(), 0);
        EXPECT_FALSE(d.btnLS_Calc->isEnabled());
        EXPECT_FALSE(d.btnLS_EditFont->isEnabled());
        EXPECT_FALSE(d.btnLS_DeleteFont->isEnabled());
        EXPECT_FALSE(d.btnLS_Rename->isEnabled());
        EXPECT_TRUE(d.btnLS_AddFont->isEnabled());
        EXPECT_FALSE(d.btnLS_MakePlaceholder->isEnabled());
        EXPECT_EQ(d.pcLetterStamp->currentWidget(), d.tabLS_Main);
        return int(QDialog::Rejected);
    };
    EXPECT_FALSE(runLetterStampCommand(host, dlg));
    EXPECT_TRUE(ran);
    EXPECT_EQ(st.PathList().Count(), 0);
    EXPECT_EQ(snapshots, 0);
    // Opening and closing alone must not create the default file.
    EXPECT_FALSE(QFile::exists(defaultFile()));
}

TEST_F(LetterStampDialog, AddFillsTheDefaultLettersAndSaveWritesTheFile)
{
    open();
    QTest::mouseClick(dlg.btnLS_AddFont, Qt::LeftButton);
    ASSERT_TRUE(onEditor());
    // The grid has more rows than default letters: 94 are filled and the other 106 stay without a
    // letter.
    EXPECT_EQ(dlg.sgrid->rowCount(), 200);
    EXPECT_EQ(cell(0, 0), QStringLiteral("A"));
    // The rows follow the order of the default letters: 26 capitals in rows 0 to 25, 26 small
    // letters up to 51, ten digits up to 61, 31 signs from 62 to 92, then SPACE in row 93.
    EXPECT_EQ(cell(61, 0), QStringLiteral("9"));
    EXPECT_EQ(cell(62, 0), QStringLiteral("~"));
    EXPECT_EQ(cell(93, 0), QStringLiteral("SPACE"));
    EXPECT_EQ(cell(94, 0), QString());
    EXPECT_EQ(cell(5, 1), QStringLiteral("0"));
    EXPECT_EQ(cell(5, 2), QStringLiteral("3.0"));
    setCell(0, 1, QStringLiteral("2"));
    setCell(0, 2, QStringLiteral("4.5"));
    dlg.edFontName->setText(QStringLiteral("DejaVu Serif"));
    // The answer is queued before the click, because the click handles the question and the saving
    // before it returns.
    TPrompts::queueText(QStringLiteral("Test"));
    QTest::mouseClick(dlg.btnLS_Save, Qt::LeftButton);
    EXPECT_FALSE(onEditor());
    ASSERT_EQ(dlg.cmbLS_FontSet->count(), 1);
    EXPECT_EQ(dlg.cmbLS_FontSet->currentText(), QStringLiteral("Test"));
    EXPECT_TRUE(dlg.btnLS_Calc->isEnabled());
    EXPECT_TRUE(dlg.btnLS_EditFont->isEnabled());
    // The name was asked with the translated caption and prompt.
    ASSERT_FALSE(TPrompts::log().empty());
    EXPECT_EQ(TPrompts::log().back().kind, TPromptRecord::Kind::Input);
    EXPECT_EQ(TPrompts::log().back().caption, QStringLiteral("LS_FontsetNameCaption"));

    const TStampSetFileRead r = readStampSetFile(defaultFile());
    ASSERT_EQ(r.status, TStampSetFileRead::Status::Read);
    ASSERT_EQ(r.sets.size(), 1u);
    EXPECT_EQ(r.sets[0]->FName, QStringLiteral("Test"));
    EXPECT_EQ(r.sets[0]->FFontFace, QStringLiteral("DejaVu Serif"));
    // Rows without a letter are left out, but a quantity of 0 is no reason to drop a row: 93 of
    // these stamps still have the default 0.
    ASSERT_EQ(r.sets[0]->FLetterStamps.size(), 94u);
    EXPECT_EQ(r.sets[0]->FLetterStamps[0]->FWidth, 4.5f);
    EXPECT_EQ(r.sets[0]->FLetterStamps[0]->FQuantity, 2);
    // The grid shows the blank as the word SPACE while the file holds the real character, so the
    // word must be turned back on saving.
    EXPECT_EQ(r.sets[0]->FLetterStamps[93]->FLetter, QStringLiteral(" "));
    EXPECT_EQ(r.letterHeight, 7.0f);
}

TEST_F(LetterStampDialog, AnEmptyOrCancelledNameSavesNothing)
{
    open();
    QTest::mouseClick(dlg.btnLS_AddFont, Qt::LeftButton);
    // Cancelling Save and giving Save As an empty name must end alike: the editor stays open and
    // neither the list nor the disk changes.
    TPrompts::queueCancel();
    QTest::mouseClick(dlg.btnLS_Save, Qt::LeftButton);
    TPrompts::queueText(QString());
    QTest::mouseClick(dlg.btnLS_SaveAs, Qt::LeftButton);
    EXPECT_TRUE(onEditor());
    EXPECT_EQ(dlg.cmbLS_FontSet->count(), 0);
    EXPECT_FALSE(QFile::exists(defaultFile()));
}

// A name typed in "Font Name:" is offered when a new set is saved: Enter
// takes it, so it is not typed a second time; blanks around a name are not
// part of it and a blank answer saves nothing.
TEST_F(LetterStampDialog, SavingANewSetOffersTheNameTypedInFontName)
{
    // Each row gives the text in the font name field, the answer to the box, the name the box must
    // offer and the name that must be saved. For instance "  My Set " is offered and saved as "My
    // Set".
    const struct {
        const char* typedInFontName;
        std::optional<QString> typedInBox;  // nullopt: Enter on what is offered
        const char* offered;
        const char* saved;  // empty: nothing saved
    } cases[] = {
        {"MySet", std::nullopt, "MySet", "MySet"},
        {"  My Set ", std::nullopt, "My Set", "My Set"},
        {"", QStringLiteral("Typed"), "", "Typed"},
        {"Face", QStringLiteral("  Other  "), "Face", "Other"},
        {"", std::nullopt, "", ""},
        {"", QStringLiteral("   "), "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typedInFontName);
        // Every case must start without sets, otherwise the set saved by the case before would be
        // loaded and the count of 1 below would fail.
        QFile::remove(defaultFile());
        open();
        QTest::mouseClick(dlg.btnLS_AddFont, Qt::LeftButton);
        ASSERT_TRUE(onEditor());
        // The field is emptied first so that the keystrokes make up its whole content, whatever
        // adding a set put there.
        dlg.edFontName->clear();
        QTest::keyClicks(dlg.edFontName, QString::fromUtf8(c.typedInFontName));
        // Lives for one pass of the loop, so its notes and planned answers don't carry over, and
        // scripted prompts return when the pass ends, by continue as well.
        TInputBoxUser user;
        user.plan(c.typedInBox);
        QTest::mouseClick(dlg.btnLS_Save, Qt::LeftButton);
        // One question, offering the name typed.
        EXPECT_EQ(user.offered, QStringList{QString::fromUtf8(c.offered)});
        const QString saved = QString::fromUtf8(c.saved);
        if (saved.isEmpty()) {
            EXPECT_TRUE(onEditor());
            EXPECT_EQ(dlg.cmbLS_FontSet->count(), 0);
            EXPECT_FALSE(QFile::exists(defaultFile()));
            // Leaves the dialog on the editor page; open() in the next pass goes back to the main
            // page.
            continue;
        }
        EXPECT_FALSE(onEditor());
        ASSERT_EQ(dlg.cmbLS_FontSet->count(), 1);
        EXPECT_EQ(dlg.cmbLS_FontSet->currentText(), saved);
        const TStampSetFileRead r = readStampSetFile(defaultFile());
        ASSERT_EQ(r.status, TStampSetFileRead::Status::Read);
        ASSERT_EQ(r.sets.size(), 1u);
        EXPECT_EQ(r.sets[0]->FName, saved);
        // The trimming applies to the set's name alone: the font face keeps the text as typed,
        // blanks included.
        EXPECT_EQ(r.sets[0]->FFontFace, QString::fromUtf8(c.typedInFontName));
        // Saving the set again asks nothing.
        QTest::mouseClick(dlg.btnLS_EditFont, Qt::LeftButton);
        QTest::mouseClick(dlg.btnLS_Save, Qt::LeftButton);
        // Still one entry: the set has its name from the first save, so the second goes through
        // without a box.
        EXPECT_EQ(user.offered.size(), 1);
        EXPECT_FALSE(onEditor());
    }
}

TEST_F(LetterStampDialog, RenameDeleteImportAndSaveRewriteTheDefaultFileExportDoesNot)
{
    writeDefault(kTwoSets);
    open();
    ASSERT_EQ(dlg.cmbLS_FontSet->count(), 2);
    EXPECT_EQ(dlg.cmbLS_FontSet->currentText(), QStringLiteral("Alpha"));
    EXPECT_EQ(dlg.nbLS_LetterHeight->value(), 6.5);
    EXPECT_EQ(dlg.nbLS_LineGap->value(), 1.0);
    // QFont::family() gives the family that was requested, so this holds on a machine without that
    // font too.
    EXPECT_EQ(dlg.memoText->font().family(), QStringLiteral("DejaVu Sans"));

    // Export: the chosen file, with the filter; the default file untouched.
    const QByteArray before = readAll(defaultFile());
    // Given without an extension on purpose: the export has to add ".hwls", as the read of the
    // result shows.
    const QString exported = dir.filePath(QStringLiteral("out"));
    TPrompts::queueText(exported);
    QTest::mouseClick(dlg.btnLS_Export, Qt::LeftButton);
    ASSERT_FALSE(TPrompts::log().empty());
    EXPECT_EQ(TPrompts::log().back().kind, TPromptRecord::Kind::SaveFile);
    EXPECT_EQ(TPrompts::log().back().text, QStringLiteral("Letter stamp file for Hidewright CAD|*.hwls"));
    EXPECT_EQ(readAll(exported + QStringLiteral(".hwls")), kTwoSets);  // written by this program: the same bytes
    EXPECT_EQ(readAll(defaultFile()), before);

    // Rename: asked with the name preset; the same name is no change.
    TPrompts::queueText(QStringLiteral("Alpha"));
    // Answering with the present name must leave the file as it was, compared byte for byte.
    QTest::mouseClick(dlg.btnLS_Rename, Qt::LeftButton);
    EXPECT_EQ(readAll(defaultFile()), before);
    TPrompts::queueText(QStringLiteral("Gamma"));
    QTest::mouseClick(dlg.btnLS_Rename, Qt::LeftButton);
    EXPECT_EQ(dlg.cmbLS_FontSet->itemText(0), QStringLiteral("Gamma"));
    EXPECT_TRUE(readAll(defaultFile()).contains("\"name\":\"Gamma\""));

    // Delete: No keeps it, Yes removes it and writes.
    TPrompts::queueButton(mrNo);
    // Answered with No, so both sets must still be listed; the same click is then repeated with
    // Yes.
    QTest::mouseClick(dlg.btnLS_DeleteFont, Qt::LeftButton);
    EXPECT_EQ(dlg.cmbLS_FontSet->count(), 2);
    TPrompts::queueButton(mrYes);
    QTest::mouseClick(dlg.btnLS_DeleteFont, Qt::LeftButton);
    EXPECT_EQ(TPrompts::messages().last(), QStringLiteral("LS_ok2delete"));
    ASSERT_EQ(dlg.cmbLS_FontSet->count(), 1);
    // With the first set gone, the one after it becomes the current choice.
    EXPECT_EQ(dlg.cmbLS_FontSet->currentText(), QStringLiteral("Beta"));
    EXPECT_FALSE(readAll(defaultFile()).contains("Gamma"));
    TPrompts::queueButton(mrYes);
    QTest::mouseClick(dlg.btnLS_DeleteFont, Qt::LeftButton);
    EXPECT_EQ(dlg.cmbLS_FontSet->count(), 0);
    EXPECT_FALSE(dlg.btnLS_Calc->isEnabled());
    EXPECT_FALSE(dlg.btnLS_Rename->isEnabled());
    EXPECT_EQ(readStampSetFile(defaultFile()).sets.size(), 0u);

    // Import: the exported sets come back and the default file is written.
    TPrompts::queueText(exported + QStringLiteral(".hwls"));
    QTest::mouseClick(dlg.btnLS_Import, Qt::LeftButton);
    EXPECT_EQ(dlg.cmbLS_FontSet->count(), 2);
    // Equality with the full text shows more than the return of both sets: their order, the letter
    // height 6.5 and the gap 1.0 came back with them.
    EXPECT_EQ(readAll(defaultFile()), kTwoSets);

    // Save of an edited set.
    QTest::mouseClick(dlg.btnLS_EditFont, Qt::LeftButton);
    ASSERT_TRUE(onEditor());
    // The editor's field holds the font face, not the set's name, which is Alpha here.
    EXPECT_EQ(dlg.edFontName->text(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(cell(0, 0), QStringLiteral("A"));
    // The grid writes a whole width without decimals, "4", where the file has "4.0".
    EXPECT_EQ(cell(0, 2), QStringLiteral("4"));
    // Row 2 is the first free one after A and B. Its width is left alone, so the stamp is saved
    // with the 3.0 that free rows start with.
    setCell(2, 0, QStringLiteral("C"));
    setCell(2, 1, QStringLiteral("1"));
    QTest::mouseClick(dlg.btnLS_Save, Qt::LeftButton);
    EXPECT_FALSE(onEditor());
    const TStampSetFileRead r = readStampSetFile(defaultFile());
    ASSERT_EQ(r.sets.size(), 2u);
    ASSERT_EQ(r.sets[0]->FLetterStamps.size(), 3u);
    EXPECT_EQ(r.sets[0]->FLetterStamps[2]->FLetter, QStringLiteral("C"));
    EXPECT_EQ(r.sets[0]->FLetterStamps[2]->FWidth, 3.0f);
}

TEST_F(LetterStampDialog, CloseAfterAnEditAsks)
{
    writeDefault(kTwoSets);
    open();
    QTest::mouseClick(dlg.btnLS_EditFont, Qt::LeftButton);
    // Unchanged: no question.
    QTest::mouseClick(dlg.btnLS_Close, Qt::LeftButton);
    EXPECT_FALSE(onEditor());
    EXPECT_TRUE(TPrompts::messages().isEmpty());
    QTest::mouseClick(dlg.btnLS_EditFont, Qt::LeftButton);
    // Alpha's A has quantity 2, so typing 9 makes a real difference and Close has something to ask
    // about.
    setCell(0, 1, QStringLiteral("9"));
    EXPECT_TRUE(dlg.isModified());
    TPrompts::queueButton(mrNo);
    QTest::mouseClick(dlg.btnLS_Close, Qt::LeftButton);
    EXPECT_TRUE(onEditor());
    EXPECT_EQ(TPrompts::messages(), QStringList{QStringLiteral("LS_ok2close")});
    TPrompts::queueButton(mrYes);
    QTest::mouseClick(dlg.btnLS_Close, Qt::LeftButton);
    EXPECT_FALSE(onEditor());
    // The typed 9 lived in the grid only; the set gets its values on saving, so discarding leaves
    // the 2 in place.
    EXPECT_EQ(dlg.chosenSet()->FLetterStamps[0]->FQuantity, 2);
    EXPECT_EQ(readAll(defaultFile()), kTwoSets);
}

TEST_F(LetterStampDialog, TwoRowsWithOneLetterKeepTheFirst)
{
    writeDefault(kTwoSets);
    open();
    QTest::mouseClick(dlg.btnLS_EditFont, Qt::LeftButton);
    // Only the first character of a cell counts, so "Axe" is another A. The row is dropped, and
    // the stamp from row 0 keeps its quantity 2 instead of 7.
    setCell(2, 0, QStringLiteral("Axe"));
    setCell(2, 1, QStringLiteral("7"));
    QTest::mouseClick(dlg.btnLS_Save, Qt::LeftButton);
    const TLS_FontSet* set = dlg.chosenSet();
    ASSERT_EQ(set->FLetterStamps.size(), 2u);
    EXPECT_EQ(set->FLetterStamps[0]->FQuantity, 2);
}

TEST_F(LetterStampDialog, ABadCellNamesItsPlaceAndKeepsTheSet)
{
    writeDefault(kTwoSets);
    open();
    QTest::mouseClick(dlg.btnLS_EditFont, Qt::LeftButton);
    // A quantity must be a whole number. The message counts from 1, so grid cell (0, 1) is
    // reported as row 1, column 2.
    setCell(0, 1, QStringLiteral("2.5"));
    QTest::mouseClick(dlg.btnLS_Save, Qt::LeftButton);
    ASSERT_EQ(TPrompts::messages().size(), 1);
    EXPECT_TRUE(TPrompts::messages()[0].contains(QStringLiteral("Row 1, column 2")));
    EXPECT_TRUE(onEditor());
    // The first cell is put right so that the next refusal can come only from the width below,
    // where a decimal comma isn't accepted.
    setCell(0, 1, QStringLiteral("2"));
    setCell(1, 2, QStringLiteral("5,0"));
    TPrompts::queueText(QStringLiteral("New"));
    QTest::mouseClick(dlg.btnLS_SaveAs, Qt::LeftButton);
    ASSERT_EQ(TPrompts::messages().size(), 2);
    EXPECT_TRUE(TPrompts::messages()[1].contains(QStringLiteral("Row 2, column 3")));
    EXPECT_TRUE(onEditor());
    // Still two: the bad cell stops Save As from adding the set "New", whatever name was queued.
    EXPECT_EQ(dlg.cmbLS_FontSet->count(), 2);
    EXPECT_EQ(dlg.chosenSet()->FLetterStamps.size(), 2u);
    EXPECT_EQ(readAll(defaultFile()), kTwoSets);
    // The refused save must not clear the mark, or Close would drop the typed values without
    // asking.
    EXPECT_TRUE(dlg.isModified());
}

TEST_F(LetterStampDialog, ImportRefusesAFileWithAnInvalidSetWhole)
{
    writeDefault(kTwoSets);
    open();
    const QString bad = dir.filePath(QStringLiteral("bad.hwls"));
    // The second set has a stamp without a width. The first is valid and must still not be taken
    // over, nor the letter height of 9: an import is applied whole or not at all.
    ASSERT_TRUE(writeTestFile(bad, "{\"letter_height\":9,\"font_sets\":[{\"name\":\"Fine\"},"
                                   "{\"name\":\"X\",\"stamps\":[{\"lt\":\"A\",\"q\":1}]}]}"));
    TPrompts::queueText(bad);
    QTest::mouseClick(dlg.btnLS_Import, Qt::LeftButton);
    ASSERT_EQ(TPrompts::messages().size(), 1);
    EXPECT_TRUE(TPrompts::messages()[0].contains(QStringLiteral("set 2")));
    EXPECT_EQ(dlg.cmbLS_FontSet->count(), 2);
    EXPECT_EQ(dlg.nbLS_LetterHeight->value(), 6.5);
    EXPECT_EQ(readAll(defaultFile()), kTwoSets);
    // Not JSON at all: refused the same way.
    ASSERT_TRUE(writeTestFile(bad, "garbage"));
    TPrompts::queueText(bad);
    QTest::mouseClick(dlg.btnLS_Import, Qt::LeftButton);
    EXPECT_EQ(TPrompts::messages().size(), 2);
    EXPECT_EQ(readAll(defaultFile()), kTwoSets);
}

TEST_F(LetterStampDialog, ImportMergesByNameAgainstTheSetsThereBefore)
{
    writeDefault(kTwoSets);
    open();
    const QString other = dir.filePath(QStringLiteral("other.hwls"));
    ASSERT_TRUE(writeTestFile(other, "{\"letter_height\":9.5,\"gap\":3,\"font_sets\":[{\"name\":\"Alpha\"},"
                                     "{\"name\":\"Twin\"},{\"name\":\"Twin\",\"font_face\":\"Second\"}]}"));
    TPrompts::queueText(other);
    QTest::mouseClick(dlg.btnLS_Import, Qt::LeftButton);
    EXPECT_TRUE(TPrompts::messages().isEmpty());
    // Alpha was there: dropped. Both Twins of the file are kept.
    ASSERT_EQ(dlg.cmbLS_FontSet->count(), 4);
    // Names are compared with the sets present before the import, not with those just added, so
    // the second Twin isn't taken for a duplicate of the first: 2 + 3 - 1 = 4.
    EXPECT_EQ(dlg.cmbLS_FontSet->itemText(2), QStringLiteral("Twin"));
    EXPECT_EQ(dlg.cmbLS_FontSet->itemText(3), QStringLiteral("Twin"));
    // The Alpha that was there keeps its two stamps; the one in the file has none, so a
    // replacement would show here.
    EXPECT_EQ(dlg.fontSets()[0]->FLetterStamps.size(), 2u);
    // Height and gap come from the imported file, although one of its sets was dropped.
    EXPECT_EQ(dlg.nbLS_LetterHeight->value(), 9.5);
    EXPECT_EQ(dlg.nbLS_LineGap->value(), 3.0);
    // The default file holds all four; the next opening keeps them.
    open();
    ASSERT_EQ(dlg.cmbLS_FontSet->count(), 4);
    EXPECT_EQ(dlg.fontSets()[3]->FFontFace, QStringLiteral("Second"));
}

TEST_F(LetterStampDialog, ADefaultFileWithABadSetLoadsTheRestAndIsKeptBeforeTheNextWrite)
{
    // The middle set has no name, which makes it invalid. Unlike an import, loading the default
    // file keeps the good sets around it.
    const QByteArray withBad = "{\"font_sets\":[{\"name\":\"Good\"},{\"stamps\":[]},{\"name\":\"Also\"}]}";
    writeDefault(withBad);
    open();
    ASSERT_EQ(TPrompts::messages().size(), 1);
    EXPECT_TRUE(TPrompts::messages()[0].contains(QStringLiteral("hw_fontsets.hwls.bak")));
    ASSERT_EQ(dlg.cmbLS_FontSet->count(), 2);
    EXPECT_TRUE(dlg.btnLS_Calc->isEnabled());
    const QString bak = defaultFile() + QStringLiteral(".bak");
    EXPECT_FALSE(QFile::exists(bak));  // nothing written yet
    TPrompts::queueText(QStringLiteral("Renamed"));
    QTest::mouseClick(dlg.btnLS_Rename, Qt::LeftButton);
    // The copy is made when the file is about to be rewritten, and it holds the original bytes,
    // including the set that couldn't be loaded and would otherwise be lost.
    EXPECT_EQ(readAll(bak), withBad);
    EXPECT_EQ(readStampSetFile(defaultFile()).sets.size(), 2u);
}

TEST_F(LetterStampDialog, AnUnreadableDefaultFileLoadsNothingQuietlyAndIsKept)
{
    writeDefault("{ not json");
    open();
    // A partly readable file brings a message, but one that isn't JSON brings none; the backup at
    // the first save is what preserves its content.
    EXPECT_TRUE(TPrompts::messages().isEmpty());
    EXPECT_EQ(dlg.cmbLS_FontSet->count(), 0);
    QTest::mouseClick(dlg.btnLS_AddFont, Qt::LeftButton);
    TPrompts::queueText(QStringLiteral("Fresh"));
    QTest::mouseClick(dlg.btnLS_Save, Qt::LeftButton);
    EXPECT_EQ(readAll(defaultFile() + QStringLiteral(".bak")), QByteArray("{ not json"));
    EXPECT_EQ(readStampSetFile(defaultFile()).sets.size(), 1u);
}

TEST_F(LetterStampDialog, ASetLargerThanTheGridGrowsItAndSavesWhole)
{
    std::vector<std::unique_ptr<TLS_FontSet>> sets;
    sets.push_back(std::make_unique<TLS_FontSet>());
    sets[0]->FName = QStringLiteral("Big");
    // 260 is above the 200 rows the editor starts with. Consecutive code points give 260 different
    // letters, because repeated ones would be dropped on saving and the final count would fall
    // short.
    for (int i = 0; i < 260; ++i) {
        auto s = std::make_unique<TLetterStamp>();
        const char32_t c = 0x4E00 + i;
        s->FLetter = QString::fromUcs4(&c, 1);
        s->FQuantity = i;
        sets[0]->FLetterStamps.push_back(std::move(s));
    }
    writeDefault(stampSetFileBytes(7.0f, 0.0f, sets));
    open();
    QTest::mouseClick(dlg.btnLS_EditFont, Qt::LeftButton);
    EXPECT_EQ(dlg.sgrid->rowCount(), 260);
    EXPECT_EQ(cell(259, 1), QStringLiteral("259"));
    QTest::mouseClick(dlg.btnLS_Save, Qt::LeftButton);
    EXPECT_EQ(readStampSetFile(defaultFile()).sets[0]->FLetterStamps.size(), 260u);
}

TEST_F(LetterStampDialog, CalculateReportsAndEnablesCreateFrameOnlyWithABlock)
{
    writeDefault(kTwoSets);
    open();
    dlg.nbLS_LetterHeight->setValue(7);
    dlg.nbLS_LineGap->setValue(2);
    dlg.memoText->setPlainText(QStringLiteral("ABA\nC"));
    QTest::mouseClick(dlg.btnLS_Calc, Qt::LeftButton);
    const QStringList lines = dlg.memoUsage->toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.first(), QStringLiteral("<LINE #1>"));
    EXPECT_TRUE(lines.contains(QStringLiteral("Size: 13.00mm x 7.00mm")));
    EXPECT_EQ(lines.last(), QStringLiteral("[B]=1"));
    EXPECT_TRUE(dlg.btnLS_MakePlaceholder->isEnabled());
    // Exact comparison is possible because these widths and heights are whole numbers, which a
    // float holds without rounding.
    EXPECT_TRUE(dlg.frameSize().exactlyEquals(TPointF(13.0f, 7.0f)));
    dlg.memoText->setPlainText(QStringLiteral("zzz"));
    QTest::mouseClick(dlg.btnLS_Calc, Qt::LeftButton);
    EXPECT_TRUE(dlg.memoUsage->toPlainText().contains(QStringLiteral("Size: 0.00mm x 0.00mm")));
    // Checks that the button is switched off again; a frame left over from the run before must not
    // be insertable.
    EXPECT_FALSE(dlg.btnLS_MakePlaceholder->isEnabled());
}

TEST_F(LetterStampDialog, CreateFrameAddsAGroupedSelectedRectangleUnderTheMouse)
{
    writeDefault(kTwoSets);
    TfrmLetterStampSimulator::execHook = [](TfrmLetterStampSimulator& d) {
        d.nbLS_LetterHeight->setValue(7);
        d.nbLS_LineGap->setValue(2);
        d.memoText->setPlainText(QStringLiteral("AB\nBBB"));
        QTest::mouseClick(d.btnLS_Calc, Qt::LeftButton);
        QTest::mouseClick(d.btnLS_MakePlaceholder, Qt::LeftButton);
        // The result was set by the click on the placeholder button; passing it on lets the
        // command see the dialog as accepted.
        return d.result();
    };
    const int lastId = st.FLastID;
    ASSERT_TRUE(runLetterStampCommand(host, dlg));
    ASSERT_EQ(st.PathList().Count(), 4);
    // AB is 9 wide and BBB 15, so the wider line gives 15. Two lines of 7 with a gap of 2 give 16.
    const float W = 15, H = 16;
    const TPointF o(12.5f, -4.0f);
    const TPointF c[] = {o, o + TPointF(W, 0.0f), o + TPointF(W, H), o + TPointF(0.0f, H)};
    // The group takes the first new number and the four sides get higher ones, so a group number
    // never equals the ID of one of its own sides.
    const int group = lastId + 1;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        THW_Path* p = st.PathList().Items(i);
        EXPECT_EQ(p->kind(), THW_ShapeKind::Line);
        EXPECT_TRUE(p->StartPt().exactlyEquals(c[i]));
        // The sides run from corner to corner, and the remainder closes the frame: side 3 ends at
        // corner 0.
        EXPECT_TRUE(p->EndPt().exactlyEquals(c[(i + 1) % 4]));
        EXPECT_TRUE(p->Selected());
        EXPECT_EQ(p->GroupID(), group);
        EXPECT_EQ(p->PalletIndex(), 3);
        EXPECT_GT(p->ID(), group);
    }
    EXPECT_TRUE(shapeIdsAreDistinct(st.PathList()));
    EXPECT_EQ(deselects, 1);
    EXPECT_TRUE(dragging);
    // One snapshot covers the whole frame, not one for each of its four sides.
    EXPECT_EQ(snapshots, 1);
    // The corners meet: four meeting points at least, as adding the sides one by one finds them.
    EXPECT_GE(st.Intersections().Count(), 4);
    expectMeetingPointsAsAddedOneByOne(st.PathList(), st.Intersections());
}

TEST_F(LetterStampDialog, ClosingInsertsNoFrame)
{
    writeDefault(kTwoSets);
    TfrmLetterStampSimulator::execHook = [](TfrmLetterStampSimulator& d) {
        d.memoText->setPlainText(QStringLiteral("AB"));
        // The calculation yields a block that could be inserted, so it is the rejection alone that
        // keeps the drawing empty.
        QTest::mouseClick(d.btnLS_Calc, Qt::LeftButton);
        d.reject();
        return d.result();
    };
    EXPECT_FALSE(runLetterStampCommand(host, dlg));
    EXPECT_EQ(st.PathList().Count(), 0);
    EXPECT_EQ(snapshots, 0);
    EXPECT_FALSE(dragging);
}

TEST_F(LetterStampDialog, HostileSizesDoNotHang)
{
    // A 5 MB file of one set with many stamps, and a 1 MB text.
    QByteArray big = "{\"font_sets\":[{\"name\":\"Huge\",\"stamps\":[";
    int n = 0;
    while (big.size() < 5 * 1024 * 1024) {
        // The test sees the count before the increment, so no comma precedes the first stamp and n
        // ends as the number written.
        if (n++)
            big += ',';
        big += "{\"lt\":\"A\",\"w\":1.25,\"q\":1000000}";
    }
    big += "]}]}";
    writeDefault(big);
    open();
    ASSERT_EQ(dlg.cmbLS_FontSet->count(), 1);
    // Every stamp has the letter A, yet all are kept: reading a file doesn't drop repeated
    // letters, as saving from the grid does.
    EXPECT_EQ(dlg.chosenSet()->FLetterStamps.size(), size_t(n));
    QString text;
    text.reserve(1024 * 1024);
    while (text.size() < 1024 * 1024)
        text += QStringLiteral("AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n");
    dlg.memoText->setPlainText(text);
    QTest::mouseClick(dlg.btnLS_Calc, Qt::LeftButton);
    EXPECT_TRUE(dlg.btnLS_MakePlaceholder->isEnabled());
    EXPECT_GT(dlg.frameSize().y, 0.0f);
    // A megabyte of letters the set lacks: the report shows its first 20,000
    // lines and then its summary.
    dlg.memoText->setPlainText(QString(1024 * 1024, QLatin1Char('z')) + QStringLiteral("\nA"));
    QTest::mouseClick(dlg.btnLS_Calc, Qt::LeftButton);
    EXPECT_TRUE(dlg.btnLS_MakePlaceholder->isEnabled());
    const QStringList shown = dlg.memoUsage->toPlainText().split(QLatin1Char('\n'));
    // 20,000 report lines, one line for the cut, and three of summary: the dashes, the size and
    // the single used letter.
    ASSERT_EQ(shown.size(), 20000 + 1 + 3);
    EXPECT_EQ(shown[2], QStringLiteral("Letter z is not registered."));
    EXPECT_EQ(shown[20000], QStringLiteral("... %1 more lines of the report are not shown.").arg(1024 * 1024 + 8 - 20000));
    EXPECT_EQ(shown[20001], QString(33, QLatin1Char('-')));
    // The summary counts the whole text, not just the lines shown: the A that gives the width
    // comes after the cut.
    EXPECT_EQ(shown[20002], QStringLiteral("Size: 1.25mm x 7.00mm"));
    EXPECT_EQ(shown[20003], QStringLiteral("[A]=1"));
}
