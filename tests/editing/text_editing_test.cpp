// The text editor's work on the document without a window: commits, property
// changes, leaving, and the font names offered.
#include "canvas/canvas_state.h"
#include "editing/font_names.h"
#include "editing/text_editing.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"
#include "support/test_editor.h"

#include <QProcess>
#include <QSet>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Checks committing, restyling and leaving an edited text against a test editor that has no
// window, where named values stand in for the property boxes and counters record undo pushes and
// repaints. A text is either started, owned by the canvas state and outside the document, or
// existing, owned by the document; much of what is tested depends on which of the two it is. The
// later tests cover the font name functions: cleaning, the installed families, typed lines and the
// preview sample. They use no fixture, and the comparison with fontconfig runs an external
// command.
const QString kFamily = QStringLiteral("DejaVu Sans");

class TextEditing : public ::testing::Test {
protected:
    // The values equal those existing() draws with, so a fresh text and the boxes agree until a
    // test changes one. One test calls this again in a loop to reset the boxes, which is why the
    // layer is added only if it is missing.
    void SetUp() override
    {
        if (!doc().isLayer(0))
            doc().addLayer(0, QStringLiteral("Layer 1"), true);
        ed.Values.insert(QStringLiteral("nbFontSize"), 10.0);
        ed.Values.insert(QStringLiteral("nbTextRotation"), 0.0);
        ed.Values.insert(QStringLiteral("nbTextTracking"), 1.0);
        ed.Values.insert(QStringLiteral("nbTextRadius1"), 0.0);
        ed.Texts.insert(QStringLiteral("cmbFontNames"), kFamily);
    }

    TShapeList& doc() { return ed.state().PathList(); }

    // A text started by the text tool: outside the document, owned by the drawing area.
    THW_Path* start(TPointF at = TPointF(20.0f, 30.0f))
    {
        TCanvasState& c = ed.canvas();
        // FStartedText owns the shape and FEditingText only points at it. Calling start() again
        // frees a started text that was never added.
        c.FStartedText.reset(ed.state().createPath(0).release());
        c.FStartedText->setStartPt(at);
        c.FEditingText = c.FStartedText.get();
        return c.FEditingText;
    }
    // A TEXT of the document, being edited.
    THW_Path* existing(const QString& tx)
    {
        auto p = ed.state().createPath(0);
        p->setStartPt(TPointF(5.0f, 5.0f));
        p->drawTextPath(tx, p->StartPt(), 10.0f, 0.0f, kFamily, 0.0f, 1.0f);
        THW_Path* raw = p.get();
        doc().add(std::move(p), 0);
        ed.pushUndoSnapshot();
        // The snapshot above is setup, so the counter goes back to zero and tests count only the
        // pushes of the call they check.
        ed.UndoPushes = 0;
        ed.canvas().FEditingText = raw;
        return raw;
    }

    // GoogleTest builds a new fixture for each test, so the document, boxes and counters start
    // fresh.
    TTestEditor ed;
};

TEST_F(TextEditing, AFirstCommitAddsTheNewTextAsOneUndoStep)
{
    THW_Path* t = start();
    ed.Values.insert(QStringLiteral("nbFontSize"), 12.5);

    EXPECT_EQ(commitEditedText(ed, QStringLiteral("  ABC ")), TTextCommit::Added);

    ASSERT_EQ(doc().Count(), 1);
    // The same object moves into the document, not a copy, so pointers taken while the text was
    // being typed stay valid.
    EXPECT_EQ(doc()[0], t);
    EXPECT_FALSE(ed.canvas().FStartedText);  // the document owns it now
    EXPECT_EQ(ed.canvas().FEditingText, t);
    EXPECT_EQ(t->kind(), THW_ShapeKind::Text);
    EXPECT_EQ(t->Text(), QStringLiteral("ABC"));
    EXPECT_FLOAT_EQ(t->FontSize(), 12.5f);
    EXPECT_EQ(t->FontFamily(), kFamily);
    EXPECT_EQ(t->StartPt(), TPointF(20.0f, 30.0f));
    EXPECT_TRUE(t->Selected());
    EXPECT_EQ(t->LayerID(), ed.state().FActiveLayer);
    EXPECT_TRUE(hasOutline(*t));
    EXPECT_EQ(ed.UndoPushes, 1);
}

