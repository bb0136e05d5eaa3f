/*
 * Turns one key press into one decision by testing conditions from top to bottom and returning at
 * the first that holds, so the order of the tests is part of the behaviour. Esc and a focused text
 * box are settled first, then mainly keys known by their code, then mainly typed characters, with
 * ASCII letters handed to letter(). The result depends on the arguments alone: nothing is stored
 * between calls or carried out here. A default decision, whose action is None, comes back when
 * there is nothing to do.
 */
#include "canvas/key_rules.h"

namespace {

TKeyDecision make(TKeyAction a, const QString& name = QString())
{
    TKeyDecision d;
    d.Action = a;
    d.Name = name;
    return d;
}

// The letter rules: a tool, or the dimension tool's option boxes.
TKeyDecision letter(QChar c, const TKeyFacts& f)
{
    // Tools are matched without regard to case; only J looks at the case of c itself.
    const QChar u = c.toUpper();
    struct TTool {
        char key;
        const char* button;
    };
    static const TTool tools[] = {
        {'V', "sbArc"},    {'L', "sbLine"},       {'D', "sbDot"},          {'E', "sbCircle"},
        {'B', "sbBezier"}, {'T', "sbText"},       {'P', "sbStitch"},       {'X', "sbMentori"},
        {'O', "sbOffset"}, {'C', "sbCenterLine"}, {'M', "sbDistMarkLine"}, {'A', "sbSelect"},
    };
    for (const TTool& t : tools)
        if (u == QLatin1Char(t.key))
            return make(TKeyAction::ChooseTool, QString::fromLatin1(t.button));
    // These four letters hide their meaning in the switch below: with the dimension tool active R
    // toggles a check box, otherwise it chooses sbRect.
    if (f.DimensionToolActive) {
        if (u == QLatin1Char('R'))
            return make(TKeyAction::ToggleDimensionOption, QStringLiteral("chkDms_TextReverse"));
        if (u == QLatin1Char('W'))
            return make(TKeyAction::ToggleDimensionOption, QStringLiteral("chkDms_ArrowOnly"));
        if (u == QLatin1Char('I'))
            return make(TKeyAction::ToggleDimensionOption, QStringLiteral("chkDms_TextInside"));
        if (u == QLatin1Char('S'))
            return make(TKeyAction::ToggleDimensionOption, QStringLiteral("chkDms_SingleLine"));
    }
    switch (u.toLatin1()) {
    case 'R': return make(TKeyAction::ChooseTool, QStringLiteral("sbRect"));
    case 'W': return make(TKeyAction::ChooseTool, QStringLiteral("sbBackdrop"));
    case 'Q': return make(TKeyAction::ToggleMandala);
    case 'U': return make(TKeyAction::LeatherSimulator);
    case 'Y': return make(TKeyAction::OpenRepository);
    case 'I': return make(TKeyAction::ToggleIntersections);
    case 'G': return make(TKeyAction::RunAction, QStringLiteral("actShowHideGrid"));
    case 'H': return make(TKeyAction::RunAction, QStringLiteral("actShowHideTracings"));
    case 'F': return make(TKeyAction::FixRuler);
    case 'S': return make(TKeyAction::RunAction, QStringLiteral("actShowHideScale"));
    case 'Z': return make(TKeyAction::RunAction, QStringLiteral("actExtendOrTrimLines"));
    case 'J':
        // Upper case clears every curve's support lines; lower case toggles the selection's.
        return c == QLatin1Char('J') ? make(TKeyAction::ClearBezierOffsetSupport)
                                     : make(TKeyAction::RunAction,
                                            QStringLiteral("actShowHideBeizerOffsetSupportLInes"));
    default: return {};
    }
}

} // namespace

