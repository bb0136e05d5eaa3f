/*
 * Drives length number boxes with simulated keys, clicks and focus moves, and checks how such
 * boxes convert between millimetres and inches. The window tests share a fixture that shows four
 * boxes and registers them with the single overlay manager; a click then lays an editor over the
 * box, and leaving that editor evaluates its text and writes the result back. Error messages are
 * queued, so a test reads them from TPrompts only after settle() has run the event loop. The unit
 * tests need no shown window: they build boxes on a plain widget and call the converters directly.
 */
#include "ui/expression_overlay.h"
#include "ui/length_units.h"
#include "ui/number_box.h"
#include "ui/prompts.h"
#include "ui/unit_switch.h"
#include "test_support.h"

#include <QApplication>
#include <QClipboard>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <functional>
#include <memory>
#include <string>

namespace {

// The first pass runs queued calls, which may hand objects to deleteLater(); the second destroys
// those objects; the third delivers whatever their destruction posted.
void settle()
{
    QCoreApplication::processEvents();
    // processEvents() does not carry out deferred deletions by itself, so this event type has to
    // be asked for. The null receiver means the objects of the whole thread.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A window with the length boxes of a panel, shown and active so that focus
// moves as it does for a user.
class NumberBoxWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A message an earlier test's box queued as its window went is told
        // before this test starts, so it is not counted as this test's.
        settle();
        // Cleared only after the loop has run, so that a message delivered by settle() is wiped as
        // well.
        TPrompts::clearScript();
        window = std::make_unique<QWidget>();
        window->resize(400, 300);
        const char* names[] = {"nbLineLength1", "nbRectWidth1", "nbOffsetDist1", "nbR"};
        int y = 10;
        for (const char* n : names) {
            auto* b = new TNumberBox(window.get());
            b->setObjectName(QString::fromLatin1(n));
            b->setGeometry(10, y, 120, 24);
            y += 40;
            boxes.append(b);
        }
        // Many tests expect a box to fall back to these two values, 50 and 20, when an entry fails
        // or is abandoned.
        lineLength()->setValue(50);
        rectWidth()->setValue(20);
        window->show();
        window->activateWindow();
        // Focus events reach a widget only in an active window, so the focus checks would fail if
        // the test went on before activation.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        attachGlobalEdit(boxes);
    }
    void TearDown() override
    {
        // The overlay manager is a single instance that outlives the window, so its overlay is
        // closed while the box under it still exists.
        TGlobalEdit::instance()->closeCurrent();
        window.reset();
        settle();
        TPrompts::clearScript();
    }

    // The indices of these accessors follow the names array in SetUp; reordering that array
    // changes which box each of them returns.
    TNumberBox* lineLength() { return boxes[0]; }
    TNumberBox* rectWidth() { return boxes[1]; }
    TNumberBox* offset() { return boxes[2]; }
    TNumberBox* bevel() { return boxes[3]; }

    // Clicks a registered box and lets the overlay take the focus.
    TGlobalEditBox* openOverlay(TNumberBox* box)
    {
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(20, 10));
        settle();
        TGlobalEditBox* e = TGlobalEdit::instance()->currentEdit();
        // A fatal ASSERT cannot be used in a function that returns a value, so this only records
        // the failure and the callers repeat the check with ASSERT_NE before they use the pointer.
        EXPECT_NE(e, nullptr);
        if (e) {
            EXPECT_EQ(e->numberBox(), box);
            EXPECT_EQ(e->geometry(), box->geometry());
            EXPECT_TRUE(e->hasFocus());
            // With the whole text selected, the keys a test sends next replace the old value
            // instead of being added to it.
            EXPECT_EQ(e->selectedText(), box->text());
        }
        return e;
    }

    // Owns the boxes as their Qt parent: resetting it destroys them along with any other child
    // widget.
    std::unique_ptr<QWidget> window;
    TNumberBoxList boxes;
};

// 100/3 is 33.333..., and the box rounds the value itself to its two digits, not just the text, so
// value() is 33.33 as well.
TEST_F(NumberBoxWindow, ExpressionAndReturnSetTheValue)
{
    QSignalSpy changed(lineLength(), &TNumberBox::changed);
    TGlobalEditBox* e = openOverlay(lineLength());
    ASSERT_NE(e, nullptr);
    QTest::keyClicks(e, QStringLiteral("100/3"));
    EXPECT_EQ(e->text(), QStringLiteral("100/3"));
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_EQ(lineLength()->text(), QStringLiteral("33.33"));
    EXPECT_DOUBLE_EQ(lineLength()->value(), 33.33);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(TGlobalEdit::instance()->currentEdit(), nullptr);
    // The overlay is already closed here but not yet deleted, so the guarded pointer can still be
    // made from it; it turns null once settle() carries out the deletion.
    QPointer<TGlobalEditBox> gone(e);
    settle();
    EXPECT_TRUE(gone.isNull()); // destroyed on the next loop turn
    EXPECT_TRUE(TPrompts::messages().isEmpty()) << TPrompts::messages().join(QLatin1Char('|')).toStdString();
}

