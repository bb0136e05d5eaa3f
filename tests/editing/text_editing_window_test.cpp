// The text editor in the window: typing a text with the text tool, committing
// with Return or by leaving the box, property boxes, leaving and cancelling,
// undo and deletion while a text is edited, and the font list dialog.
#include "app/frm_hidewright.h"

#include "ui/number_box.h"
#include "ui/options_file.h"
#include "canvas/canvas_test_support.h"
#include "editing/frm_font_list.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "model/undo_history.h"
#include "support/text_run_reference.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

class TextEditingWindow : public TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        ed = w->findChild<QLineEdit*>(QStringLiteral("edText"));
        ASSERT_NE(ed, nullptr);
        // A font the bootstrap installs, so outlines never depend on the machine.
        w->cmbFontNames->clear();
        w->cmbFontNames->addItems({QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Serif")});
        w->cmbFontNames->setCurrentIndex(0);
        w->pushUndoSnapshot();
    }
    void TearDown() override
    {
        TfrmFontList::execHook = nullptr;
        TWindowTest::TearDown();
    }

    TNumberBox* box(const char* name) { return w->numberBox(QString::fromLatin1(name)); }
    std::vector<THW_Path*> texts()
    {
        std::vector<THW_Path*> r;
        for (THW_Path* s : doc().shapes())
            if (s->kind() == THW_ShapeKind::Text)
                r.push_back(s);
        return r;
    }
    // A text-tool click on empty drawing area at (x, y) mm.
    void startAt(int x, int y)
    {
        if (!w->sbText->isChecked())
            w->sbText->click();
        mouse().click(QPoint(x * 10, y * 10));
    }
    // Typed as the keyboard delivers characters (any character, not only Latin-1).
    void type(const QString& s)
    {
        ed->setFocus();
        for (const QChar ch : s) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(ed, &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(ed, &release);
        }
    }
    void typeAndReturn(const QString& s)
    {
        type(s);
        QTest::keyClick(ed, Qt::Key_Return);
    }
    // A text of the document made by typing it, still edited.
    THW_Path* typedText(const QString& s)
    {
        startAt(20, 30);
        typeAndReturn(s);
        EXPECT_EQ(texts().size(), 1u);
        return texts().empty() ? nullptr : texts().front();
    }

    QLineEdit* ed = nullptr;
};