TKeyDecision decideKey(int key, const QString& text, Qt::KeyboardModifiers modifiers, const TKeyFacts& f)
{
    // Meta counts as Ctrl, so on macOS both Control and Command do, whichever of them Qt reports
    // as the control modifier.
    const bool ctrl = modifiers & (Qt::ControlModifier | Qt::MetaModifier);
    const bool shift = modifiers & Qt::ShiftModifier;
    const bool alt = modifiers & Qt::AltModifier;
    // The character typed, when one is and no Ctrl or Alt combination is held.
    const QChar ch = (!ctrl && !alt && text.size() == 1 && text.at(0).isPrint()) ? text.at(0) : QChar();

    // 1 - 4. Esc steps back one level.
    if (key == Qt::Key_Escape) {
        // One press answers only the first state that holds: with hole chaining and an edge drag
        // both on, it ends the chaining and leaves the drag.
        if (f.SelectNextStitchingHoleMode)
            return make(TKeyAction::EndHoleChaining);
        if (f.EdgeDragging)
            return make(TKeyAction::EndEdgeDrag);
        if (f.TextBoxFocused)
            return make(TKeyAction::RestoreEditedText);
        if (!f.ShapeDragging)
            return make(TKeyAction::CancelChain);
        return {};
    }
    // Other keys typed into the text box are its own.
    if (f.TextBoxFocused)
        return {};
    // 5.
    if (ch.isDigit() && ch.unicode() < 128) {
        // isDigit() also accepts digits of other scripts; the bound of 128 keeps Char within '0'
        // to '9'.
        TKeyDecision d = make(TKeyAction::PaletteDigit);
        d.Char = ch;
        return d;
    }
    // 6.
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace)
        return make(TKeyAction::DeleteSelection);
    // 7.
    if (key == Qt::Key_Shift)
        return make(TKeyAction::ShiftDown);
    // 8.
    if (shift && f.StitchToolActive)
        return make(TKeyAction::RepaintOnly);
    // 9.
    if (key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down) {
        const float sx = key == Qt::Key_Left ? -1.0f : key == Qt::Key_Right ? 1.0f : 0.0f;
        const float sy = key == Qt::Key_Up ? -1.0f : key == Qt::Key_Down ? 1.0f : 0.0f;
        TKeyDecision d;
        if (ctrl) {
            // Shift is tested before Alt, so both together give 0.1. Ctrl+Alt+Up gives Dy = -0.01.
            // Under the stitch tool the Shift step is not reached, because the rule above has
            // already returned.
            const float step = shift ? 0.1f : alt ? 0.01f : 1.0f;
            d.Action = TKeyAction::Nudge;
            d.Dx = sx * step;
            d.Dy = sy * step;
        } else {
            // The reversal applies to panning alone: with it Right gives Dx = -50 instead of 50,
            // while a nudge keeps its direction.
            const float s = f.ReverseArrowPan ? -1.0f : 1.0f;
            d.Action = TKeyAction::Pan;
            d.Dx = sx * 50.0f * s;
            d.Dy = sy * 50.0f * s;
        }
        return d;
    }
    // 11.
    if (ch == QLatin1Char('!'))
        return make(TKeyAction::ChooseTool, QStringLiteral("sbTrimming"));
    if (ch == QLatin1Char('#'))
        return make(TKeyAction::ChooseTool, QStringLiteral("sbDimensionLine"));
    // 12. Ctrl with ] or [; Ctrl+Shift+] arrives as } on a US layout.
    if (ctrl) {
        // Key codes are read here because ch is null while Ctrl is held.
        const bool up = key == Qt::Key_BracketRight || key == Qt::Key_BraceRight;
        const bool down = key == Qt::Key_BracketLeft || key == Qt::Key_BraceLeft;
        if (up || down) {
            const bool big = shift || key == Qt::Key_BraceRight || key == Qt::Key_BraceLeft;
            TKeyDecision d = make(TKeyAction::ScaleSelection);
            // Up and down are not exact inverses: 1.05 followed by 0.95 leaves a factor of 0.9975.
            d.Amount = up ? (big ? 1.05 : 1.01) : (big ? 0.95 : 0.99);
            return d;
        }
    }
    // A null ch means a Ctrl or Alt combination, or text that is not one printable character.
    // Enter usually ends here, since its carriage return is not printable.
    if (ch.isNull()) {
        // 18.
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return make(TKeyAction::EditByEnter);
        return {};
    }
    // 13.
    const struct {
        char c;
        double degrees;
    } turns[] = {{']', 1.0}, {'[', -1.0}, {'}', 5.0}, {'{', -5.0}};
    for (const auto& t : turns) {
        if (ch == QLatin1Char(t.c)) {
            TKeyDecision d = make(TKeyAction::RotateSelection);
            d.Amount = t.degrees;
            return d;
        }
    }
    // 14 - 16.
    if (ch == QLatin1Char('+') || ch == QLatin1Char('-')) {
        TKeyDecision d = make(TKeyAction::ThicknessOrOpacity);
        d.Raise = ch == QLatin1Char('+');
        return d;
    }
    if (ch == QLatin1Char('='))
        return make(TKeyAction::CycleStitchHalves);
    if (ch == QLatin1Char('>') || ch == QLatin1Char('<'))
        return make(TKeyAction::TogglePathDirection);
    if (ch == QLatin1Char('*'))
        return make(TKeyAction::ClearAll);
    // 17.
    if (ch.isLetter() && ch.unicode() < 128)
        return letter(ch, f);
    // 18.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        return make(TKeyAction::EditByEnter);
    // Printable characters without a rule end here, such as a space or a letter outside ASCII.
    return {};
}