// Every way the user enters a value tells the box's owner it was typed, the
// same value entered again too; a value or text the program sets does not,
// nor an overlay left with Esc.
TEST_F(NumberBoxWindow, EveryValueTheUserEntersIsTypedAndNoneTheProgramSets)
{
    QSignalSpy typed(rectWidth(), &TNumberBox::typed);
    rectWidth()->setValue(95);
    rectWidth()->setText(QStringLiteral("96"));
    // Puts back the 20 the fixture set, so the first way below really changes the value to 95.
    rectWidth()->setValue(20);
    EXPECT_EQ(typed.count(), 0);

    struct Way {
        const char* name;
        std::function<void()> enter;
    };
    // The order matters: the first way takes the box from 20 to 95, and the second enters 95 over
    // 95, which shows that typed does not depend on the value changing. An ASSERT inside a lambda
    // leaves only that lambda, not the test.
    const Way ways[] = {
        {"overlay, typed",
         [&] {
             TGlobalEditBox* e = openOverlay(rectWidth());
             ASSERT_NE(e, nullptr);
             QTest::keyClicks(e, QStringLiteral("95"));
             QTest::keyClick(e, Qt::Key_Return);
         }},
        {"overlay, same value again",
         [&] {
             TGlobalEditBox* e = openOverlay(rectWidth());
             ASSERT_NE(e, nullptr);
             QTest::keyClicks(e, QStringLiteral("95"));
             QTest::keyClick(e, Qt::Key_Return);
         }},
        {"overlay, pasted",
         [&] {
             // The pasted text is an expression, 190/2, which gives 95 again.
             QGuiApplication::clipboard()->setText(QStringLiteral("190/2"));
             TGlobalEditBox* e = openOverlay(rectWidth());
             ASSERT_NE(e, nullptr);
             QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
             QTest::keyClick(e, Qt::Key_Return);
         }},
        {"box, typed",
         [&] {
             // Focus is given without a click, because a click on this registered box would open
             // the overlay and the keys would go there.
             rectWidth()->setFocus(Qt::TabFocusReason);
             rectWidth()->selectAll();
             // No Return follows, so typed has to be sent without waiting for the entry to be
             // committed.
             QTest::keyClicks(rectWidth(), QStringLiteral("95"));
         }},
        {"box, pasted",
         [&] {
             QGuiApplication::clipboard()->setText(QStringLiteral("95"));
             rectWidth()->setFocus(Qt::TabFocusReason);
             rectWidth()->selectAll();
             QTest::keyClick(rectWidth(), Qt::Key_V, Qt::ControlModifier);
         }},
        {"box, arrow step",
         [&] {
             rectWidth()->setFocus(Qt::TabFocusReason);
             QTest::keyClick(rectWidth(), Qt::Key_Up);
         }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        typed.clear();
        way.enter();
        settle();
        // At least one, since typing straight into the box may signal for more than one key; the
        // exact count is left open.
        EXPECT_GE(typed.count(), 1);
    }

    // Esc leaves the overlay and enters nothing.
    typed.clear();
    TGlobalEditBox* e = openOverlay(rectWidth());
    ASSERT_NE(e, nullptr);
    QTest::keyClicks(e, QStringLiteral("12"));
    QTest::keyClick(e, Qt::Key_Escape);
    settle();
    EXPECT_EQ(typed.count(), 0);
}

// Evaluated, 12*3 would give 36; after Esc the box must still hold 50 and must not have sent
// changed. The overlay can still be asked for its visibility because its deletion waits for the
// next loop turn.
TEST_F(NumberBoxWindow, EscapeLeavesTheValue)
{
    QSignalSpy changed(lineLength(), &TNumberBox::changed);
    TGlobalEditBox* e = openOverlay(lineLength());
    ASSERT_NE(e, nullptr);
    QTest::keyClicks(e, QStringLiteral("12*3"));
    QTest::keyClick(e, Qt::Key_Escape);
    EXPECT_DOUBLE_EQ(lineLength()->value(), 50.0);
    EXPECT_EQ(lineLength()->text(), QStringLiteral("50.00"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_FALSE(e->isVisible());
    EXPECT_EQ(TGlobalEdit::instance()->currentEdit(), nullptr);
    settle();
    EXPECT_TRUE(TPrompts::messages().isEmpty());
}

// Losing the focus evaluates within the setFocus() call itself: the 36 is there without settle().
TEST_F(NumberBoxWindow, ClickElsewhereEvaluatesToo)
{
    TGlobalEditBox* e = openOverlay(lineLength());
    ASSERT_NE(e, nullptr);
    QTest::keyClicks(e, QStringLiteral("12*3"));
    bevel()->setFocus(); // bevel is not a number of this test: just a focus target
    EXPECT_DOUBLE_EQ(lineLength()->value(), 36.0);
}

TEST_F(NumberBoxWindow, OverlayRefusesOtherCharacters)
{
    TGlobalEditBox* e = openOverlay(lineLength());
    ASSERT_NE(e, nullptr);
    // The letter, the parentheses, the blank and the caret are dropped one by one, which leaves
    // 123. This filter belongs to the overlay; the box itself takes parentheses and the caret, as
    // later tests show.
    QTest::keyClicks(e, QStringLiteral("1a(2 )^3"));
    EXPECT_EQ(e->text(), QStringLiteral("123"));
    // The decimal key of a comma keypad types the point.
    QTest::keyClicks(e, QStringLiteral(",5"));
    EXPECT_EQ(e->text(), QStringLiteral("123.5"));
    e->selectAll();
    QTest::keyClicks(e, QStringLiteral("7.5+2.5-1*2/4"));
    EXPECT_EQ(e->text(), QStringLiteral("7.5+2.5-1*2/4"));
}

// Leaving with a bad expression has two stages: the value is kept at once, and the message comes a
// loop turn later. The overlay stays open with its text so the user can mend it.
TEST_F(NumberBoxWindow, ErrorIsToldAfterTheFocusChangeAndTheOverlayStays)
{
    TGlobalEditBox* e = openOverlay(lineLength());
    ASSERT_NE(e, nullptr);
    QTest::keyClicks(e, QStringLiteral("1+"));
    QTest::keyClick(e, Qt::Key_Return);
    // Nothing is shown while the focus is moving...
    EXPECT_TRUE(TPrompts::messages().isEmpty());
    EXPECT_DOUBLE_EQ(lineLength()->value(), 50.0);
    settle();
    // ...but right after it.
    ASSERT_EQ(TPrompts::messages().size(), 1);
    EXPECT_TRUE(TPrompts::messages().front().contains(QStringLiteral("1+")));
    EXPECT_EQ(TGlobalEdit::instance()->currentEdit(), e);
    EXPECT_TRUE(e->isVisible());
    EXPECT_EQ(e->text(), QStringLiteral("1+"));
    // Correct it and leave again: evaluated anew.
    e->setFocus();
    // Moves the cursor behind the text and drops any selection, so the 4 is appended and 1+4 gives
    // 5.
    QTest::keyClick(e, Qt::Key_End);
    QTest::keyClicks(e, QStringLiteral("4"));
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(lineLength()->value(), 5.0);
    EXPECT_EQ(TGlobalEdit::instance()->currentEdit(), nullptr);
    settle();
    EXPECT_EQ(TPrompts::messages().size(), 1);
}

// In floating-point arithmetic 5/0 is infinite, while 0/0 and 1/0*0 are not a number. The last one
// shows that a later multiplication by 0 must not hide the division.
TEST_F(NumberBoxWindow, DivisionByZeroKeepsTheValueAndTellsTheUser)
{
    for (const QString& text : {QStringLiteral("5/0"), QStringLiteral("0/0"), QStringLiteral("1/0*0")}) {
        TPrompts::clearScript();
        TGlobalEditBox* e = openOverlay(lineLength());
        ASSERT_NE(e, nullptr);
        QTest::keyClicks(e, text);
        QTest::keyClick(e, Qt::Key_Return);
        settle();
        EXPECT_DOUBLE_EQ(lineLength()->value(), 50.0) << text.toStdString();
        EXPECT_EQ(lineLength()->text(), QStringLiteral("50.00"));
        EXPECT_EQ(TPrompts::messages().size(), 1) << text.toStdString();
        // A failed overlay stays over its box, so it is closed by hand; otherwise the next round
        // would not start from a click on the box itself.
        TGlobalEdit::instance()->closeCurrent();
        settle();
    }
}

TEST_F(NumberBoxWindow, AnOverlayWritesOnlyIntoItsOwnBox)
{
    // A failed overlay stays over the line-length box...
    TGlobalEditBox* first = openOverlay(lineLength());
    ASSERT_NE(first, nullptr);
    QTest::keyClicks(first, QStringLiteral("7*"));
    QTest::keyClick(first, Qt::Key_Return);
    settle();
    ASSERT_EQ(TGlobalEdit::instance()->currentEdit(), first);
    // Opening the second overlay runs the loop, which may delete the first one, so its state is
    // read through a guarded pointer from here on.
    QPointer<TGlobalEditBox> firstAlive(first);
    // ...opening one on the width box closes it without writing anything.
    TGlobalEditBox* second = openOverlay(rectWidth());
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_TRUE(firstAlive.isNull() || !firstAlive->isVisible());
    QTest::keyClicks(second, QStringLiteral("8*2"));
    QTest::keyClick(second, Qt::Key_Return);
    settle();
    EXPECT_DOUBLE_EQ(rectWidth()->value(), 16.0);
    EXPECT_DOUBLE_EQ(lineLength()->value(), 50.0);
    EXPECT_TRUE(firstAlive.isNull());
    EXPECT_EQ(TPrompts::messages().size(), 1); // only the first error
}

TEST_F(NumberBoxWindow, LateExitOfAnEarlierOverlayWritesNowhereElse)
{
    TGlobalEditBox* first = TGlobalEdit::instance()->setNumberBox(lineLength());
    ASSERT_NE(first, nullptr);
    // This text is set by the program and never confirmed; opening the second overlay has to drop
    // it, so the line length still reads 50 at the end.
    first->setText(QStringLiteral("99"));
    TGlobalEditBox* second = TGlobalEdit::instance()->setNumberBox(rectWidth());
    ASSERT_NE(second, nullptr);
    // The first edit reporting its exit now has no say any more.
    TGlobalEdit::instance()->OnExit(second);
    EXPECT_DOUBLE_EQ(lineLength()->value(), 50.0);
    EXPECT_DOUBLE_EQ(rectWidth()->value(), 20.0);
}

// A result outside the range is moved to the nearest limit, not rejected: 50*3 is 150 and becomes
// 100, and -5 becomes 0.5.
TEST_F(NumberBoxWindow, OverlayValueIsClampedByTheBox)
{
    lineLength()->setRange(0.5, 100);
    TGlobalEditBox* e = openOverlay(lineLength());
    ASSERT_NE(e, nullptr);
    QTest::keyClicks(e, QStringLiteral("50*3"));
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(lineLength()->value(), 100.0);
    e = openOverlay(lineLength());
    ASSERT_NE(e, nullptr);
    QTest::keyClicks(e, QStringLiteral("-5"));
    QTest::keyClick(e, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(lineLength()->value(), 0.5);
}

TEST_F(NumberBoxWindow, AttachReplacesEarlierClickHandlers)
{
    int selectAllClicks = 0;
    // Stands for a click handler connected earlier. Attaching the overlay must disconnect it, so
    // the counter stays at 0.
    QObject::connect(offset(), &TNumberBox::clicked, [&] { ++selectAllClicks; });
    attachGlobalEdit({offset()});
    attachGlobalEdit({offset()}); // twice: still one overlay per click
    QTest::mouseClick(offset(), Qt::LeftButton, {}, QPoint(20, 10));
    settle();
    EXPECT_EQ(selectAllClicks, 0);
    ASSERT_NE(TGlobalEdit::instance()->currentEdit(), nullptr);
    EXPECT_EQ(TGlobalEdit::instance()->currentEdit()->numberBox(), offset());
}

// --- the number box on its own -------------------------------------------------

TEST_F(NumberBoxWindow, TypingCommitsOnReturnWithAPointWhateverTheLocale)
{
    CommaLocaleScope comma;
    TNumberBox* box = bevel();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("1,5"));
    EXPECT_EQ(box->text(), QStringLiteral("1.5")); // the decimal comma is read as the point
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("12.5"));
    // Without followTypedText the typed text is only text: the value keeps its initial 0 until
    // Return commits it.
    EXPECT_DOUBLE_EQ(box->value(), 0.0);
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(box->value(), 12.5);
    EXPECT_EQ(box->text(), QStringLiteral("12.50"));
    EXPECT_TRUE(box->hasFocus());
    box->setValue(1234.5);
    // Programmatic text follows the same rule under the comma locale: a point for the decimals and
    // no thousands separator.
    EXPECT_EQ(box->text(), QStringLiteral("1234.50"));
}

TEST_F(NumberBoxWindow, ValueFollowsTheTypedText)
{
    TNumberBox* box = bevel();
    // From here on each readable text becomes the value while it is being typed, without Return.
    followTypedText(box);
    QSignalSpy tracking(box, &TNumberBox::changeTracking);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(box->value(), 12.5);
    EXPECT_EQ(box->text(), QStringLiteral("12.5")); // typing is not disturbed
    // The four characters of 12.5 each change the text, hence at least four signals.
    EXPECT_GE(tracking.count(), 4);
    QTest::keyClicks(box, QStringLiteral("+"));
    EXPECT_DOUBLE_EQ(box->value(), 12.5); // not a number: the value stays
}

TEST_F(NumberBoxWindow, ExpressionInTheBoxAndFocusLossOnReturn)
{
    TNumberBox* box = bevel();
    // With this set, Return not only commits the text but also gives up the focus. (40-2)/4 gives
    // 9.5.
    box->setKillFocusByReturn(true);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("(40-2)/4"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(box->value(), 9.5);
    EXPECT_FALSE(box->hasFocus());
}

TEST_F(NumberBoxWindow, BadTextInTheBoxIsToldAfterFocusLeaves)
{
    TNumberBox* box = bevel();
    box->setValue(3);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("4/0"));
    // Moving the focus commits the text. 4/0 fails, so value and text are back at 3 before the
    // loop runs, and the message follows only in settle().
    offset()->setFocus();
    EXPECT_TRUE(TPrompts::messages().isEmpty());
    EXPECT_DOUBLE_EQ(box->value(), 3.0);
    EXPECT_EQ(box->text(), QStringLiteral("3.00"));
    settle();
    EXPECT_EQ(TPrompts::messages().size(), 1);
    // An emptied box silently gets its value back.
    TPrompts::clearScript();
    box->setFocus();
    box->clear();
    offset()->setFocus();
    settle();
    EXPECT_EQ(box->text(), QStringLiteral("3.00"));
    EXPECT_TRUE(TPrompts::messages().isEmpty());
}

TEST_F(NumberBoxWindow, ClickSelectsAllWhereAsked)
{
    // Created after the fixture registered its boxes, so a click opens no overlay. It also needs
    // its own show(), because a child added to a window already shown stays hidden.
    auto* box = new TNumberBox(window.get()); // not registered with the overlay
    box->setObjectName(QStringLiteral("nbLineAngle"));
    box->setGeometry(200, 10, 120, 24);
    box->show();
    selectAllOnClick(box);
    box->setValue(45);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(20, 10));
    EXPECT_EQ(box->selectedText(), QStringLiteral("45.00"));
    EXPECT_EQ(TGlobalEdit::instance()->currentEdit(), nullptr);
}

TEST_F(NumberBoxWindow, EnterKeyHandlersCanSwallowTheKey)
{
    TNumberBox* box = bevel();
    int seen = 0;
    // The handler gets key and character by reference, and what it leaves in them is what the box
    // goes on with. Keys other than Enter pass through unchanged.
    QObject::connect(box, &TNumberBox::keyDown, [&](int& key, QChar& ch, Qt::KeyboardModifiers) {
        if (isEnterKey(key)) {
            ++seen;
            EXPECT_TRUE(evaluateNumberBoxExpression(box));
            // Clearing both swallows Return, since the handler has already evaluated the text: 2^3
            // gives 8.
            key = 0;
            ch = QChar();
        }
    });
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("2^3"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(seen, 1);
    EXPECT_DOUBLE_EQ(box->value(), 8.0);
    EXPECT_EQ(box->text(), QStringLiteral("8.00"));
}

TEST(NumberBox, RangeDigitsIncrementsAndSignals)
{
    QWidget w;
    TNumberBox box(&w);
    QSignalSpy changed(&box, &TNumberBox::changed);
    box.setRange(0, 10);
    box.setValue(12);
    EXPECT_DOUBLE_EQ(box.value(), 10.0);
    box.setValue(-1);
    EXPECT_DOUBLE_EQ(box.value(), 0.0);
    EXPECT_EQ(box.text(), QStringLiteral("0.00"));
    // Setting the range sent nothing, because the initial 0 lies inside it; only the two clamped
    // values count.
    EXPECT_EQ(changed.count(), 2); // to 10, then to 0
    box.setDecimalDigits(3);
    box.setValue(1.23456);
    EXPECT_DOUBLE_EQ(box.value(), 1.235);
    EXPECT_EQ(box.text(), QStringLiteral("1.235"));
    // Lowering the digits rounds the stored value, not just the text: 1.235 becomes 1.2, and with
    // 0 digits it becomes 1. The lost digits do not come back.
    box.setDecimalDigits(1);
    EXPECT_DOUBLE_EQ(box.value(), 1.2);
    box.setDecimalDigits(0);
    EXPECT_EQ(box.text(), QStringLiteral("1"));
    const int before = changed.count();
    // A value that is not finite is ignored: infinity is not clamped to the maximum, and no
    // changed signal is sent.
    box.setValue(std::nan(""));
    box.setValue(INFINITY);
    EXPECT_EQ(changed.count(), before);
    EXPECT_DOUBLE_EQ(box.value(), 1.0);
    box.setMax(0.5);
    EXPECT_DOUBLE_EQ(box.value(), 0.0); // clamped to 0.5, shown with 0 digits: a half to even
    box.setHint(QStringLiteral("Text Stretch"));
    EXPECT_EQ(box.toolTip(), QStringLiteral("Text Stretch"));
    box.setShowHint(false);
    EXPECT_TRUE(box.toolTip().isEmpty());
    EXPECT_EQ(box.hint(), QStringLiteral("Text Stretch"));
}

// One step up takes 10 to 12.5, and two steps down end at 7.5. The keys are sent straight to the
// box, so no window has to be shown.
TEST(NumberBox, ArrowKeysStepByTheVerticalIncrement)
{
    QWidget w;
    TNumberBox box(&w);
    box.setRange(0, 100);
    box.setValue(10);
    box.setVertIncrement(2.5);
    QTest::keyClick(&box, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(box.value(), 12.5);
    QTest::keyClick(&box, Qt::Key_Down);
    QTest::keyClick(&box, Qt::Key_Down);
    EXPECT_DOUBLE_EQ(box.value(), 7.5);
}

// --- switching units ---------------------------------------------------------

TEST(UnitSwitch, StepTablesPairUp)
{
    // Common steps are paired by table, not by division: 10 mm is 0.3937 in by arithmetic, but its
    // partner is 3/8.
    EXPECT_FLOAT_EQ(mmToInchStep(10), 3.0f / 8);
    EXPECT_FLOAT_EQ(inchToMmStep(3.0f / 8), 10);
    EXPECT_FLOAT_EQ(mmToInchStep(1), 1.0f / 16);
    EXPECT_FLOAT_EQ(inchToMmStep(1.0f / 16), 1);
    EXPECT_FLOAT_EQ(mmToInchStep(0.1f), 1.0f / 64);
    EXPECT_FLOAT_EQ(inchToMmStep(1.0f / 64), 0.1f);
    // A step without a partner is simply divided by 25.4, and the way back multiplies, so it
    // returns only within float precision.
    EXPECT_FLOAT_EQ(mmToInchStep(-1000), -1000 / 25.4f);
    EXPECT_NEAR(inchToMmStep(mmToInchStep(100000)), 100000, 0.01);
    // Each of these must come back exactly, so no two of them may share an inch step: the way back
    // could return only one of the pair.
    const float mmSteps[] = {0.1f, 0.5f, 1, 3, 4, 5, 7.5f, 10, 15, 25, 50, 100};
    for (float s : mmSteps)
        EXPECT_FLOAT_EQ(inchToMmStep(mmToInchStep(s)), s) << s;
}

TEST(UnitSwitch, ValuesMoveToWholeStepsOfTheNewUnit)
{
    // 7 mm is 17.64 sixty-fourths of an inch, which rounds to 18/64, or 0.28125.
    EXPECT_DOUBLE_EQ(mmValueToInchStep(7), 0.28125);
    EXPECT_DOUBLE_EQ(mmValueToInchStep(254), 10);
    EXPECT_DOUBLE_EQ(mmValueToInchStep(3), 0.125);  // 7.56/64 -> 8/64
    // This is 7.14375 mm exactly and rounds to a tenth. Larger values land on a coarser grid, so
    // the 254 mm of the next line become 250.
    EXPECT_DOUBLE_EQ(inchValueToMmStep(0.28125), 7.1);
    EXPECT_DOUBLE_EQ(inchValueToMmStep(10), 250);
    EXPECT_DOUBLE_EQ(inchValueToMmStep(0.125), 3.2);
    EXPECT_DOUBLE_EQ(inchValueToMmStep(1000), 25400);
    EXPECT_DOUBLE_EQ(inchValueToMmStep(0), 0);
}

// The conversion rules alone would turn 7 mm into 0.28125 in and then into 7.1 mm. Getting exactly
// 7 back therefore requires each box to keep its earlier value, and the same holds for limits,
// increments and digits.
TEST(UnitSwitch, EveryRegisteredBoxGoesThereAndBackWithoutDrift)
{
    QWidget w;
    const double values[] = {7, 254, 10, 0.5, 33.33, 1234.56, 0, 2.54};
    TNumberBoxList boxes;
    for (double v : values) {
        auto* b = new TNumberBox(&w);
        b->setRange(0, 100000);
        b->setHorzIncrement(1);
        b->setVertIncrement(10);
        b->setValue(v);
        boxes.append(b);
    }
    const TLengthFormatSettings in = lengthFormatForUnitMode(umIN);
    const TLengthFormatSettings mm = lengthFormatForUnitMode(umMM);
    // Several rounds are run so that a small error repeated at each switch would add up and show.
    for (int round = 0; round < 5; ++round) {
        convertNumberBoxUnits(boxes, in);
        EXPECT_DOUBLE_EQ(boxes[0]->value(), 0.28125);
        EXPECT_EQ(boxes[0]->text(), QStringLiteral("0.281250"));
        EXPECT_DOUBLE_EQ(boxes[1]->value(), 10.0);
        EXPECT_EQ(boxes[0]->decimalDigits(), 6);
        EXPECT_EQ(numberBoxUnit(boxes[0]), umIN);
        EXPECT_FLOAT_EQ(boxes[0]->vertIncrement(), 3.0f / 8);
        EXPECT_FLOAT_EQ(boxes[0]->horzIncrement(), 1.0f / 16);
        convertNumberBoxUnits(boxes, mm);
        for (qsizetype i = 0; i < boxes.size(); ++i) {
            EXPECT_DOUBLE_EQ(boxes[i]->value(), values[i]) << "box " << i << " round " << round;
            EXPECT_DOUBLE_EQ(boxes[i]->min(), 0);
            EXPECT_DOUBLE_EQ(boxes[i]->max(), 100000);
            EXPECT_DOUBLE_EQ(boxes[i]->horzIncrement(), 1);
            EXPECT_DOUBLE_EQ(boxes[i]->vertIncrement(), 10);
            EXPECT_EQ(boxes[i]->decimalDigits(), 2);
        }
    }
}

TEST(UnitSwitch, AValueChangedInBetweenConvertsByTheRules)
{
    QWidget w;
    auto* b = new TNumberBox(&w);
    b->setRange(0, 1000);
    b->setValue(7);
    convertNumberBoxUnits({b}, lengthFormatForUnitMode(umIN));
    // A new value cancels the remembered one: 10 in is 254 mm and goes by the grid to 250, not
    // back to 7.
    b->setValue(10); // the user typed 10 in
    convertNumberBoxUnits({b}, lengthFormatForUnitMode(umMM));
    EXPECT_DOUBLE_EQ(b->value(), 250);
    b->setValue(7); // and 7 mm again in millimetres
    convertNumberBoxUnits({b}, lengthFormatForUnitMode(umIN));
    // One sixty-fourth more than the converted 7 mm is enough to count as a change.
    b->setValue(0.28125 + 1.0 / 64);
    convertNumberBoxUnits({b}, lengthFormatForUnitMode(umMM));
    EXPECT_DOUBLE_EQ(b->value(), 7.5); // 7.540625 -> 7.5
}

TEST(UnitSwitch, LimitsAreSetBeforeTheValue)
{
    QWidget w;
    auto* b = new TNumberBox(&w);
    // If the value were converted while the old limits still held, the minimum of 0.5 would push
    // it up to 0.5 in, which is 12.7 mm. The maximum of 5000 is divided by 25.4, which gives about
    // 196.85.
    b->setRange(0.5, 5000);
    b->setValue(0.5);
    convertNumberBoxUnits({b}, lengthFormatForUnitMode(umIN));
    // 0.5 mm is 0 in on the 1/64 grid, clamped into the new minimum of 1/32 in.
    EXPECT_FLOAT_EQ(b->min(), 1.0f / 32);
    EXPECT_DOUBLE_EQ(b->value(), 0.03125);
    EXPECT_NEAR(b->max(), 5000 / 25.4, 1e-4);
}

TEST(UnitSwitch, ConverterCountIsVisibleToChangeHandlersOnly)
{
    QWidget w;
    auto* b = new TNumberBox(&w);
    b->setValue(20);
    int sawRunning = 0, sawIdle = 0;
    // Picks one of the two counters by whether a conversion is running at the moment the signal
    // arrives, then increments it.
    QObject::connect(b, &TNumberBox::changed, [&] { (unitConversionsRunning() > 0 ? sawRunning : sawIdle)++; });
    EXPECT_EQ(unitConversionsRunning(), 0);
    convertNumberBoxUnits({b}, lengthFormatForUnitMode(umIN));
    EXPECT_GT(sawRunning, 0);
    EXPECT_EQ(sawIdle, 0);
    EXPECT_EQ(unitConversionsRunning(), 0);
    EXPECT_FALSE(b->isUpdating());
    b->setValue(1);
    EXPECT_EQ(sawIdle, 1);
}

TEST(UnitSwitch, ABoxAlreadyInTheUnitIsLeftAlone)
{
    QWidget w;
    auto* b = new TNumberBox(&w);
    // A new box counts as being in millimetres, so the first call below has nothing to do.
    b->setValue(254);
    convertNumberBoxUnits({b}, lengthFormatForUnitMode(umMM));
    EXPECT_DOUBLE_EQ(b->value(), 254);
    convertNumberBoxUnits({b}, lengthFormatForUnitMode(umIN));
    // Converted a second time, the 10 would be taken for millimetres and shrink to about 0.39.
    convertNumberBoxUnits({b}, lengthFormatForUnitMode(umIN));
    EXPECT_DOUBLE_EQ(b->value(), 10);
    // Null entries in the list are skipped. The box returns to 254 rather than 250, so the
    // repeated call before did not disturb the remembered value.
    convertNumberBoxUnits({nullptr, b}, lengthFormatForUnitMode(umMM));
    EXPECT_DOUBLE_EQ(b->value(), 254);
}

TEST(UnitSwitch, SidePanelListAndHints)
{
    QWidget w;
    // The order of this list decides the order of the collected boxes, whatever order they were
    // created in. The loop below runs backwards and stops at index 1, so the box of the first name
    // is the missing one and 16 of 17 remain.
    const QStringList names = sidePanelLengthBoxNames();
    ASSERT_EQ(names.size(), 17);
    EXPECT_EQ(names.front(), QStringLiteral("nbOffsetDist1"));
    EXPECT_EQ(names.back(), QStringLiteral("nbR"));
    // Built in another order, and one of them missing.
    for (qsizetype i = names.size() - 1; i >= 1; --i) {
        auto* b = new TNumberBox(&w);
        b->setObjectName(names[i]);
    }
    TLengthFormatSettings current = lengthFormatForUnitMode(umIN);
    // The settings come from a function, not a fixed copy, so the list can serve boxes whose unit
    // changes later.
    const TNumberBoxList list = collectLengthNumberBoxes(&w, [&] { return current; });
    ASSERT_EQ(list.size(), 16);
    EXPECT_EQ(list.front()->objectName(), QStringLiteral("nbLineLength1"));
    EXPECT_EQ(list.back()->objectName(), QStringLiteral("nbR"));
    list.front()->setValue(1);
    // The hint is written when the pointer enters the box, so the event is sent by hand; its three
    // points are the local, scene and global positions.
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QApplication::sendEvent(list.front(), &enter);
    EXPECT_EQ(list.front()->hint(), QStringLiteral("1 in (1.000000) (25.40 mm)"));
    EXPECT_EQ(list.front()->toolTip(), list.front()->hint());
}

} // namespace

namespace {

// A size box that refuses 0 (a rectangle cannot be 0 wide): typed, pasted,
// stepped down to it or entered through the overlay, 0 leaves the value as
// it was, is told with the box's message, and is no entry of the user's.
TEST_F(NumberBoxWindow, ASizeOfZeroIsRefusedWithTheBoxsMessageHoweverEntered)
{
    TNumberBox* box = rectWidth();
    // The check returns an empty string to accept a value and the message to show when it refuses
    // one.
    box->setEntryCheck([](double v) { return v > 0.0 ? QString() : QStringLiteral("A size of 0 makes no shape"); });
    // With this step a single Down takes the box from 20 to exactly 0.
    box->setVertIncrement(20);
    QSignalSpy changed(box, &TNumberBox::changed);
    struct Way {
        const char* name;
        std::function<void()> enter;
    };
    const Way ways[] = {
        {"typed and Return", [&] {
             box->setFocus();
             box->selectAll();
             QTest::keyClicks(box, QStringLiteral("0"));
             QTest::keyClick(box, Qt::Key_Return);
         }},
        {"an expression giving 0", [&] {
             box->setFocus();
             box->selectAll();
             QTest::keyClicks(box, QStringLiteral("5-5"));
             QTest::keyClick(box, Qt::Key_Return);
         }},
        {"rounded to 0 by the box's digits", [&] {
             box->setFocus();
             box->selectAll();
             // 0.001 is above 0 and would pass the check as typed; it is refused because the check
             // sees it after rounding to two digits.
             QTest::keyClicks(box, QStringLiteral("0.001"));
             QTest::keyClick(box, Qt::Key_Return);
         }},
        {"stepped down to 0", [&] {
             box->setFocus();
             QTest::keyClick(box, Qt::Key_Down);
         }},
        {"through the overlay", [&] {
             // Calls the entry method directly with 0; no overlay is opened here.
             box->typeValue(0.0);
         }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        TPrompts::clearScript();
        QSignalSpy typed(box, &TNumberBox::typed);
        w.enter();
        settle();
        EXPECT_DOUBLE_EQ(box->value(), 20.0);
        EXPECT_EQ(box->text(), QStringLiteral("20.00"));
        // A fatal check, because front() on the next line must not be called on an empty list.
        ASSERT_EQ(TPrompts::messages().size(), 1);
        EXPECT_EQ(TPrompts::messages().front(), QStringLiteral("A size of 0 makes no shape"));
        if (std::string(w.name) == "stepped down to 0" || std::string(w.name) == "through the overlay")
            EXPECT_EQ(typed.count(), 0);
        // While typed, the text reads as refused (the tools' check boxes
        // are not ticked by it).
    }
    // Covers all the ways together: the value was not even briefly changed and put back.
    EXPECT_EQ(changed.count(), 0);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("0"));
    EXPECT_TRUE(box->textRefused());
    // The text now reads 0.5, so the refusal follows the current text and is lifted as soon as
    // that text gives an acceptable size.
    QTest::keyClicks(box, QStringLiteral(".5"));
    EXPECT_FALSE(box->textRefused());
    QTest::keyClick(box, Qt::Key_Return);
    settle();
    EXPECT_DOUBLE_EQ(box->value(), 0.5);
    // The program may still set what it likes.
    box->setValue(0);
    EXPECT_DOUBLE_EQ(box->value(), 0.0);
}

}  // namespace
