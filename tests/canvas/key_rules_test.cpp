// The keyboard rules as a table: key, typed text, modifiers and the window's
// facts in, the rule out.
#include "canvas/key_rules.h"

#include <gtest/gtest.h>

namespace {

// A table-driven check of decideKey: each row holds one key press with the window's facts, and the
// decision expected for it. Everything reaches decideKey as arguments, so no window is built and
// no state passes from row to row. Each row becomes a test of its own, run through the one body of
// KeyRules, which compares the action, the name, the two distances and the amount. Rows that set
// several facts at once pin which rule wins when more than one could hold.
struct TKeyCase {
    // Added to the message of each expectation, because the generated test name carries just the
    // row's index.
    const char* what;
    int key;
    // Given apart from the key because the two can disagree: the row with Key_Q and the text "a"
    // expects sbSelect, the tool for "a". Esc and Ctrl+[ both carry "\x1b" here, so text alone
    // can't tell them apart.
    const char* text;
    Qt::KeyboardModifiers mods;
    TKeyFacts facts;
    TKeyAction action;
    // The tool button, action or check box the decision refers to; empty for decisions that carry
    // no name.
    const char* name;
    // Pixels for a pan, model distance for a nudge, 0 for other actions. Down is positive: an
    // unreversed Up expects -50 in dy.
    float dx, dy;
    // A factor for scaling, such as 1.01, or signed degrees for rotation, such as -5; 0 in rows of
    // other actions.
    double amount;
};

// The flags are positional and all bool, so swapped arguments still compile. To set a late flag
// the earlier ones must be written out: facts(false, false, false, true) sets ShapeDragging alone.
TKeyFacts facts(bool hole = false, bool edge = false, bool textBox = false, bool drag = false, bool stitch = false,
                bool dim = false, bool reverse = false)
{
    TKeyFacts f;
    f.SelectNextStitchingHoleMode = hole;
    f.EdgeDragging = edge;
    f.TextBoxFocused = textBox;
    f.ShapeDragging = drag;
    f.StitchToolActive = stitch;
    f.DimensionToolActive = dim;
    f.ReverseArrowPan = reverse;
    return f;
}

const Qt::KeyboardModifiers kNone = Qt::NoModifier;
const Qt::KeyboardModifiers kCtrl = Qt::ControlModifier;
const Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
const Qt::KeyboardModifiers kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;
const Qt::KeyboardModifiers kCtrlAlt = Qt::ControlModifier | Qt::AltModifier;
// With all three held the table expects a nudge of 0.1, the Shift step, and not the 0.01 of
// Ctrl+Alt: Shift wins over Alt.
const Qt::KeyboardModifiers kAll = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;

// Empty on purpose: the row arrives through GetParam(), so there is nothing to set up.
class KeyRules : public ::testing::TestWithParam<TKeyCase> {};

TEST_P(KeyRules, DecidesTheFirstRuleThatHolds)
{
    const TKeyCase& c = GetParam();
    const TKeyDecision d = decideKey(c.key, QString::fromUtf8(c.text), c.mods, c.facts);
    // The cast makes a mismatch print as two integers, the enumerators' values, with the row's
    // label beside them.
    EXPECT_EQ(int(d.Action), int(c.action)) << c.what;
    EXPECT_EQ(d.Name, QString::fromLatin1(c.name)) << c.what;
    // Distances and amount are compared in every row, also where the action doesn't use them, so a
    // decision that carries a leftover value fails even if its action is right.
    EXPECT_FLOAT_EQ(d.Dx, c.dx) << c.what;
    EXPECT_FLOAT_EQ(d.Dy, c.dy) << c.what;
    // Compared as double: a factor that had passed through float, such as 1.01f, would be off by
    // about 1e-8 and fail.
    EXPECT_DOUBLE_EQ(d.Amount, c.amount) << c.what;
}

using A = TKeyAction;

// The Esc rows drop one fact at a time to show the order: hole mode, edge drag and text box
// together end the hole chaining, the last two end the edge drag, the text box alone restores its
// text. Letter rows come in pairs where the tool matters: "r" chooses sbRect, but with the
// dimension tool active it flips chkDms_TextReverse. Tests are named by index, so a row put in the
// middle renames those after it.
INSTANTIATE_TEST_SUITE_P(
    Table, KeyRules,
    ::testing::Values(
        // Esc steps back one level at a time.
        TKeyCase{"esc hole mode first", Qt::Key_Escape, "\x1b", kNone, facts(true, true, true), A::EndHoleChaining, "", 0, 0, 0},
        TKeyCase{"esc edge drag", Qt::Key_Escape, "\x1b", kNone, facts(false, true, true), A::EndEdgeDrag, "", 0, 0, 0},
        TKeyCase{"esc text box", Qt::Key_Escape, "\x1b", kNone, facts(false, false, true), A::RestoreEditedText, "", 0, 0, 0},
        TKeyCase{"esc chain", Qt::Key_Escape, "\x1b", kNone, facts(), A::CancelChain, "", 0, 0, 0},
        TKeyCase{"esc during a shape drag", Qt::Key_Escape, "\x1b", kNone, facts(false, false, false, true), A::None, "", 0, 0, 0},
        // Typed keys belong to the text box.
        TKeyCase{"letter in text box", Qt::Key_L, "l", kNone, facts(false, false, true), A::None, "", 0, 0, 0},
        TKeyCase{"digit", Qt::Key_3, "3", kNone, facts(), A::PaletteDigit, "", 0, 0, 0},
        TKeyCase{"delete", Qt::Key_Delete, "\x7f", kNone, facts(), A::DeleteSelection, "", 0, 0, 0},
        TKeyCase{"backspace", Qt::Key_Backspace, "\b", kNone, facts(), A::DeleteSelection, "", 0, 0, 0},
        TKeyCase{"shift itself", Qt::Key_Shift, "", kShift, facts(), A::ShiftDown, "", 0, 0, 0},
        TKeyCase{"shift+letter, stitch tool", Qt::Key_L, "L", kShift, facts(false, false, false, false, true), A::RepaintOnly, "", 0, 0, 0},
        TKeyCase{"shift+arrow, stitch tool", Qt::Key_Right, "", kShift, facts(false, false, false, false, true), A::RepaintOnly, "", 0, 0, 0},
        // Arrows: pan by 50 px, reversed by the option; Ctrl nudges.
        TKeyCase{"right pan", Qt::Key_Right, "", kNone, facts(), A::Pan, "", 50, 0, 0},
        TKeyCase{"right pan reversed", Qt::Key_Right, "", kNone, facts(false, false, false, false, false, false, true), A::Pan, "", -50, 0, 0},
        TKeyCase{"up pan", Qt::Key_Up, "", kNone, facts(), A::Pan, "", 0, -50, 0},
        TKeyCase{"ctrl right", Qt::Key_Right, "", kCtrl, facts(), A::Nudge, "", 1, 0, 0},
        TKeyCase{"ctrl shift right", Qt::Key_Right, "", kCtrlShift, facts(), A::Nudge, "", 0.1f, 0, 0},
        TKeyCase{"ctrl alt right", Qt::Key_Right, "", kCtrlAlt, facts(), A::Nudge, "", 0.01f, 0, 0},
        TKeyCase{"ctrl shift alt right", Qt::Key_Right, "", kAll, facts(), A::Nudge, "", 0.1f, 0, 0},
        TKeyCase{"ctrl down", Qt::Key_Down, "", kCtrl, facts(), A::Nudge, "", 0, 1, 0},
        TKeyCase{"ctrl left", Qt::Key_Left, "", kCtrl, facts(), A::Nudge, "", -1, 0, 0},
        TKeyCase{"!", Qt::Key_Exclam, "!", kShift, facts(), A::ChooseTool, "sbTrimming", 0, 0, 0},
        TKeyCase{"#", Qt::Key_NumberSign, "#", kShift, facts(), A::ChooseTool, "sbDimensionLine", 0, 0, 0},
        // Scaling by Ctrl with the bracket keys; Ctrl+Shift+] arrives as } on US layouts.
        TKeyCase{"ctrl ]", Qt::Key_BracketRight, "\x1d", kCtrl, facts(), A::ScaleSelection, "", 0, 0, 1.01},
        TKeyCase{"ctrl [", Qt::Key_BracketLeft, "\x1b", kCtrl, facts(), A::ScaleSelection, "", 0, 0, 0.99},
        TKeyCase{"ctrl shift ] as brace", Qt::Key_BraceRight, "", kCtrlShift, facts(), A::ScaleSelection, "", 0, 0, 1.05},
        TKeyCase{"ctrl shift [ as bracket", Qt::Key_BracketLeft, "", kCtrlShift, facts(), A::ScaleSelection, "", 0, 0, 0.95},
        // Rotation by the typed brackets.
        TKeyCase{"]", Qt::Key_BracketRight, "]", kNone, facts(), A::RotateSelection, "", 0, 0, 1},
        TKeyCase{"[", Qt::Key_BracketLeft, "[", kNone, facts(), A::RotateSelection, "", 0, 0, -1},
        TKeyCase{"}", Qt::Key_BraceRight, "}", kShift, facts(), A::RotateSelection, "", 0, 0, 5},
        TKeyCase{"{", Qt::Key_BraceLeft, "{", kShift, facts(), A::RotateSelection, "", 0, 0, -5},
        TKeyCase{"+", Qt::Key_Plus, "+", kShift, facts(), A::ThicknessOrOpacity, "", 0, 0, 0},
        TKeyCase{"=", Qt::Key_Equal, "=", kNone, facts(), A::CycleStitchHalves, "", 0, 0, 0},
        TKeyCase{">", Qt::Key_Greater, ">", kShift, facts(), A::TogglePathDirection, "", 0, 0, 0},
        TKeyCase{"*", Qt::Key_Asterisk, "*", kShift, facts(), A::ClearAll, "", 0, 0, 0},
        // Letters read the text: upper or lower case alike, never with Ctrl.
        TKeyCase{"v", Qt::Key_V, "v", kNone, facts(), A::ChooseTool, "sbArc", 0, 0, 0},
        TKeyCase{"L upper", Qt::Key_L, "L", kShift, facts(), A::ChooseTool, "sbLine", 0, 0, 0},
        TKeyCase{"ctrl+l no tool", Qt::Key_L, "\x0c", kCtrl, facts(), A::None, "", 0, 0, 0},
        TKeyCase{"layout text wins over key", Qt::Key_Q, "a", kNone, facts(), A::ChooseTool, "sbSelect", 0, 0, 0},
        TKeyCase{"r", Qt::Key_R, "r", kNone, facts(), A::ChooseTool, "sbRect", 0, 0, 0},
        TKeyCase{"r dimension", Qt::Key_R, "r", kNone, facts(false, false, false, false, false, true), A::ToggleDimensionOption, "chkDms_TextReverse", 0, 0, 0},
        TKeyCase{"w dimension", Qt::Key_W, "w", kNone, facts(false, false, false, false, false, true), A::ToggleDimensionOption, "chkDms_ArrowOnly", 0, 0, 0},
        TKeyCase{"i dimension", Qt::Key_I, "i", kNone, facts(false, false, false, false, false, true), A::ToggleDimensionOption, "chkDms_TextInside", 0, 0, 0},
        TKeyCase{"s dimension", Qt::Key_S, "s", kNone, facts(false, false, false, false, false, true), A::ToggleDimensionOption, "chkDms_SingleLine", 0, 0, 0},
        TKeyCase{"w", Qt::Key_W, "w", kNone, facts(), A::ChooseTool, "sbBackdrop", 0, 0, 0},
        TKeyCase{"i", Qt::Key_I, "i", kNone, facts(), A::ToggleIntersections, "", 0, 0, 0},
        TKeyCase{"s", Qt::Key_S, "s", kNone, facts(), A::RunAction, "actShowHideScale", 0, 0, 0},
        TKeyCase{"g", Qt::Key_G, "g", kNone, facts(), A::RunAction, "actShowHideGrid", 0, 0, 0},
        TKeyCase{"J", Qt::Key_J, "J", kShift, facts(), A::ClearBezierOffsetSupport, "", 0, 0, 0},
        TKeyCase{"j", Qt::Key_J, "j", kNone, facts(), A::RunAction, "actShowHideBeizerOffsetSupportLInes", 0, 0, 0},
        TKeyCase{"q", Qt::Key_Q, "q", kNone, facts(), A::ToggleMandala, "", 0, 0, 0},
        TKeyCase{"F5 is its action's", Qt::Key_F5, "", kNone, facts(), A::None, "", 0, 0, 0},
        TKeyCase{"enter", Qt::Key_Return, "\r", kNone, facts(), A::EditByEnter, "", 0, 0, 0}));

} // namespace
