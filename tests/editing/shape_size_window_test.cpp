// Typed sizes on the real window: Enter opens the dialog on the page of the
// selection, OK applies what was typed in one undo step, a value confirmed as
// shown changes nothing (also in inches), and the side panel's length boxes
// apply on Enter and tick their check boxes when typed into.
#include "app/frm_hidewright.h"

#include "ui/number_box.h"
#include "canvas/canvas_test_support.h"
#include "editing/frm_change_shape_size.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/options.h"
#include "model/shape_list.h"

#include <QAbstractButton>
#include <QAction>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

// Drives the real window by key presses while a hook answers the dialog. A test calls answer()
// first to install the hook, then pressEnter() or a menu action makes the window open the dialog;
// the hook counts the opening, notes the page, lets the test type and returns the dialog's result.
// The count runs on through a whole test, so a later check sees the sum of the openings so far.
class ShapeSizeWindow : public TWindowTest {
protected:
    void TearDown() override
    {
        // The hook is static and its lambda holds this fixture's pointer. Left set, it would be
        // called in a later test with a fixture that is gone.
        TfrmChangeShapeSize::execHook = nullptr;
        TWindowTest::TearDown();
    }
    // Answers the dialog: `type` acts on it, then OK (or Cancel).
    void answer(std::function<void(TfrmChangeShapeSize&)> type, bool ok = true)
    {
        // Captures type and ok by value because the hook runs after answer() has returned. It
        // stays installed until the next answer() or TearDown.
        TfrmChangeShapeSize::execHook = [this, type, ok](TfrmChangeShapeSize& dlg) {
            ++shown;
            // Read before type acts, so this is the page the dialog opened on.
            page = dlg.TabControl1->currentWidget()->objectName();
            if (type)
                type(dlg);
            return ok ? int(QDialog::Accepted) : int(QDialog::Rejected);
        };
    }
    void pressEnter() { QTest::keyClick(w->pbox, Qt::Key_Return); }
    THW_Path* add(std::unique_ptr<THW_Path> p)
    {
        // Taken before the move, which leaves p empty. The document owns the shape from then on,
        // and callers only borrow the pointer.
        THW_Path* raw = p.get();
        doc().add(std::move(p), 0);
        return raw;
    }
    int shown = 0;
    QString page;
};

// Sends real key clicks, which a box can tell from setValue(). Selecting the old text first makes
// the new text replace it. Nothing is confirmed here: the caller presses Enter or answers OK.
void typeInto(TNumberBox* box, const QString& text)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, text);
}

TEST_F(ShapeSizeWindow, TheDialogIsMadeAtStartAndEnterOpensItsLengthPage)
{
    // Made with the program's other kept dialogs, as the start does.
    w->createDialogs();
    auto* dlg = w->findChild<TfrmChangeShapeSize*>(QStringLiteral("frmChangeShapeSize"));
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Edit shape size"));

    THW_Path* l = line(Pt(10, 10), Pt(60, 10));
    l->SetSelected(true);
    w->pushUndoSnapshot();
    // Counted after the snapshot, so the one step expected later comes from the dialog alone.
    const int before = undoCount();
    QString boxText;
    answer([&boxText](TfrmChangeShapeSize& d) {
        boxText = d.nbLineLength->text();
        typeInto(d.nbLineLength, QStringLiteral("80"));
    });
    pressEnter();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(page, QStringLiteral("LineLength"));
    EXPECT_EQ(boxText, QStringLiteral("50.00"));
    EXPECT_NEAR(calcDistance(l->StartPt(), l->EndPt()), 80, 1e-3);
    EXPECT_EQ(undoCount(), before + 1);
    QTest::keyClick(w->pbox, Qt::Key_Z, Qt::ControlModifier);
    // Looks the line up in the document again, so the check does not rely on l still pointing at a
    // live shape after the undo.
    EXPECT_NEAR(calcDistance(doc()[0]->StartPt(), doc()[0]->EndPt()), 50, 1e-3);

    // The menu's action does the same; Cancel changes nothing.
    answer([](TfrmChangeShapeSize& d) { typeInto(d.nbLineLength, QStringLiteral("5")); }, false);
    doc()[0]->SetSelected(true);
    w->action(QStringLiteral("actEditShapeSize"))->trigger();
    EXPECT_EQ(shown, 2);
    EXPECT_NEAR(calcDistance(doc()[0]->StartPt(), doc()[0]->EndPt()), 50, 1e-3);
}