// Blanks are trimmed away, but the zero width space survives trimming and is a text without an
// outline, so both ways of having nothing to draw are covered.
TEST_F(TextEditing, NothingToDrawLeavesANewTextOutsideTheDocument)
{
    // Blanks, and a character the font draws nothing of.
    for (const QString& typed : {QStringLiteral(""), QStringLiteral("   "), QStringLiteral("\u200B")}) {
        SCOPED_TRACE(typed.toStdString());
        THW_Path* t = start();
        EXPECT_EQ(commitEditedText(ed, typed), TTextCommit::Nothing);
        EXPECT_EQ(doc().Count(), 0);
        EXPECT_EQ(ed.UndoPushes, 0);
        // The text stays open for editing, so the user can go on typing at the same place.
        EXPECT_EQ(ed.canvas().FEditingText, t);
        EXPECT_EQ(ed.canvas().FStartedText.get(), t);
    }
}

TEST_F(TextEditing, NothingToDrawDeletesATextOfTheDocumentAsOneUndoStep)
{
    for (const QString& typed : {QStringLiteral(" \t "), QStringLiteral("\u200B")}) {
        SCOPED_TRACE(typed.toStdString());
        THW_Path* t = existing(QStringLiteral("ABC"));
        // A second pointer to the same shape; the deletion must clear it too, or it would point at
        // a freed text.
        ed.canvas().FFirstSelection = t;
        EXPECT_EQ(commitEditedText(ed, typed), TTextCommit::Deleted);
        EXPECT_EQ(doc().Count(), 0);
        EXPECT_EQ(ed.canvas().FEditingText, nullptr);
        EXPECT_EQ(ed.canvas().FFirstSelection, nullptr);
        EXPECT_EQ(ed.UndoPushes, 1);
    }
}

TEST_F(TextEditing, ACommitToATextOfTheDocumentRebuildsItWithTheBoxes)
{
    THW_Path* t = existing(QStringLiteral("AB"));
    // Read before the commit, since the same shape is rebuilt in place and its old width is lost.
    const float before = t->Width();
    ed.Values.insert(QStringLiteral("nbTextTracking"), 2.0);

    EXPECT_EQ(commitEditedText(ed, QStringLiteral("ABAB")), TTextCommit::Updated);

    ASSERT_EQ(doc().Count(), 1);
    EXPECT_EQ(t->Text(), QStringLiteral("ABAB"));
    EXPECT_FLOAT_EQ(t->TextStretch(), 2.0f);
    EXPECT_NEAR(t->Width(), 4.0f * before, 0.01f);  // twice the letters, twice the advance
    EXPECT_EQ(ed.UndoPushes, 1);
}

TEST_F(TextEditing, TheRadiusIsTakenInMillimetresWhateverTheUnitShown)
{
    ed.options().setUnitMode(umIN);
    // The box value counts in the unit shown, so 1.0 becomes 25.4 mm in the text.
    ed.Values.insert(QStringLiteral("nbTextRadius1"), 1.0);  // one inch
    THW_Path* t = start();
    ASSERT_EQ(commitEditedText(ed, QStringLiteral("ABC")), TTextCommit::Added);
    EXPECT_NEAR(t->TextRadius(), 25.4f, 1e-4f);
}

TEST_F(TextEditing, WithoutAnEditedTextACommitDoesNothing)
{
    EXPECT_EQ(commitEditedText(ed, QStringLiteral("ABC")), TTextCommit::Nothing);
    EXPECT_EQ(doc().Count(), 0);
    EXPECT_EQ(ed.UndoPushes, 0);
}

// A property change alone leaves the undo count at zero, unlike a commit, which pushes one step.
TEST_F(TextEditing, APropertyChangeRebuildsAtOnceWithoutAnUndoStep)
{
    THW_Path* t = existing(QStringLiteral("ABC"));
    const float height = t->getMinMaxRect().Height();
    const int repaints = ed.Repaints;

    // Boxes as the text stands: nothing happens.
    EXPECT_FALSE(applyTextBoxValues(ed));
    EXPECT_EQ(ed.Repaints, repaints);

    ed.Values.insert(QStringLiteral("nbFontSize"), 20.0);
    EXPECT_TRUE(applyTextBoxValues(ed));
    EXPECT_FLOAT_EQ(t->FontSize(), 20.0f);
    EXPECT_EQ(t->Text(), QStringLiteral("ABC"));
    // Size 10 to 20 doubles the height; the slack is 5% of the old height.
    EXPECT_NEAR(t->getMinMaxRect().Height(), 2.0f * height, 0.05f * height);
    EXPECT_EQ(ed.UndoPushes, 0);
    EXPECT_GT(ed.Repaints, repaints);
}

