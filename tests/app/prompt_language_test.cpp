// The prompts' words follow the interface language the language menu sets.
#include "app/language_menu.h"
#include "ui/multilang.h"
#include "ui/prompts.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

// The prompts' own buttons read in the interface language, whether the
// prompt is a message, an input box or the folder picker.
class PromptWords : public ::testing::Test {
protected:
    void SetUp() override
    {
        TPrompts::clearScript();
        // With scripting off the prompts build real Qt dialogs and hand them to the dialog runner,
        // which is the only way to read their buttons.
        TPrompts::setScripted(false);
        TMultiLang table;
        applyPromptLanguage(table, QStringLiteral("de"));
    }
    void TearDown() override
    {
        // All of this state is static. The runner set by the test refers to that test's locals, so
        // it must not outlast it, and scripting goes back on because other tests count on it.
        TPrompts::setDialogRunner(nullptr);
        TPrompts::setPhraseSource(nullptr);
        TPrompts::setScripted(true);
        TPrompts::clearScript();
    }
    // The texts of the dialog's push buttons, as they would show.
    static QStringList buttonsOf(QDialog& d)
    {
        // The dialog is really shown for a moment, since isVisible() is what tells the buttons a
        // user would see from those merely created.
        d.show();
        QCoreApplication::processEvents();
        QStringList out;
        for (QPushButton* b : d.findChildren<QPushButton*>())
            if (b->isVisible())
                out << b->text().remove(QLatin1Char('&'));
        // Sorted because the order of a dialog's buttons depends on the platform's style; the
        // expected lists are in alphabetical order for the same reason.
        out.sort();
        d.hide();
        return out;
    }
};

TEST_F(PromptWords, MessageInputAndFolderButtonsComeFromTheTable)
{
    QStringList message, input, folder;
    QString accept, reject;
    // Takes the place of running each dialog: it tells the kind of prompt by its class, notes the
    // words and returns the result code the user's choice would have given.
    TPrompts::setDialogRunner([&](QDialog& d) {
        if (qobject_cast<QMessageBox*>(&d)) {
            message = buttonsOf(d);
            return int(QMessageBox::No);
        }
        if (qobject_cast<QInputDialog*>(&d)) {
            input = buttonsOf(d);
            return int(QDialog::Rejected);
        }
        // The picker's words are read as its accept and reject labels, not from its push buttons.
        // The directory mode shows that it asks for a folder and not for a file.
        if (auto* f = qobject_cast<QFileDialog*>(&d)) {
            accept = f->labelText(QFileDialog::Accept);
            reject = f->labelText(QFileDialog::Reject);
            EXPECT_EQ(f->fileMode(), QFileDialog::Directory);
        }
        return int(QDialog::Rejected);
    });
    // The runner answers with Qt's No, which has to come back as the program's own mrNo.
    EXPECT_EQ(TPrompts::messageDlg(QStringLiteral("?"), TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel), mrNo);
    EXPECT_EQ(message, QStringList({QStringLiteral("Abbrechen"), QStringLiteral("Ja"), QStringLiteral("Nein")}));
    QString v;
    EXPECT_FALSE(TPrompts::inputQuery(QStringLiteral("Vorlage"), QStringLiteral("Name:"), v));
    EXPECT_EQ(input, QStringList({QStringLiteral("Abbrechen"), QStringLiteral("OK")}));
    // A rejected picker gives an empty name.
    EXPECT_EQ(TPrompts::folderName(nullptr, QStringLiteral("Ordner"), QString()), QString());
    EXPECT_EQ(accept, QStringLiteral("Ordner auswählen"));
    EXPECT_EQ(reject, QStringLiteral("Abbrechen"));
}

TEST(PromptWordsTable, EveryLanguageHasItsOwnWordsForThePromptButtons)
{
    TMultiLang table;
    for (const QString& lang : table.languageCodes())
        for (const char* key : {"btnPromptOK", "btnPromptCancel", "btnPromptYes", "btnPromptNo", "btnPromptAbort",
                                "btnPromptRetry", "btnPromptIgnore", "btnPromptYesToAll", "SelectFolder"}) {
            QString phrase;
            // A key that is there with an empty phrase fails too, as it would leave a button
            // blank.
            EXPECT_TRUE(table.findPhrase(lang, QString::fromLatin1(key), phrase) && !phrase.isEmpty())
                << lang.toStdString() << " " << key;
        }
}

// The table's codes are not always the names Qt uses for its translations: "pb" becomes pt_BR,
// "am" becomes hy and "zh-cn" changes its separator and case, while "de", "ja" and "ro" stay as
// they are.
TEST(QtLocaleNames, TableCodesMapToQtTranslationNames)
{
    const std::pair<const char*, const char*> cases[] = {
        {"pb", "pt_BR"}, {"zh-cn", "zh_CN"}, {"de", "de"}, {"ja", "ja"}, {"am", "hy"}, {"ro", "ro"}};
    for (const auto& [code, qt] : cases)
        EXPECT_EQ(qtLocaleNameOf(QString::fromLatin1(code)), QString::fromLatin1(qt)) << code;
}