TEST_F(ShapeSizeWindow, EnterOnACornerOpensTheAnglePageAndOnADotNothing)
{
    THW_Path* a = line(Pt(10, 10), Pt(50, 10));
    THW_Path* b = line(Pt(10, 10), Pt(10, 40));
    a->SetSelected(true);
    b->SetSelected(true);
    // The lines were selected directly on the shapes, so the window is refreshed before the
    // action's enabled state is read.
    w->refreshSelectionInfo();
    EXPECT_TRUE(w->action(QStringLiteral("actEditLineAngle"))->isEnabled());
    w->pushUndoSnapshot();
    const int before = undoCount();
    QString angleText;
    answer([&angleText](TfrmChangeShapeSize& d) {
        angleText = d.nbLineAngle->text();
        typeInto(d.nbLineAngle, QStringLiteral("60"));
    });
    pressEnter();
    EXPECT_EQ(page, QStringLiteral("LineAngle"));
    EXPECT_EQ(angleText, QStringLiteral("90.000"));
    // Both lines start at the shared corner (10, 10), so these vectors measure the angle between
    // them, whichever line was turned.
    EXPECT_NEAR(angleBetweenVectors(calcUnitVector(b->StartPt(), b->EndPt()),
                                    calcUnitVector(a->StartPt(), a->EndPt())),
                60, 0.01);
    EXPECT_EQ(undoCount(), before + 1);

    w->deselectAll();
    auto dot = w->hwState().createPath(0);
    dot->drawDotPath(Pt(70, 70), 0.45f);
    add(std::move(dot))->SetSelected(true);
    pressEnter();
    // The hook from the corner is still installed and would have counted a second opening.
    EXPECT_EQ(shown, 1);
}

TEST_F(ShapeSizeWindow, AnArcConfirmedUnchangedInInchesStaysAsItWas)
{
    w->options().setUnitMode(umIN);
    auto p = w->hwState().createPath(0);
    // The radius is 25.4 mm, exactly one inch, so the arc runs from x = 30 + 25.4 = 55.4 round to
    // y = 55.4.
    p->drawArcPath(Pt(30, 30), Pt(25.4f, 25.4f), Pt(55.4f, 30), Pt(30, 55.4f), 90.0f);
    THW_Path* arc = add(std::move(p));
    arc->SetSelected(true);
    w->pushUndoSnapshot();
    const int before = undoCount();
    double shownRadius = 0;
    answer([&shownRadius](TfrmChangeShapeSize& d) { shownRadius = d.nbArcRadius->value(); });
    pressEnter();
    EXPECT_EQ(page, QStringLiteral("arc"));
    EXPECT_EQ(shownRadius, 1.0);
    // Compared exactly, not nearly: a trip through inches and back must not shift the stored
    // radius even by a rounding error.
    EXPECT_EQ(arc->Width(), 25.4f);
    EXPECT_EQ(arc->SweepAngle(), 90.0f);
    EXPECT_EQ(undoCount(), before);

    // Two inches typed: a radius of 50.8 mm.
    answer([](TfrmChangeShapeSize& d) { typeInto(d.nbArcRadius, QStringLiteral("2")); });
    pressEnter();
    EXPECT_NEAR(arc->Width(), 50.8, 1e-3);
    EXPECT_EQ(undoCount(), before + 1);
}

TEST_F(ShapeSizeWindow, TheSidePanelLengthBoxAppliesOnEnterAndTicksItsBox)
{
    THW_Path* l = line(Pt(10, 10), Pt(20, 10));
    l->SetSelected(true);
    w->pushUndoSnapshot();
    const int before = undoCount();
    TNumberBox* box = w->numberBox(QStringLiteral("nbLineLength1"));
    ASSERT_NE(box, nullptr);
    auto* tick = w->findChild<QAbstractButton*>(QStringLiteral("chkLineLength"));
    ASSERT_NE(tick, nullptr);
    tick->setChecked(false);
    typeInto(box, QStringLiteral("2*15"));
    EXPECT_TRUE(tick->isChecked());
    QTest::keyClick(box, Qt::Key_Return);
    // The box works out the typed 2*15 as 30. With the start held at x = 10, the end lands at 40.
    EXPECT_EQ(box->value(), 30.0);
    EXPECT_NEAR(l->EndPt().x, 40, 1e-3);
    EXPECT_NEAR(l->StartPt().x, 10, 1e-3);
    EXPECT_EQ(undoCount(), before + 1);

    // Zero is no size.
    typeInto(box, QStringLiteral("0"));
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_NEAR(l->EndPt().x, 40, 1e-3);
    EXPECT_EQ(undoCount(), before + 1);
}

TEST_F(ShapeSizeWindow, TypingIntoASizeBoxTicksItsCheckBox)
{
    const char* const pairs[][2] = {{"nbEllipseXlen1", "chkEllipseXlen"}, {"nbEllipseYlen1", "chkEllipseYlen"},
                                    {"nbRectWidth1", "chkRectWidth"},     {"nbRectHeight1", "chkRectHeight"},
                                    {"nbLineAngle", "rbLineRelativeAngle"}};
    for (const auto& pr : pairs) {
        SCOPED_TRACE(pr[0]);
        TNumberBox* box = w->numberBox(QString::fromLatin1(pr[0]));
        auto* tick = w->findChild<QAbstractButton*>(QString::fromLatin1(pr[1]));
        ASSERT_NE(box, nullptr);
        ASSERT_NE(tick, nullptr);
        tick->setChecked(false);
        // Qt does not let the checked button of an exclusive group be unchecked directly, so
        // another button of the group is checked instead. Plain check boxes skip this.
        if (auto* none = w->findChild<QAbstractButton*>(QStringLiteral("rbLineAngleNone")); none && tick->autoExclusive())
            none->setChecked(true);
        // A value set by the program is no typing.
        box->setValue(7.0);
        // Without this difference, a box filled in by the program would tick its check box with
        // nobody having typed.
        EXPECT_FALSE(tick->isChecked());
        typeInto(box, QStringLiteral("12"));
        EXPECT_TRUE(tick->isChecked());
    }
}

}  // namespace
