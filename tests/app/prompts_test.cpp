/*
 * Checks the prompts in scripted mode, where answers queued by a test are used up in order and no
 * user is needed. Queue, messages and log are static, so they are cleared around each test. The
 * filter conversion is tested apart from them, as a plain change of text.
 */
#include "ui/prompts.h"

#include <gtest/gtest.h>

class PromptsTest : public ::testing::Test {
protected:
    void SetUp() override { TPrompts::clearScript(); }
    void TearDown() override { TPrompts::clearScript(); }
};

TEST_F(PromptsTest, ScriptedAnswersInOrderAndSafeDefaults)
{
    ASSERT_TRUE(TPrompts::isScripted());
    TPrompts::queueButton(mrYes);
    EXPECT_EQ(TPrompts::messageDlg(QStringLiteral("Save changes?"), TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel), mrYes);
    // Nothing queued: the safest button.
    EXPECT_EQ(TPrompts::messageDlg(QStringLiteral("again"), TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel), mrCancel);
    // Without a queued answer Cancel is chosen if offered, otherwise No; a lone OK is the answer
    // further down.
    EXPECT_EQ(TPrompts::messageDlg(QStringLiteral("yes or no"), TMsgDlgType::Confirmation, mbYes | mbNo), mrNo);
    // An answer that is not among the buttons is not taken.
    TPrompts::queueButton(mrYes);
    EXPECT_EQ(TPrompts::messageDlg(QStringLiteral("info"), TMsgDlgType::Information, mbOK), mrOk);
    EXPECT_EQ(TPrompts::messages(),
              QStringList({QStringLiteral("Save changes?"), QStringLiteral("again"), QStringLiteral("yes or no"), QStringLiteral("info")}));
}

TEST_F(PromptsTest, InputAndFileDialogs)
{
    QString v = QStringLiteral("5");
    TPrompts::queueText(QStringLiteral("12"));
    EXPECT_TRUE(TPrompts::inputQuery(QStringLiteral("Length"), QStringLiteral("mm"), v));
    EXPECT_EQ(v, QStringLiteral("12"));
    TPrompts::queueCancel();
    EXPECT_FALSE(TPrompts::inputQuery(QStringLiteral("Length"), QStringLiteral("mm"), v));
    // A cancelled input leaves the caller's text as it was.
    EXPECT_EQ(v, QStringLiteral("12"));
    TPrompts::queueText(QStringLiteral("/tmp/x/pattern"));
    // The name was typed without an extension, so the default one is added.
    EXPECT_EQ(TPrompts::saveFileName(nullptr, QString(), QString(), QStringLiteral("Project|*.hwc"), QStringLiteral("hwc")),
              QStringLiteral("/tmp/x/pattern.hwc"));
    // With nothing queued a file dialog counts as cancelled.
    EXPECT_EQ(TPrompts::openFileName(nullptr, QString(), QString(), QString()), QString());
    // Two inputs, one save and one open: cancelled prompts are logged too.
    EXPECT_EQ(TPrompts::log().size(), 4u);
}

TEST_F(PromptsTest, FilterConversion)
{
    EXPECT_EQ(TPrompts::toQtFilter(QStringLiteral("Hidewright CAD Translation TSV File|*.tsv")),
              QStringLiteral("Hidewright CAD Translation TSV File (*.tsv)"));
    // Label and patterns alternate between bars; semicolons become spaces and the pairs are joined
    // by ";;". Text without a bar passes unchanged.
    EXPECT_EQ(TPrompts::toQtFilter(QStringLiteral("Images|*.png;*.jpg|All|*.*")),
              QStringLiteral("Images (*.png *.jpg);;All (*.*)"));
    EXPECT_EQ(TPrompts::toQtFilter(QStringLiteral("SVG (*.svg)")), QStringLiteral("SVG (*.svg)"));
}