TEST_F(TextEditing, EachPropertyBoxCountsInTheComparison)
{
    // The flag says whether the box holds a text or a number; for the font name the number is not
    // used.
    struct Case {
        const char* box;
        double value;
        bool text;
    } cases[] = {{"nbFontSize", 11.0, false},    {"nbTextRotation", 15.0, false}, {"nbTextTracking", 1.5, false},
                 {"nbTextRadius1", 30.0, false}, {"cmbFontNames", 0.0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        // Each pass adds another text and makes it the edited one, so the change is tried on a
        // text still at the default values.
        existing(QStringLiteral("AB"));
        SetUp();  // the boxes as the text stands
        ASSERT_FALSE(applyTextBoxValues(ed));
        if (c.text)
            ed.Texts.insert(QString::fromLatin1(c.box), QStringLiteral("Liberation Serif"));
        else
            ed.Values.insert(QString::fromLatin1(c.box), c.value);
        EXPECT_TRUE(applyTextBoxValues(ed));
        // A second call finding no difference shows that the changed value really reached the text
        // and is read back the same way.
        EXPECT_FALSE(applyTextBoxValues(ed));  // now the text shows them
        SetUp();
    }
}

// Only a commit turns a started shape into a text. Until then its kind is Other, and changed boxes
// must neither rebuild it nor report a change.
TEST_F(TextEditing, AStartedTextThatWasNeverTypedKeepsItsStartMark)
{
    THW_Path* t = start();
    ed.Values.insert(QStringLiteral("nbFontSize"), 20.0);
    EXPECT_FALSE(applyTextBoxValues(ed));
    EXPECT_EQ(t->kind(), THW_ShapeKind::Other);
}

TEST_F(TextEditing, LeavingFreesEveryTextOutsideTheDocument)
{
    // Never typed; and typed with nothing to draw (a TEXT already, still outside).
    for (const QString& typed : {QString(), QStringLiteral("\u200B")}) {
        SCOPED_TRACE(typed.toStdString());
        start();
        // The second pass commits first, which makes the shape a Text although the document never
        // took it. Kind alone therefore can't tell whether leaving must free it; what counts is
        // who owns it.
        if (!typed.isEmpty()) {
            commitEditedText(ed, typed);
            ASSERT_EQ(ed.canvas().FEditingText->kind(), THW_ShapeKind::Text);
        }
        EXPECT_EQ(leaveEditedText(ed), TTextLeave::Freed);
        EXPECT_EQ(ed.canvas().FEditingText, nullptr);
        EXPECT_FALSE(ed.canvas().FStartedText);
        EXPECT_EQ(doc().Count(), 0);
        EXPECT_EQ(ed.UndoPushes, 0);
    }
}

TEST_F(TextEditing, LeavingATextOfTheDocumentKeepsItAndItsEditing)
{
    THW_Path* t = existing(QStringLiteral("ABC"));
    EXPECT_EQ(leaveEditedText(ed), TTextLeave::Restored);
    EXPECT_EQ(ed.canvas().FEditingText, t);
    EXPECT_EQ(t->Text(), QStringLiteral("ABC"));
    EXPECT_EQ(doc().Count(), 1);
    // Leaving keeps FEditingText set, so a repeated call has to give the same answer.
    EXPECT_EQ(leaveEditedText(ed), TTextLeave::Restored);  // again: nothing changes

    forgetEditedText(ed, true);  // a shape of the document is never freed here
    EXPECT_EQ(ed.canvas().FEditingText, nullptr);
    EXPECT_EQ(doc().Count(), 1);
    // With the pointer forgotten there is no edited text left, so leaving reports None.
    EXPECT_EQ(leaveEditedText(ed), TTextLeave::None);
}

// ---- font names ----------------------------------------------------------------------------------

TEST(FontNames, TheSystemListIsCleanedSortedAndUnique)
{
    // The cases in order: sorting ignores case, so "arial" comes before "Bitstream"; a name with a
    // leading @ adds no entry beside the plain one; a suffix in brackets is cut off, and the three
    // names that become equal merge into one; duplicates and empty names drop out; an empty list
    // stays empty.
    struct Case {
        QStringList in;
        QStringList out;
    } cases[] = {
        {{QStringLiteral("Zapf"), QStringLiteral("arial"), QStringLiteral("Bitstream")},
         {QStringLiteral("arial"), QStringLiteral("Bitstream"), QStringLiteral("Zapf")}},
        {{QStringLiteral("@MS Gothic"), QStringLiteral("MS Gothic")}, {QStringLiteral("MS Gothic")}},
        {{QStringLiteral("C059 [UKWN]"), QStringLiteral("C059 [URW]"), QStringLiteral("C059")}, {QStringLiteral("C059")}},
        {{QStringLiteral("DejaVu Sans"), QStringLiteral("DejaVu Sans"), QString()}, {QStringLiteral("DejaVu Sans")}},
        {{}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.join(QLatin1Char('|')).toStdString());
        EXPECT_EQ(cleanFontFamilies(c.in), c.out);
    }
}

TEST(FontNames, TheInstalledFamiliesIncludeTheBootstrapFonts)
{
    const QStringList names = systemFontFamilies();
    for (const char* f : {"DejaVu Sans", "DejaVu Serif", "Liberation Sans", "Liberation Serif"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(f))) << f;
    // Cleaning a list that is already clean must change nothing.
    EXPECT_EQ(cleanFontFamilies(names), names);  // already clean and sorted
}

// The list is what fontconfig reports: each family once (by its first name),
// nothing fontconfig does not know.
TEST(FontNames, TheInstalledFamiliesAreWhatFontconfigReports)
{
    QProcess fc;
    fc.start(QStringLiteral("fc-list"), {QStringLiteral(":"), QStringLiteral("family")});
    // Skipped, not failed, when the command can't be started, takes longer than 20 seconds or
    // returns an error.
    if (!fc.waitForFinished(20000) || fc.exitCode() != 0) {
        GTEST_SKIP() << "fc-list is not available";
    }
    // A line may hold several names of one family, separated by commas. For "A,B" the first set
    // gets A and the other gets both A and B.
    QSet<QString> first, any;
    for (const QString& line : QString::fromUtf8(fc.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList names = line.trimmed().split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (names.isEmpty())
            continue;
        first.insert(names.front());
        for (const QString& n : names)
            any.insert(n);
    }
    // Checked both ways: no first name may be missing from the list, and no listed name may be
    // unknown to fontconfig. Equality with the first names is not demanded.
    const QStringList listed = systemFontFamilies();
    for (const QString& f : first)
        EXPECT_TRUE(listed.contains(f)) << f.toStdString();
    for (const QString& f : listed)
        EXPECT_TRUE(any.contains(f)) << f.toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("IPAGothic")));
}

