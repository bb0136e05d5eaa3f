// Ctrl+V in a real window: the copies appear centred on the pointer and from
// there follow it, whatever press came before, until a click drops them.
#include "app/frm_hidewright.h"

#include "canvas/canvas_test_support.h"
#include "model/hw_path.h"
#include "model/hw_state.h"
#include "model/shape_list.h"

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class PasteFollowsThePointer : public TWindowTest {
protected:
    void SetUp() override
    {
        TWindowTest::SetUp();
        w->sbSelect->click();
        w->pbox->setFocus();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers mods) { QTest::keyClick(w.get(), k, mods); }
    // The centre of the box of the shapes that are not `original`.
    TPointF pastedCentre(const THW_Path* original)
    {
        std::vector<THW_Path*> pasted;
        for (THW_Path* s : doc().shapes())
            if (s != original)
                pasted.push_back(s);
        EXPECT_EQ(pasted.size(), 1u);
        return pasted.empty() ? TPointF() : pasted.front()->getBoundary(false).CenterPoint();
    }
};

TEST_F(PasteFollowsThePointer, PastedCopiesStayUnderThePointerAndFollowIt)
{
    const struct {
        const char* name;
        bool pressedElsewhere;  // a click before the paste, far from the pointer
    } cases[] = {{"in a window not clicked yet", false}, {"after a click elsewhere", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w.reset();
        w = std::make_unique<TfrmHidewright>();
        ASSERT_TRUE(showWithPlainView(*w));
        w->sbSelect->click();
        w->pbox->setFocus();
        // A 20 mm line, copied.
        THW_Path* original = line(TPointF(10.0f, 10.0f), TPointF(30.0f, 10.0f));
        original->SetSelected(true);
        w->refreshSelectionInfo();
        key(Qt::Key_C, Qt::ControlModifier);
        if (c.pressedElsewhere)
            mouse().click(QPoint(600, 450));  // on nothing: deselects
        original->SetSelected(false);

        // 10 pixels per millimetre: the pointer at model (20, 30).
        mouse().hover(QPoint(200, 300));
        key(Qt::Key_V, Qt::ControlModifier);
        ASSERT_EQ(doc().Count(), 2);
        TPointF at = pastedCentre(original);
        EXPECT_NEAR(at.x, 20.0, 1e-3);
        EXPECT_NEAR(at.y, 30.0, 1e-3);

        // The first move takes them 1 mm right and 2 mm down, no farther.
        mouse().hover(QPoint(210, 320));
        at = pastedCentre(original);
        EXPECT_NEAR(at.x, 21.0, 1e-3);
        EXPECT_NEAR(at.y, 32.0, 1e-3);
        mouse().hover(QPoint(230, 310));
        at = pastedCentre(original);
        EXPECT_NEAR(at.x, 23.0, 1e-3);
        EXPECT_NEAR(at.y, 31.0, 1e-3);

        // A click drops them where they are; the original never moved.
        mouse().click(QPoint(230, 310));
        mouse().hover(QPoint(400, 400));
        at = pastedCentre(original);
        EXPECT_NEAR(at.x, 23.0, 1e-3);
        EXPECT_NEAR(at.y, 31.0, 1e-3);
        EXPECT_EQ(original->StartPt(), TPointF(10.0f, 10.0f));
    }
}

} // namespace
