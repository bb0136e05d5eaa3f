#include "ui/prompts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>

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
    EXPECT_EQ(v, QStringLiteral("12"));
    TPrompts::queueText(QStringLiteral("/tmp/x/pattern"));
    EXPECT_EQ(TPrompts::saveFileName(nullptr, QString(), QString(), QStringLiteral("Project|*.hwc"), QStringLiteral("hwc")),
              QStringLiteral("/tmp/x/pattern.hwc"));
    EXPECT_EQ(TPrompts::openFileName(nullptr, QString(), QString(), QString()), QString());
    EXPECT_EQ(TPrompts::log().size(), 4u);
}

// A save dialog's file ends with its own extension, whatever dots the name
// holds, unless one of its own kind was typed.
TEST_F(PromptsTest, ASavedFileNameEndsWithTheDialogsOwnExtension)
{
    struct TCase {
        const char* typed;
        const char* filter;
        const char* ext;
        const char* expected;
    };
    const TCase cases[] = {
        // Names without a dot, with one in the middle, with several.
        {"/p/wallet", "DXF Format|*.dxf", "dxf", "/p/wallet.dxf"},
        {"/p/wallet v1.2", "DXF Format|*.dxf", "dxf", "/p/wallet v1.2.dxf"},
        {"/p/demo_2.0.8_en", "SVG Format|*.svg", "svg", "/p/demo_2.0.8_en.svg"},
        {"/p/wallet.hwc", "SVG Format|*.svg", "svg", "/p/wallet.hwc.svg"},
        {"/p/v1.2/wallet", "Hidewright CAD|*.hwc", "hwc", "/p/v1.2/wallet.hwc"},
        {"/p/bag.tar", "Hidewright CAD Catalog Data|*.ctlg", ".ctlg", "/p/bag.tar.ctlg"},
        {"/p/set 2.0", "Letter stamp file for Hidewright CAD|*.hwls", "hwls", "/p/set 2.0.hwls"},
        {"/p/print.", "PDF|*.pdf", "pdf", "/p/print.pdf"},
        // Its own kind typed: kept as typed, in any case.
        {"/p/wallet v1.2.dxf", "DXF Format|*.dxf", "dxf", "/p/wallet v1.2.dxf"},
        {"/p/wallet v1.2.DXF", "DXF Format|*.dxf", "dxf", "/p/wallet v1.2.DXF"},
        {"/p/demo_2.0.8_en.hwc", "Hidewright CAD|*.hwc", "hwc", "/p/demo_2.0.8_en.hwc"},
        {"/p/pic.jpeg", "Images|*.png;*.jpeg", "png", "/p/pic.jpeg"},
        {"/p/pic.jpeg", "Images (*.png *.jpeg)", "png", "/p/pic.jpeg"},
        // A name that is only the extension is no name with it.
        {"/p/.dxf", "DXF Format|*.dxf", "dxf", "/p/.dxf.dxf"},
        // No extension asked for, or no name: as typed.
        {"/p/wallet v1.2", "DXF Format|*.dxf", "", "/p/wallet v1.2"},
        {"", "DXF Format|*.dxf", "dxf", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(withOwnExtension(QString::fromUtf8(c.typed), QString::fromUtf8(c.filter), QString::fromUtf8(c.ext)),
                  QString::fromUtf8(c.expected));
        // The scripted dialog hands back the same.
        TPrompts::queueText(QString::fromUtf8(c.typed));
        EXPECT_EQ(TPrompts::saveFileName(nullptr, QString(), QString(), QString::fromUtf8(c.filter),
                                         QString::fromUtf8(c.ext)),
                  QString::fromUtf8(c.expected));
    }
}

TEST_F(PromptsTest, FilterConversion)
{
    EXPECT_EQ(TPrompts::toQtFilter(QStringLiteral("Hidewright CAD Translation TSV File|*.tsv")),
              QStringLiteral("Hidewright CAD Translation TSV File (*.tsv)"));
    EXPECT_EQ(TPrompts::toQtFilter(QStringLiteral("Images|*.png;*.jpg|All|*.*")),
              QStringLiteral("Images (*.png *.jpg);;All (*.*)"));
    EXPECT_EQ(TPrompts::toQtFilter(QStringLiteral("SVG (*.svg)")), QStringLiteral("SVG (*.svg)"));
}

// A message naming a path of 10,000 characters, shown for real: the box and
// its OK button stay on the screen, and the path keeps its start and its
// file name.
TEST(LongPathMessage, FitsTheScreenWithItsButtonAndKeepsBothEndsOfThePath)
{
    const QString path = QStringLiteral("/home/u/") + QString(9970, QLatin1Char('d')) + QStringLiteral("/tote.hwc");
    const QString text = QStringLiteral("%1\n\"%1\" does not exist.").arg(path);
    TPrompts::setScripted(false);
    QRect box, ok, room;
    QString shown;
    QTimer poll;
    poll.setInterval(10);
    int looks = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (m && m->isVisible() && ++looks > 3) {
            box = m->frameGeometry();
            room = m->screen()->availableGeometry();
            shown = m->text();
            if (QAbstractButton* b = m->button(QMessageBox::Ok)) {
                ok = QRect(b->mapToGlobal(QPoint(0, 0)), b->size());
                b->click();
            }
            poll.stop();
        } else if (looks > 500) {
            poll.stop();
        }
    });
    poll.start();
    TPrompts::messageDlg(text, TMsgDlgType::Error, mbOK);
    poll.stop();
    TPrompts::setScripted(true);
    ASSERT_FALSE(shown.isEmpty()) << "the message did not show";
    EXPECT_LE(box.width(), room.width());
    EXPECT_LE(box.height(), room.height());
    EXPECT_TRUE(room.contains(ok)) << ok.x() << "," << ok.y() << " in " << room.width() << "x" << room.height();
    for (const QString& line : shown.split(QLatin1Char('\n'))) {
        EXPECT_TRUE(line.contains(QStringLiteral("/home/u/d"))) << line.toStdString();
        EXPECT_TRUE(line.contains(QStringLiteral("/tote.hwc"))) << line.toStdString();
        EXPECT_LT(line.size(), 400);
    }
}