// Trimming takes the carriage return of a Windows line end along with the blanks, and a line of
// blanks counts as empty. The space inside a name stays.
TEST(FontNames, TypedLinesAreTrimmedAndEmptyOnesLeftOut)
{
    EXPECT_EQ(fontNamesFromLines(QStringLiteral("DejaVu Sans\n\n Liberation Serif \r\n  \n")),
              (QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Serif")}));
    EXPECT_TRUE(fontNamesFromLines(QString()).isEmpty());
}

TEST(FontNames, ThePreviewSampleHasAJapaneseLineOnlyInJapanese)
{
    const QStringList en = fontPreviewSample(QStringLiteral("en"));
    ASSERT_EQ(en.size(), 4);
    EXPECT_EQ(en[0], QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    EXPECT_EQ(en[2], QStringLiteral("0123456789 3.14 3,14"));
    EXPECT_EQ(en[3], QStringLiteral("-+*/;@!\"#$%&'(){}[]<>?_\\=~|^"));
    const QStringList ja = fontPreviewSample(QStringLiteral("ja"));
    // Japanese adds a fifth line after the four common ones.
    ASSERT_EQ(ja.size(), 5);
    EXPECT_EQ(ja[4], QStringLiteral("これは日本語です。あいうえおかきくけこ。"));
}

}  // namespace
