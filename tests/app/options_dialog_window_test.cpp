// The options dialog opened from the main window's Settings command, in its
// real modal loop: errors of typed expressions, and a layout that fits its
// texts at the dialog's own size.
#include "app/frm_hidewright.h"

#include "app/frm_options.h"
#include "ui/number_box.h"
#include "ui/prompts.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include "test_support.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// FHome is declared before w, so it outlives the window even if TearDown does not run; the folder
// that holds the options must still be there while the window is destroyed.
class OptionsDialogWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPrompts::clearScript();
        // A scripted prompt is answered from the queue or by its default, and its text is kept in
        // messages(), which is where the first test looks for the reported errors.
        TPrompts::setScripted(true);
        ASSERT_TRUE(FHome.ready());
        w = std::make_unique<TfrmHidewright>();
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    }
    void TearDown() override
    {
        w.reset();
        TPrompts::clearScript();
    }
    // Runs Settings...; `drive` acts in the dialog's modal loop, which ends
    // with Cancel afterwards.
    void inSettings(const std::function<void(TfrmOptions&)>& drive)
    {
        // The timer has to be set before the trigger, because trigger() does not return until the
        // dialog closes. The zero timeout then fires inside the dialog's own loop. `drive` may
        // refer to locals of the calling test, since that test waits in trigger() meanwhile.
        QTimer::singleShot(0, w.get(), [this, drive] {
            TfrmOptions* d = w->optionsDialog();
            drive(*d);
            QTest::mouseClick(d->Button2, Qt::LeftButton);
        });
        w->action(QStringLiteral("actOpenOptions"))->trigger();
    }

    TAcceptedUserFolder FHome{"LoadDemoProjectAtStartup=0\r\n"};
    std::unique_ptr<TfrmHidewright> w;
};

// Empties the box, types `text` key by key and presses Return, which makes the box work the
// expression out: "2*0.01" typed over 0.05 leaves the value 0.02.
void typeAndEnter(TNumberBox* nb, const QString& text)
{
    nb->setFocus();
    nb->selectAll();
    nb->del();
    QTest::keyClicks(nb, text);
    QTest::keyClick(nb, Qt::Key_Return);
}

TEST_F(OptionsDialogWindow, ExpressionErrorsAreReportedAndTheValueStays)
{
    struct TCase {
        const char* typed;
        bool reported;
    };
    // An open parenthesis, a bare word and an operator without its right side must each be
    // reported; the last case is complete and must pass without a message.
    for (const TCase& c : {TCase{"(1+2", true}, TCase{"sqr", true}, TCase{"1+", true}, TCase{"2*0.01", false}}) {
        SCOPED_TRACE(c.typed);
        TPrompts::clearScript();
        TPrompts::setScripted(true);
        double value = 0;
        QString shown;
        // Each round starts from 0.05, the value a refused expression has to leave in place. Value
        // and text are copied out while the dialog is still open, so the checks below do not
        // depend on what Cancel does to the box.
        inSettings([&](TfrmOptions& d) {
            d.nbOP_AutoPitchGapAllowance->setValue(0.05);
            typeAndEnter(d.nbOP_AutoPitchGapAllowance, QString::fromLatin1(c.typed));
            QCoreApplication::processEvents();
            value = d.nbOP_AutoPitchGapAllowance->value();
            shown = d.nbOP_AutoPitchGapAllowance->text();
        });
        if (c.reported) {
            // Stops here unless there is exactly one message, since the next line reads the first
            // one.
            ASSERT_EQ(TPrompts::messages().size(), 1);
            EXPECT_FALSE(TPrompts::messages()[0].isEmpty());
            EXPECT_DOUBLE_EQ(value, 0.05);
            EXPECT_EQ(shown, QStringLiteral("0.05"));
        } else {
            EXPECT_TRUE(TPrompts::messages().isEmpty());
            EXPECT_DOUBLE_EQ(value, 0.02);
        }
    }
}

TEST_F(OptionsDialogWindow, DialogKeepsItsSizeAndShowsTheWholeCalibrationNote)
{
    for (const char* lang : {"en", "de", "ru", "ja"}) {
        SCOPED_TRACE(lang);
        w->setLanguage(QString::fromLatin1(lang));
        QSize size;
        QLabel* note = nullptr;
        int noteHeight = 0, noteNeeds = 0;
        QStringList clipped;
        // Everything is measured inside the loop, after the pending layout events, because the
        // sizes count only as the dialog is really shown.
        inSettings([&](TfrmOptions& d) {
            QCoreApplication::processEvents();
            size = d.size();
            note = d.findChild<QLabel*>(QStringLiteral("lblOP_PrintCalibrationNote"));
            noteHeight = note->contentsRect().height();
            // The note wraps, so its width says nothing about clipping; what counts is the height
            // its lines take at the present width.
            noteNeeds = note->heightForWidth(note->width());
            for (QWidget* c : d.findChildren<QWidget*>()) {
                if (!c->isVisible())
                    continue;
                // A label that does not wrap is clipped once its text is wider than its contents:
                // 120 px of text in 118 px adds its name to the list. Buttons are judged by their
                // size hint, which counts the frame around the text too.
                if (auto* l = qobject_cast<QLabel*>(c); l && !l->wordWrap() &&
                                                        l->fontMetrics().horizontalAdvance(l->text()) > l->contentsRect().width())
                    clipped << l->objectName();
                if (auto* b = qobject_cast<QAbstractButton*>(c); b && b->sizeHint().width() > b->width())
                    clipped << b->objectName();
            }
        });
        EXPECT_EQ(size, QSize(616, 720));
        EXPECT_GE(noteHeight, noteNeeds);
        EXPECT_TRUE(clipped.isEmpty()) << clipped.join(QLatin1Char(',')).toStdString();
    }
}

} // namespace