TEST(FitMessageText, ElidesOnlyWhatIsTooWideAndCutsTooManyLines)
{
    const QFontMetrics fm(QApplication::font());
    const int width = fm.horizontalAdvance(QString(40, QLatin1Char('x')));
    const QString longWord = QString(300, QLatin1Char('a')) + QStringLiteral("END.hwc");
    const QString fitted = fitMessageText(QStringLiteral("Cannot open ") + longWord + QStringLiteral(" now"), fm, width, 10);
    EXPECT_TRUE(fitted.startsWith(QStringLiteral("Cannot open aaa"))) << fitted.toStdString();
    EXPECT_TRUE(fitted.endsWith(QStringLiteral("END.hwc now"))) << fitted.toStdString();
    EXPECT_TRUE(fitted.contains(QChar(0x2026)));
    EXPECT_LE(fm.horizontalAdvance(fitted.section(QLatin1Char(' '), 2, 2)), width);
    // A long sentence of short words is the box's to wrap, left whole.
    const QString sentence = QString(QStringLiteral("short words ")).repeated(40).trimmed();
    EXPECT_EQ(fitMessageText(sentence, fm, width, 10), sentence);
    // Lines beyond the limit give way to one ellipsis.
    QStringList many;
    for (int i = 0; i < 50; ++i)
        many << QString::number(i);
    const QStringList cut = fitMessageText(many.join('\n'), fm, width, 10).split('\n');
    ASSERT_EQ(cut.size(), 10);
    EXPECT_EQ(cut.front(), QStringLiteral("0"));
    EXPECT_EQ(cut.back(), QString(QChar(0x2026)));
}

namespace {

// The text without the zero-width spaces that mark where it may break.
QString withoutBreaks(QString t)
{
    return t.remove(QChar(0x200B));
}

// The widest line of `text` laid out as a word-wrapped label of `width` lays it out.
qreal widestWrappedLine(const QString& text, const QFont& font, int width, int& lineCount)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal widest = 0;
    lineCount = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        widest = std::max(widest, line.naturalTextWidth());
        ++lineCount;
    }
    layout.endLayout();
    return widest;
}

} // namespace

