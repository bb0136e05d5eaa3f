// Every dialog that saves a file asks before it replaces one, and asks about
// the file that will be written: a name typed without its extension gets the
// extension after the dialog, and the question is then asked for that name.
// No keeps the old file whole.
#include "app/frm_hidewright.h"

#include "file_dialogs_window_test.h"
#include "canvas/canvas_test_support.h"
#include "files/frm_preview.h"
#include "files/frm_svg_export_options.h"
#include "files/print_command.h"
#include "generators/frm_letter_stamp_simulator.h"
#include "generators/generator_commands.h"
#include "materials/frm_catalog_shop.h"
#include "materials/leather_catalog.h"
#include "model/hw_state.h"
#include "ui/prompts.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QByteArray kOld = "the user's old file, not to be lost\n";

class ReplaceQuestionWindow : public TFileDialogsWindowTest {
protected:
    void SetUp() override
    {
        TFileDialogsWindowTest::SetUp();
        TfrmCatalogRecord::setModalRunner([](TfrmCatalogRecord& d) {
            d.edName->setText(QStringLiteral("Shop"));
            return int(QDialog::Accepted);
        });
        printHooks() = TPrintHooks{};
        printHooks().pageSetupDialog = [](QPrinter&) { return true; };
        printHooks().preview = [](TfrmPreview& d) {
            d.btnExecutePrint->click();
            return d.result();
        };
        line(TPointF(0.0f, 0.0f), TPointF(40.0f, 10.0f));
    }
    void TearDown() override
    {
        printHooks() = TPrintHooks{};
        TfrmCatalogRecord::setModalRunner(nullptr);
        TFileDialogsWindowTest::TearDown();
    }

    // Runs one dialog's command with `typed` as the name given in its dialog
    // and `answer` queued for a question that may follow.
    void save(const char* dialog, const QString& typed, TModalResult answer)
    {
        const QString d = QString::fromLatin1(dialog);
        if (d == QLatin1String("pdf")) {
            printDialogs = 0;
            printHooks().printDialog = [this, typed](QPrinter& p) {
                // The dialog hands back what was typed; a second showing is cancelled.
                if (++printDialogs > 1)
                    return false;
                p.setOutputFormat(QPrinter::PdfFormat);
                p.setOutputFileName(typed);
                return true;
            };
            TPrompts::queueButton(mrOk);  // the note that a PDF is made by printing
            TPrompts::queueButton(answer);
            w->action(QStringLiteral("actPrint"))->trigger();
            if (w->timerPrint->isActive())
                w->timerPrintTimer();
            return;
        }
        TPrompts::queueText(typed);
        TPrompts::queueButton(answer);
        if (d == QLatin1String("project")) {
            w->action(QStringLiteral("actSaveProjectAs"))->trigger();
        } else if (d == QLatin1String("dxf")) {
            w->action(QStringLiteral("actExportAsDXF"))->trigger();
        } else if (d == QLatin1String("svg")) {
            w->action(QStringLiteral("actExportAsSVG"))->trigger();
        } else if (d == QLatin1String("catalog")) {
            if (!w->catalogDict() || w->catalogDict()->count() == 0) {
                clickButton("sbLeatherSimulator");
                clickButton("sbLeather_addShop");
            }
            w->action(QStringLiteral("actExportCatalog"))->trigger();
        } else if (d == QLatin1String("stamp set")) {
            TfrmLetterStampSimulator* s = letterStampSimulatorOf(*w);
            ASSERT_NE(s, nullptr);
            s->btnLS_Export->click();
        } else {
            FAIL() << dialog;
        }
    }
    void clickButton(const char* name)
    {
        auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(b, nullptr) << name;
        b->click();
    }
    // How many times the replace question was asked about `file`.
    int questionsAbout(const QString& file) const
    {
        int n = 0;
        for (const QString& m : TPrompts::messages())
            if (m == QFileInfo(file).fileName() + QStringLiteral(" already exists. Do you want to replace it?"))
                ++n;
        return n;
    }
    int questions() const
    {
        int n = 0;
        for (const QString& m : TPrompts::messages())
            if (m.contains(QLatin1String("already exists")))
                ++n;
        return n;
    }

    int printDialogs = 0;
};

TEST_F(ReplaceQuestionWindow, EverySaveDialogAsksBeforeReplacingTheFileItWritesAndNoKeepsIt)
{
    // The print dialog's own question gives way to the program's: every
    // dialog's one question is the program's, about the file written.
    const struct {
        const char* dialog;
        const char* ext;
    } dialogs[] = {{"project", "hwc"}, {"dxf", "dxf"},      {"svg", "svg"},
                   {"pdf", "pdf"},     {"catalog", "ctlg"}, {"stamp set", "hwls"}};
    const struct {
        const char* what;
        bool typedWithExtension;
        bool exists;
        TModalResult answer;
    } cases[] = {
        {"typed without extension, file there, No", false, true, mrNo},
        {"typed without extension, file there, Yes", false, true, mrYes},
        {"typed without extension, no such file", false, false, mrYes},
        {"typed with extension, file there, No", true, true, mrNo},
        {"typed with extension, file there, Yes", true, true, mrYes},
        {"typed with extension, no such file", true, false, mrYes},
    };
    int n = 0;
    for (const auto& d : dialogs) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(d.dialog) + ": " + c.what);
            // A name with dots of its own, as "wallet v1.2".
            const QString base = dir.filePath(QStringLiteral("wallet v1.%1").arg(++n));
            const QString final = base + QLatin1Char('.') + QLatin1String(d.ext);
            if (c.exists) {
                QFile f(final);
                ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                f.write(kOld);
            }
            TPrompts::clearScript();
            save(d.dialog, c.typedWithExtension ? final : base, c.answer);

            const bool asked = c.exists;
            EXPECT_EQ(questionsAbout(final), asked ? 1 : 0) << TPrompts::messages().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(questions(), asked ? 1 : 0);
            const QByteArray now = bytesOfFile(final);
            if (asked && c.answer == mrNo) {
                EXPECT_EQ(now, kOld);
            } else {
                EXPECT_FALSE(now.isEmpty());
                EXPECT_NE(now, kOld);
            }
            // Nothing under the name as typed, when that is another name.
            if (!c.typedWithExtension) {
                EXPECT_FALSE(QFile::exists(base));
            }
            if (HasFailure())
                return;
        }
    }
}

TEST_F(ReplaceQuestionWindow, NoShowsTheDialogAgainOnTheNameThatWouldHaveBeenWritten)
{
    const QString base = dir.filePath(QStringLiteral("out"));
    const QString final = base + QStringLiteral(".dxf");
    {
        QFile f(final);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kOld);
    }
    const QString other = dir.filePath(QStringLiteral("other.dxf"));
    TPrompts::clearScript();
    TPrompts::queueText(base);
    TPrompts::queueButton(mrNo);
    TPrompts::queueText(other);
    w->action(QStringLiteral("actExportAsDXF"))->trigger();
    std::vector<QString> starts;
    for (const TPromptRecord& r : TPrompts::log())
        if (r.kind == TPromptRecord::Kind::SaveFile)
            starts.push_back(r.dir);
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[1], final);
    EXPECT_EQ(bytesOfFile(final), kOld);
    EXPECT_TRUE(bytesOfFile(other).contains("ENTITIES"));
}

} // namespace