TEST_F(TextEditingWindow, TypingAndReturnMakeOneTextThatCtrlZTakesBack)
{
    const int undo = undoCount();
    startAt(20, 30);
    EXPECT_TRUE(ed->hasFocus());
    EXPECT_EQ(doc().Count(), 0);

    typeAndReturn(QStringLiteral("ABC"));

    ASSERT_EQ(texts().size(), 1u);
    THW_Path* t = texts().front();
    EXPECT_EQ(t->Text(), QStringLiteral("ABC"));
    EXPECT_FLOAT_EQ(t->FontSize(), 10.0f);
    EXPECT_EQ(t->FontFamily(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(t->StartPt(), TPointF(20.0f, 30.0f));
    EXPECT_TRUE(t->Selected());
    EXPECT_EQ(w->canvas().FEditingText, t);
    EXPECT_FALSE(ed->hasFocus());
    EXPECT_EQ(undoCount(), undo + 1);

    QTest::keyClick(w->pbox, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(doc().Count(), 0);
    EXPECT_EQ(undoCount(), undo);
    EXPECT_EQ(w->canvas().FEditingText, nullptr);
    EXPECT_FALSE(ed->isEnabled());
}

// A Hebrew or Arabic text typed with the text tool reads as the user typed
// it: right to left, its letters joined, as the platform sets the run.
class TypedScriptWindow : public TextEditingWindow, public ::testing::WithParamInterface<const char16_t*> {};

TEST_P(TypedScriptWindow, TypedRightToLeftAndJoinedTextsReadAsTyped)
{
    const QString text = QString::fromUtf16(GetParam());
    THW_Path* shape = typedText(text);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Text(), text);
    const TTextRunDifference d = textRunDifference(*shape, text, QStringLiteral("DejaVu Sans"), double(shape->FontSize()));
    EXPECT_NEAR(d.widthRatio, 1.0, 0.01);
    EXPECT_NEAR(d.heightRatio, 1.0, 0.01);
    EXPECT_LT(d.inkDifference, 0.01);
}

INSTANTIATE_TEST_SUITE_P(HebrewAndArabic, TypedScriptWindow, ::testing::Values(u"שלום עולם", u"يولد جميع الناس"));

TEST_F(TextEditingWindow, BlanksForANewTextChangeNothing)
{
    w->hwState().PathList().setIsChanged(false);
    const int undo = undoCount();
    startAt(20, 30);
    typeAndReturn(QStringLiteral("   "));
    EXPECT_EQ(doc().Count(), 0);
    EXPECT_EQ(undoCount(), undo);
    EXPECT_FALSE(w->hwState().PathList().IsChanged());
}

TEST_F(TextEditingWindow, BlanksForATextOfTheDocumentDeleteItAsOneUndoStep)
{
    THW_Path* t = typedText(QStringLiteral("ABC"));
    ASSERT_NE(t, nullptr);
    const int undo = undoCount();
    ed->setFocus();
    ed->selectAll();
    typeAndReturn(QStringLiteral("  "));
    EXPECT_EQ(doc().Count(), 0);
    EXPECT_EQ(undoCount(), undo + 1);
    EXPECT_EQ(w->canvas().FEditingText, nullptr);
    EXPECT_FALSE(ed->isEnabled());

    w->action(QStringLiteral("actUndo"))->trigger();
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts().front()->Text(), QStringLiteral("ABC"));
}

TEST_F(TextEditingWindow, LeavingTheBoxCommitsOnlyAfterAnEdit)
{
    THW_Path* t = typedText(QStringLiteral("AB"));
    ASSERT_NE(t, nullptr);
    const int undo = undoCount();
    // In and out again untouched: nothing is recorded.
    ed->setFocus();
    box("nbFontSize")->setFocus();
    EXPECT_EQ(undoCount(), undo);

    // An edit, then the focus goes elsewhere: the text is committed.
    type(QStringLiteral("C"));
    box("nbFontSize")->setFocus();
    EXPECT_EQ(t->Text(), QStringLiteral("ABC"));
    EXPECT_EQ(undoCount(), undo + 1);
}

TEST_F(TextEditingWindow, AFontSizeChangeRebuildsAtOnceAndUndoGoesToBeforeTheLastCommit)
{
    THW_Path* t = typedText(QStringLiteral("AB"));
    ASSERT_NE(t, nullptr);
    ed->setFocus();
    typeAndReturn(QStringLiteral("C"));  // the last commit: "ABC" at size 10
    ASSERT_EQ(t->Text(), QStringLiteral("ABC"));
    const int undo = undoCount();
    const float height = t->getMinMaxRect().Height();

    box("nbFontSize")->setValue(20);

    EXPECT_FLOAT_EQ(t->FontSize(), 20.0f);
    EXPECT_NEAR(t->getMinMaxRect().Height(), 2.0f * height, 0.05f * height);
    EXPECT_EQ(undoCount(), undo);

    w->action(QStringLiteral("actUndo"))->trigger();
    ASSERT_EQ(texts().size(), 1u);
    EXPECT_EQ(texts().front()->Text(), QStringLiteral("AB"));
    EXPECT_FLOAT_EQ(texts().front()->FontSize(), 10.0f);
    EXPECT_EQ(w->canvas().FEditingText, nullptr);
}

TEST_F(TextEditingWindow, ReturnAfterAPropertyChangeRecordsIt)
{
    THW_Path* t = typedText(QStringLiteral("AB"));
    ASSERT_NE(t, nullptr);
    const int undo = undoCount();
    w->cmbFontNames->setCurrentIndex(1);
    EXPECT_EQ(t->FontFamily(), QStringLiteral("Liberation Serif"));
    ed->setFocus();
    QTest::keyClick(ed, Qt::Key_Return);
    EXPECT_EQ(undoCount(), undo + 1);
}

TEST_F(TextEditingWindow, AnUncommittedNewTextIsDroppedOnAToolChange)
{
    const int undo = undoCount();
    startAt(20, 30);
    type(QStringLiteral("XYZ"));
    w->sbLine->click();
    EXPECT_EQ(doc().Count(), 0);
    EXPECT_EQ(undoCount(), undo);
    EXPECT_EQ(w->canvas().FEditingText, nullptr);
    EXPECT_FALSE(w->canvas().FStartedText);
    EXPECT_TRUE(ed->text().isEmpty());
    EXPECT_FALSE(ed->isEnabled());
}

TEST_F(TextEditingWindow, ANewTextResizedBeforeItsFirstCommitIsFreedOnLeaving)
{
    startAt(20, 30);
    typeAndReturn(QStringLiteral("\u200B"));  // nothing to draw: stays outside the document
    box("nbFontSize")->setValue(30);
    w->sbSelect->click();
    EXPECT_EQ(doc().Count(), 0);
    EXPECT_EQ(w->canvas().FEditingText, nullptr);
    EXPECT_FALSE(w->canvas().FStartedText);
}

TEST_F(TextEditingWindow, CancelGivesAnExistingTextItsTextBack)
{
    THW_Path* t = typedText(QStringLiteral("ABC"));
    ASSERT_NE(t, nullptr);
    const int undo = undoCount();
    type(QStringLiteral("DEF"));
    auto* cancel = w->findChild<QAbstractButton*>(QStringLiteral("btnCancelTextEditing"));
    ASSERT_TRUE(cancel->isEnabled());
    cancel->click();
    EXPECT_EQ(ed->text(), QStringLiteral("ABC"));
    EXPECT_EQ(t->Text(), QStringLiteral("ABC"));
    EXPECT_EQ(undoCount(), undo);
    // Leaving the box afterwards commits nothing.
    box("nbFontSize")->setFocus();
    EXPECT_EQ(undoCount(), undo);
}

TEST_F(TextEditingWindow, ClickingATextWithTheTextToolLoadsItForEditing)
{
    THW_Path* t = typedText(QStringLiteral("\u25A0"));  // a filled square: its middle is inside
    ASSERT_NE(t, nullptr);
    box("nbTextTracking")->setValue(1.5);
    ed->setFocus();
    QTest::keyClick(ed, Qt::Key_Return);
    w->deselectAll();
    ASSERT_EQ(w->canvas().FEditingText, nullptr);
    box("nbFontSize")->setValue(33);
    box("nbTextTracking")->setValue(1);
    const TRectF r = t->getMinMaxRect();

    mouse().click(QPoint(int((r.Left + r.Right) * 5), int((r.Top + r.Bottom) * 5)));

    EXPECT_EQ(w->canvas().FEditingText, t);
    EXPECT_EQ(ed->text(), QStringLiteral("\u25A0"));
    EXPECT_TRUE(ed->isEnabled());
    EXPECT_DOUBLE_EQ(box("nbFontSize")->value(), 10.0);
    EXPECT_DOUBLE_EQ(box("nbTextTracking")->value(), 1.5);
    EXPECT_EQ(w->tabConTop->currentWidget()->objectName(), QStringLiteral("tabTop_Text"));
    EXPECT_FLOAT_EQ(t->FontSize(), 10.0f);  // loading changes nothing
}

// A dimension's label that reads upwards is stored at 270 degrees, beyond the
// rotation box's -180 to 180. Opened in the editor the box shows it as -90,
// and an edit keeps the label turned as it was, not upside down.
TEST_F(TextEditingWindow, EditingADimensionLabelKeepsItsDirection)
{
    const struct {
        const char* name;
        QPoint first, second, third;  // pixels, 10 per millimetre
        bool reverse;
    } cases[] = {
        {"measured upwards", QPoint(100, 400), QPoint(100, 100), QPoint(250, 250), false},
        {"measured downwards with Reverse Text", QPoint(300, 100), QPoint(300, 400), QPoint(450, 250), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w->deselectAll();
        w->sbDimensionLine->click();
        w->setChecked(QStringLiteral("chkDms_TextReverse"), c.reverse);
        const size_t before = texts().size();
        mouse().click(c.first);
        mouse().click(c.second);
        mouse().hover(c.third);
        mouse().click(c.third);
        ASSERT_EQ(texts().size(), before + 1);
        THW_Path* label = texts().back();
        ASSERT_TRUE(label->IsDimensionLine());
        ASSERT_FLOAT_EQ(label->Rotation(), 270.0f);
        const QString drawnAs = label->Data().GetPathString();

        // Opened with the text tool: the box shows the same turn in its range.
        w->sbText->click();
        const TRectF r = label->getMinMaxRect();
        mouse().click(QPoint(int((r.Left + r.Right) * 5), int((r.Top + r.Bottom) * 5)));
        ASSERT_EQ(w->canvas().FEditingText, label);
        EXPECT_DOUBLE_EQ(box("nbTextRotation")->value(), -90.0);
        EXPECT_EQ(label->Data().GetPathString(), drawnAs);  // opening changes nothing

        // An edit sets the new text the same way round.
        ed->setFocus();
        ed->selectAll();
        typeAndReturn(QStringLiteral("12.5 mm"));
        EXPECT_EQ(label->Text(), QStringLiteral("12.5 mm"));
        EXPECT_FLOAT_EQ(label->Rotation(), 270.0f);
        // The same outline as the new text laid out anywhere, moved.
        std::unique_ptr<THW_Path> expected = label->createCopy();
        expected->drawTextPath(QStringLiteral("12.5 mm"), TPointF(0.0f, 0.0f), label->FontSize(), 270.0f,
                               label->FontFamily(), label->TextRadius(), label->TextStretch());
        const TRectF made = label->getMinMaxRect(), laid = expected->getMinMaxRect();
        EXPECT_NEAR(made.Width(), laid.Width(), 1e-3);
        EXPECT_NEAR(made.Height(), laid.Height(), 1e-3);
        EXPECT_EQ(label->Data().Count(), expected->Data().Count());
        // It still reads along its line: taller than wide.
        const TRectF after = label->getMinMaxRect();
        EXPECT_GT(after.Bottom - after.Top, after.Right - after.Left);
    }
}

// A dimension's label edited with the text tool stays centred in the gap of
// its line and keeps the dimension's font and size, whatever the text tab
// shows; a shorter text stays centred too, not left at the old corner.
TEST_F(TextEditingWindow, EditingADimensionLabelKeepsItsPlaceCentringAndFont)
{
    const struct {
        const char* name;
        QPoint first, second, third;  // pixels, 10 per millimetre
        TPointF middle;               // the middle of the dimension line, mm
        const char* edited;
    } cases[] = {
        {"vertical", QPoint(300, 600), QPoint(300, 200), QPoint(400, 400), TPointF(40.0f, 40.0f), "40.0 mm"},
        {"horizontal", QPoint(200, 300), QPoint(600, 300), QPoint(400, 500), TPointF(40.0f, 50.0f), "40 mm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w->deselectAll();
        w->sbDimensionLine->click();
        const size_t before = texts().size();
        mouse().click(c.first);
        mouse().click(c.second);
        mouse().hover(c.third);
        mouse().click(c.third);
        ASSERT_EQ(texts().size(), before + 1);
        THW_Path* label = texts().back();
        ASSERT_TRUE(label->IsDimensionLine());
        ASSERT_EQ(label->Text(), QStringLiteral("40.00 mm"));
        const QString family = label->FontFamily();
        const float size = label->FontSize();
        ASSERT_NE(family, w->cmbFontNames->currentText());
        const TPointF centre = label->getMinMaxRect().CenterPoint();
        ASSERT_NEAR(centre.x, c.middle.x, 0.05);
        ASSERT_NEAR(centre.y, c.middle.y, 0.05);

        // Clicked on a point of its outline.
        w->sbText->click();
        const TPointF on = label->Data().Points().front().Point;
        mouse().click(QPoint(int(std::lround(on.x * 10)), int(std::lround(on.y * 10))));
        ASSERT_EQ(w->canvas().FEditingText, label);
        ed->setFocus();
        ed->selectAll();
        typeAndReturn(QString::fromLatin1(c.edited));

        ASSERT_EQ(label->Text(), QString::fromLatin1(c.edited));
        EXPECT_EQ(label->FontFamily(), family);
        EXPECT_FLOAT_EQ(label->FontSize(), size);
        const TPointF after = label->getMinMaxRect().CenterPoint();
        EXPECT_NEAR(after.x, centre.x, 1e-3);
        EXPECT_NEAR(after.y, centre.y, 1e-3);
        // The outline is the one a new dimension label of this text would get.
        std::unique_ptr<THW_Path> fresh = label->createCopy();
        fresh->drawTextPath(QString::fromLatin1(c.edited), TPointF(0.0f, 0.0f), size, label->Rotation(), family,
                            0.0f, 1.0f);
        EXPECT_NEAR(label->getMinMaxRect().Width(), fresh->getMinMaxRect().Width(), 1e-3);
        EXPECT_NEAR(label->getMinMaxRect().Height(), fresh->getMinMaxRect().Height(), 1e-3);
        // Undo gives the old label back in place.
        QTest::keyClick(w->pbox, Qt::Key_Z, Qt::ControlModifier);
        ASSERT_FALSE(texts().empty());
        EXPECT_EQ(texts().back()->Text(), QStringLiteral("40.00 mm"));
        w->sbDimensionLine->click();
    }
}

// What the family box shows: its chosen item, or with none chosen the text
// it puts in that place.
static QString familyShownIn(const QComboBox* box)
{
    return box->currentIndex() >= 0 ? box->currentText() : box->placeholderText();
}

// A dimension's label keeps its own font, also one the family box does not
// list: opened in the editor the box shows that font, not the family chosen
// before; the user's font list is not extended by it, and the family chosen
// before comes back when the editing ends.
TEST_F(TextEditingWindow, TheFontBoxShowsADimensionLabelsOwnFont)
{
    w->cmbFontNames->setCurrentIndex(1);  // "Liberation Serif"
    const QStringList listed = {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Serif")};
    w->sbDimensionLine->click();
    mouse().click(QPoint(200, 300));
    mouse().click(QPoint(600, 300));
    mouse().hover(QPoint(400, 500));
    mouse().click(QPoint(400, 500));
    ASSERT_EQ(texts().size(), 1u);
    THW_Path* label = texts().back();
    ASSERT_TRUE(label->IsDimensionLine());
    const QString family = label->FontFamily();
    ASSERT_FALSE(family.isEmpty());
    ASSERT_LT(w->cmbFontNames->findText(family), 0) << "the label's font is listed";

    w->sbText->click();
    const TPointF on = label->Data().Points().front().Point;
    mouse().click(QPoint(int(std::lround(on.x * 10)), int(std::lround(on.y * 10))));
    ASSERT_EQ(w->canvas().FEditingText, label);
    EXPECT_EQ(familyShownIn(w->cmbFontNames), family);
    EXPECT_EQ(w->cmbFontNames->count(), listed.size());

    // An edit keeps the label's font, and the box still shows it.
    ed->setFocus();
    ed->selectAll();
    typeAndReturn(QStringLiteral("40 mm"));
    EXPECT_EQ(label->Text(), QStringLiteral("40 mm"));
    EXPECT_EQ(label->FontFamily(), family);
    EXPECT_EQ(familyShownIn(w->cmbFontNames), family);

    // The editing ends: the family chosen before is chosen again, the list
    // as it was.
    w->action(QStringLiteral("actDeselectAll"))->trigger();
    EXPECT_EQ(w->canvas().FEditingText, nullptr);
    ASSERT_GE(w->cmbFontNames->currentIndex(), 0);
    const QString chosen = w->cmbFontNames->currentText();
    EXPECT_EQ(chosen, QStringLiteral("Liberation Serif"));
    QStringList now;
    for (int i = 0; i < w->cmbFontNames->count(); ++i)
        now << w->cmbFontNames->itemText(i);
    EXPECT_EQ(now, listed);

    // A new text takes the listed family the box shows.
    startAt(20, 60);
    type(QStringLiteral("AB"));
    QTest::keyClick(ed, Qt::Key_Return);
    ASSERT_EQ(texts().size(), 2u);
    EXPECT_EQ(texts().back()->FontFamily(), chosen);
}

TEST_F(TextEditingWindow, ATextDeletedWhileEditedIsGoneForGood)
{
    THW_Path* t = typedText(QStringLiteral("ABC"));
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->Selected());
    w->action(QStringLiteral("actDeleteSelectedShapes"))->trigger();
    EXPECT_EQ(doc().Count(), 0);
    EXPECT_EQ(w->canvas().FEditingText, nullptr);
    EXPECT_FALSE(ed->isEnabled());
    const int undo = undoCount();
    // A commit afterwards brings nothing back.
    ed->setEnabled(true);
    typeAndReturn(QStringLiteral("Z"));
    EXPECT_EQ(doc().Count(), 0);
    EXPECT_EQ(undoCount(), undo);
}

TEST_F(TextEditingWindow, UndoWhileANewTextIsStartedEndsItsEditing)
{
    w->sbLine->click();
    mouse().click(QPoint(100, 100));
    mouse().click(QPoint(300, 100));
    ASSERT_EQ(doc().Count(), 1);
    startAt(20, 30);
    type(QStringLiteral("AB"));
    w->action(QStringLiteral("actUndo"))->trigger();
    EXPECT_EQ(doc().Count(), 0);
    EXPECT_EQ(w->canvas().FEditingText, nullptr);
    EXPECT_FALSE(w->canvas().FStartedText);
    EXPECT_FALSE(ed->isEnabled());
}

TEST_F(TextEditingWindow, TheClipboardActionsRestWhileTheBoxHasTheFocus)
{
    THW_Path* t = typedText(QStringLiteral("ABC"));
    ASSERT_NE(t, nullptr);
    w->refreshSelectionInfo();
    QAction* copy = w->action(QStringLiteral("actCopyToClipboard"));
    QAction* paste = w->action(QStringLiteral("actPasteFromClipboard"));
    const bool copyBefore = copy->isEnabled();
    ed->setFocus();
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_FALSE(paste->isEnabled());
    box("nbFontSize")->setFocus();
    EXPECT_EQ(copy->isEnabled(), copyBefore);
}

// ---- the font list -----------------------------------------------------------------------------

TEST_F(TextEditingWindow, TheFontListDialogIsMadeWithTheOtherDialogsAfterTheBoxJoint)
{
    w->createDialogs();
    const QObjectList kids = w->children();
    const auto at = [&kids](const char* name) {
        for (int i = 0; i < kids.size(); ++i)
            if (kids[i]->objectName() == QLatin1String(name))
                return i;
        return -1;
    };
    ASSERT_GE(at("frmFontList"), 0);
    ASSERT_GE(at("frmBoxJoint"), 0);
    EXPECT_GT(at("frmFontList"), at("frmBoxJoint"));
    w->createDialogs();  // made once
    EXPECT_EQ(w->findChildren<TfrmFontList*>().size(), 1);
}

TEST_F(TextEditingWindow, FontListOkTakesTheTrimmedLinesAndChoosesTheFirst)
{
    QAction* act = w->action(QStringLiteral("actEditFontList"));
    ASSERT_NE(act, nullptr);
    EXPECT_FALSE(act->associatedObjects().isEmpty());  // on a menu
    EXPECT_TRUE(act->isEnabled());
    EXPECT_TRUE(act->shortcut().isEmpty());
    const int undo = undoCount();
    QStringList shownLines;
    QString shownPreview;
    TfrmFontList::execHook = [&](TfrmFontList& dlg) {
        shownLines = dlg.fontNames();
        shownPreview = dlg.memoPreviewText->toPlainText();
        dlg.memoFontList->setPlainText(QStringLiteral("Liberation Sans\nDejaVu Sans\n\n Liberation Serif \n"));
        EXPECT_EQ(dlg.cmbFontList->count(), 3);
        EXPECT_EQ(dlg.cmbFontList->currentText(), QStringLiteral("Liberation Sans"));
        return int(QDialog::Accepted);
    };
    w->cmbFontNames->setCurrentIndex(1);
    act->trigger();

    EXPECT_EQ(shownLines, (QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Serif")}));
    EXPECT_TRUE(shownPreview.startsWith(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ\n")));
    ASSERT_EQ(w->cmbFontNames->count(), 3);
    EXPECT_EQ(w->cmbFontNames->itemText(2), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(w->cmbFontNames->currentIndex(), 0);
    EXPECT_EQ(undoCount(), undo);  // the drawing is not touched

    // The list goes to the options file at exit.
    w.reset();
    QFile f(optionsFilePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
    const qsizetype font = lines.indexOf(QStringLiteral("[Font]"));
    ASSERT_GE(font, 0);
    EXPECT_EQ(lines.mid(font + 1, 5),
              (QStringList{QStringLiteral("RequireReset=0"), QStringLiteral("count=3"),
                           QStringLiteral("family0=Liberation Sans"), QStringLiteral("family1=DejaVu Sans"),
                           QStringLiteral("family2=Liberation Serif")}));
}

TEST_F(TextEditingWindow, FontListEmptyMemoEmptiesTheListAndCancelChangesNothing)
{
    QAction* act = w->action(QStringLiteral("actEditFontList"));
    TfrmFontList::execHook = [](TfrmFontList& dlg) {
        dlg.memoFontList->setPlainText(QStringLiteral("Liberation Sans"));
        return int(QDialog::Rejected);
    };
    act->trigger();
    EXPECT_EQ(w->cmbFontNames->count(), 2);

    TfrmFontList::execHook = [](TfrmFontList& dlg) {
        dlg.memoFontList->clear();
        EXPECT_EQ(dlg.cmbFontList->count(), 0);
        return int(QDialog::Accepted);
    };
    act->trigger();
    EXPECT_EQ(w->cmbFontNames->count(), 0);
}

TEST_F(TextEditingWindow, ResetListsTheInstalledFamiliesAndThePreviewFollowsTheChoice)
{
    TfrmFontList::execHook = [](TfrmFontList& dlg) {
        dlg.memoFontList->clear();
        // Nothing chosen: the sample is grey.
        EXPECT_EQ(dlg.memoPreviewText->palette().color(QPalette::Text).rgba(), 0xFF808080u);
        dlg.Button1->click();
        const QStringList names = dlg.fontNames();
        EXPECT_EQ(names, TfrmFontList::GetSystemFonts());
        for (const char* f : {"DejaVu Sans", "Liberation Sans", "Liberation Serif"})
            EXPECT_TRUE(names.contains(QString::fromLatin1(f))) << f;
        const int serif = dlg.cmbFontList->findText(QStringLiteral("Liberation Serif"));
        dlg.cmbFontList->setCurrentIndex(serif);
        EXPECT_EQ(dlg.memoPreviewText->font().family(), QStringLiteral("Liberation Serif"));
        EXPECT_EQ(dlg.memoPreviewText->palette().color(QPalette::Text).rgba(), 0xFF000000u);
        return int(QDialog::Rejected);
    };
    w->action(QStringLiteral("actEditFontList"))->trigger();
}

}  // namespace