// Japanese and Chinese write a sentence without spaces: a long one is no
// path, keeps every character and wraps between characters within the box.
TEST(FitMessageText, JapaneseAndChineseSentencesKeepEveryCharacterAndWrap)
{
    const QFont font(QStringLiteral("IPAGothic"));
    const QFontMetrics fm(font);
    const int width = 300;
    const QString japanese = QStringLiteral(
        "右下の隅に縦方向と横方向の100mmのスケールが印刷されます。印刷されたスケールの実際の長さを測ってください。"
        "ちょうど100mmでない場合は、[編集]->[設定...]の「印刷スケールの校正」を設定してください。");
    const QString chinese = QStringLiteral(
        "右下角将打印水平和垂直方向的100mm比例尺。请测量其实际长度。如果不正好是100mm，请在[编辑]->[设置...]中设置打印比例校准。");
    for (const QString& base : {japanese, chinese}) {
        QString sentence = base;
        while (sentence.size() < 200)
            sentence += base;
        sentence.truncate(200);
        ASSERT_GT(fm.horizontalAdvance(sentence), 3 * width);
        const QString fitted = fitMessageText(sentence, fm, width, 10);
        EXPECT_EQ(withoutBreaks(fitted), sentence) << fitted.toStdString();
        EXPECT_FALSE(fitted.contains(QChar(0x2026))) << fitted.toStdString();
        int lines = 0;
        EXPECT_LE(widestWrappedLine(fitted, font, width, lines), width) << fitted.toStdString();
        EXPECT_GE(lines, 3);
    }
    // The same sentence naming a path: the path gives way, the words stay.
    const QString path = QStringLiteral("/home/u/") + QString(400, QLatin1Char('d')) + QStringLiteral("/tote.hwc");
    const QString withPath = QStringLiteral("ファイル「") + path + QStringLiteral("」を開けません。") + japanese;
    const QString fitted = fitMessageText(withPath, fm, width, 10);
    EXPECT_TRUE(fitted.startsWith(QStringLiteral("ファイル「/home/u/d"))) << fitted.toStdString();
    EXPECT_TRUE(withoutBreaks(fitted).contains(QStringLiteral("/tote.hwc」を開けません。") + japanese))
        << fitted.toStdString();
    EXPECT_TRUE(fitted.contains(QChar(0x2026)));
    EXPECT_LT(fitted.size(), withPath.size() - 300);
}

// A long word that names no path or file is not cut either: it breaks between
// its letters where the box ends.
TEST(FitMessageText, ALongWordThatIsNoPathBreaksBetweenLetters)
{
    const QFontMetrics fm(QApplication::font());
    const int width = fm.horizontalAdvance(QString(40, QLatin1Char('x')));
    const QString word = QString(300, QLatin1Char('a')) + QStringLiteral("END");
    const QString fitted = fitMessageText(QStringLiteral("Cannot read ") + word + QStringLiteral(" now"), fm, width, 10);
    EXPECT_EQ(withoutBreaks(fitted), QStringLiteral("Cannot read ") + word + QStringLiteral(" now"));
    int lines = 0;
    EXPECT_LE(widestWrappedLine(fitted, QApplication::font(), width, lines), width);
    EXPECT_GE(lines, 4);
}

// The Japanese notice after printing a calibration page, shown for real: the
// box holds every character of it.
TEST(LongJapaneseMessage, TheBoxShowsEveryCharacter)
{
    QString sentence = QStringLiteral(
        "右下の隅に縦方向と横方向の100mmのスケールが印刷されます。印刷されたスケールの実際の長さを測ってください。");
    while (sentence.size() < 200)
        sentence += sentence;
    QString shown;
    TPrompts::setScripted(false);
    TPrompts::setDialogRunner([&shown](QDialog& d) {
        if (auto* m = qobject_cast<QMessageBox*>(&d))
            shown = m->text();
        return int(QMessageBox::Ok);
    });
    TPrompts::messageDlg(sentence, TMsgDlgType::Information, mbOK);
    TPrompts::setDialogRunner(nullptr);
    TPrompts::setScripted(true);
    EXPECT_EQ(withoutBreaks(shown), sentence) << shown.toStdString();
}
