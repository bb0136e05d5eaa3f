#include "ui/prompts.h"

#include "ui/window_placement.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLayout>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QShowEvent>
#include <QStringList>
#include <QTextBoundaryFinder>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace {

std::function<QString(const QString&)>& phraseSource()
{
    static std::function<QString(const QString&)> f;
    return f;
}

std::function<int(QDialog&)>& dialogRunner()
{
    static std::function<int(QDialog&)> f;
    return f;
}

int runDialog(QDialog& d)
{
    return dialogRunner() ? dialogRunner()(d) : d.exec();
}

struct ScriptAnswer {
    std::optional<TModalResult> button;
    std::optional<QString> text; // nullopt with no button = cancel
};

struct ScriptState {
    bool scripted = false;
    std::deque<ScriptAnswer> answers;
    std::vector<TPromptRecord> log;
};

ScriptState& state()
{
    static ScriptState s;
    return s;
}

std::optional<ScriptAnswer> nextAnswer()
{
    auto& q = state().answers;
    if (q.empty())
        return std::nullopt;
    ScriptAnswer a = q.front();
    q.pop_front();
    return a;
}

TModalResult safestButton(int buttons)
{
    if (buttons & mbCancel) return mrCancel;
    if (buttons & mbNo) return mrNo;
    if (buttons & mbOK) return mrOk;
    if (buttons & mbAbort) return mbAbort;
    if (buttons & mbIgnore) return mbIgnore;
    if (buttons & mbYes) return mrYes;
    return mrNone;
}

QString scriptedText(TPromptRecord::Kind kind, const QString& caption, const QString& text, bool& ok,
                     const QString& dir = QString())
{
    state().log.push_back({kind, caption, text, dir});
    ok = false;
    if (auto a = nextAnswer()) {
        if (a->text) {
            ok = true;
            return *a->text;
        }
    }
    return {};
}

} // namespace

namespace {

// Where a line may break inside `text`, as the label's word wrap breaks it
// (between the characters of Japanese and Chinese, after a hyphen, ...): a
// stretch between two such places wider than `maxWidth` gets a zero-width
// space between characters wherever it would leave the box, so that the label
// wraps it there and every character still shows.
QString wrapAtCharacters(const QString& text, const QFontMetrics& metrics, int maxWidth)
{
    if (text.isEmpty() || metrics.horizontalAdvance(text) <= maxWidth)
        return text;
    QString out;
    QTextBoundaryFinder lines(QTextBoundaryFinder::Line, text);
    qsizetype start = 0;
    for (qsizetype end = lines.toNextBoundary(); end > 0; end = lines.toNextBoundary()) {
        const QString piece = text.mid(start, end - start);
        start = end;
        if (metrics.horizontalAdvance(piece) <= maxWidth) {
            out += piece;
            continue;
        }
        // Cut only between whole characters (a base letter with its marks,
        // a surrogate pair).
        QTextBoundaryFinder chars(QTextBoundaryFinder::Grapheme, piece);
        qsizetype chunkStart = 0, lastFit = 0;
        for (qsizetype at = chars.toNextBoundary(); at > 0; at = chars.toNextBoundary()) {
            if (lastFit > chunkStart && metrics.horizontalAdvance(piece.mid(chunkStart, at - chunkStart)) > maxWidth) {
                out += piece.mid(chunkStart, lastFit - chunkStart);
                out += QChar(0x200B);
                chunkStart = lastFit;
            }
            lastFit = at;
        }
        out += piece.mid(chunkStart);
    }
    out += text.mid(start);
    return out;
}

// A stretch of a run without blanks that may name a path, a file or an
// address: no Japanese or Chinese text in it, no quotes or brackets around it.
const QRegularExpression& pathCandidate()
{
    static const QRegularExpression re(
        QStringLiteral("[^\\s\\x{2E80}-\\x{10FFFF}\"'\\x{201C}\\x{201D}\\x{2018}\\x{2019}\\x{00AB}\\x{00BB}\\x{201E}<>()\\[\\]{}]+"));
    return re;
}

// A path ("/home/u/tote.hwc", "C:\\work\\a.hwc"), an address
// ("https://..."), or a file name ("tote.hwc").
bool namesAPathOrFile(const QString& s)
{
    static const QRegularExpression fileName(QStringLiteral("[^.]\\.[A-Za-z0-9]{1,8}[.,;:!?]*$"));
    return s.contains(QLatin1Char('/')) || s.contains(QLatin1Char('\\')) || fileName.match(s).hasMatch();
}

// A run without blanks too wide for the box: the paths and file names in it
// keep their start and their end with an ellipsis between; everything else
// wraps at character boundaries.
QString fitWideRun(const QString& run, const QFontMetrics& metrics, int maxWidth)
{
    QString out;
    qsizetype at = 0;
    for (auto it = pathCandidate().globalMatch(run); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QString piece = m.captured();
        if (!namesAPathOrFile(piece))
            continue;
        out += wrapAtCharacters(run.mid(at, m.capturedStart() - at), metrics, maxWidth);
        out += metrics.horizontalAdvance(piece) > maxWidth ? metrics.elidedText(piece, Qt::ElideMiddle, maxWidth)
                                                           : piece;
        at = m.capturedEnd();
    }
    out += wrapAtCharacters(run.mid(at), metrics, maxWidth);
    return out;
}

} // namespace

QString fitMessageText(const QString& text, const QFontMetrics& metrics, int maxWidth, int maxLines)
{
    static const QRegularExpression unbroken(QStringLiteral("\\S+"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (maxLines > 0 && lines.size() > maxLines) {
        lines = lines.mid(0, maxLines - 1);
        lines << QString(QChar(0x2026));
    }
    for (QString& line : lines) {
        QString out;
        qsizetype at = 0;
        for (auto it = unbroken.globalMatch(line); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            out += line.mid(at, m.capturedStart() - at);
            const QString word = m.captured();
            out += metrics.horizontalAdvance(word) > maxWidth ? fitWideRun(word, metrics, maxWidth) : word;
            at = m.capturedEnd();
        }
        out += line.mid(at);
        line = out;
    }
    return lines.join(QLatin1Char('\n'));
}

namespace {

// A message box at least as wide as its title bar needs to show its whole
// title: the box sizes itself to its text when it shows (a short message
// gives a narrow box, whose title the window manager would cut), and only
// then can it be widened.
class TTitleWideMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* e) override
    {
        QMessageBox::showEvent(e);
        widenToTitle();
    }
    // The box fixes its size to its text again at each layout request.
    bool event(QEvent* e) override
    {
        const bool done = QMessageBox::event(e);
        if (e->type() == QEvent::LayoutRequest && isVisible())
            widenToTitle();
        return done;
    }

private:
    void widenToTitle()
    {
        const QRect area = availableAreaOf(parentWidget() ? parentWidget()->window() : this);
        int need = captionWidthNeeded(shownWindowTitle(this));
        if (area.isValid())
            need = std::min(need, area.width() - frameAllowance(this).width());
        if (width() >= need)
            return;
        int height = this->height();
        if (QLayout* l = layout()) {
            l->activate();
            height = std::max(l->totalMinimumSize().height(),
                              l->hasHeightForWidth() ? l->totalHeightForWidth(need) : height);
        }
        setFixedSize(need, height);
        // Its own size request would undo the width just given.
        QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
        if (parentWidget())
            centreOnWindow(this, parentWidget());
    }
};

} // namespace

TModalResult TPrompts::messageDlg(const QString& text, TMsgDlgType type, int buttons, QWidget* parent)
{
    if (buttons == 0)
        buttons = mbOK;
    if (state().scripted) {
        state().log.push_back({TPromptRecord::Kind::Message, QString(), text, QString()});
        if (auto a = nextAnswer())
            if (a->button && (*a->button & buttons))
                return *a->button;
        return safestButton(buttons);
    }
    TTitleWideMessageBox box(parent);
    // However long a path in it, the box fits the screen with its buttons.
    {
        QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
        const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 600);
        const QFontMetrics metrics(box.font());
        const int lineHeight = std::max(1, metrics.lineSpacing());
        box.setText(fitMessageText(text, metrics, std::max(200, room.width() / 2),
                                   std::max(4, (room.height() / 2) / lineHeight)));
    }
    switch (type) {
    case TMsgDlgType::Warning: box.setIcon(QMessageBox::Warning); break;
    case TMsgDlgType::Error: box.setIcon(QMessageBox::Critical); break;
    case TMsgDlgType::Information: box.setIcon(QMessageBox::Information); break;
    case TMsgDlgType::Confirmation: box.setIcon(QMessageBox::Question); break;
    case TMsgDlgType::Custom: break;
    }
    struct Map { int ours; QMessageBox::StandardButton qt; };
    static const Map map[] = {{mbYes, QMessageBox::Yes}, {mbNo, QMessageBox::No}, {mbOK, QMessageBox::Ok},
                              {mbCancel, QMessageBox::Cancel}, {mbAbort, QMessageBox::Abort},
                              {mbRetry, QMessageBox::Retry}, {mbIgnore, QMessageBox::Ignore},
                              {mbAll, QMessageBox::YesToAll}};
    QMessageBox::StandardButtons qtButtons;
    for (const Map& m : map)
        if (buttons & m.ours)
            qtButtons |= m.qt;
    box.setStandardButtons(qtButtons);
    static const struct {
        QMessageBox::StandardButton qt;
        const char* key;
        const char* english;
    } words[] = {{QMessageBox::Yes, "btnPromptYes", "&Yes"},       {QMessageBox::No, "btnPromptNo", "&No"},
                 {QMessageBox::Ok, "btnPromptOK", "OK"},           {QMessageBox::Cancel, "btnPromptCancel", "Cancel"},
                 {QMessageBox::Abort, "btnPromptAbort", "Abort"},  {QMessageBox::Retry, "btnPromptRetry", "Retry"},
                 {QMessageBox::Ignore, "btnPromptIgnore", "Ignore"},
                 {QMessageBox::YesToAll, "btnPromptYesToAll", "Yes to &All"}};
    for (const auto& w : words)
        if (QAbstractButton* b = box.button(w.qt))
            b->setText(buttonText(QString::fromLatin1(w.key), QString::fromLatin1(w.english)));
    const int r = runDialog(box);
    for (const Map& m : map)
        if (r == m.qt)
            return m.ours;
    return safestButton(buttons);
}

void TPrompts::showMessage(const QString& text, QWidget* parent)
{
    messageDlg(text, TMsgDlgType::Information, mbOK, parent);
}

bool TPrompts::inputQuery(const QString& caption, const QString& prompt, QString& value, QWidget* parent)
{
    if (state().scripted) {
        bool ok = false;
        const QString t = scriptedText(TPromptRecord::Kind::Input, caption, prompt, ok);
        if (ok)
            value = t;
        return ok;
    }
    QInputDialog dlg(parent);
    dlg.setInputMode(QInputDialog::TextInput);
    dlg.setWindowTitle(caption);
    dlg.setLabelText(prompt);
    dlg.setTextValue(value);
    // A long caption ("Register selected shapes as ...") shows whole; the
    // dialog opens centred on its parent's window. The box lays itself out
    // when it is shown and then shrinks to its contents, so the width for the
    // caption is given once it shows, and the box centred again at that width.
    fitWidthToCaption(&dlg);
    QTimer::singleShot(0, &dlg, [&dlg, parent] {
        fitWidthToCaption(&dlg);
        if (parent)
            centreOnWindow(&dlg, parent);
    });
    dlg.setOkButtonText(buttonText(QStringLiteral("btnPromptOK"), QStringLiteral("OK")));
    dlg.setCancelButtonText(buttonText(QStringLiteral("btnPromptCancel"), QStringLiteral("Cancel")));
    const bool ok = runDialog(dlg) == QDialog::Accepted;
    if (ok)
        value = dlg.textValue();
    return ok;
}

QString TPrompts::openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter)
{
    if (state().scripted) {
        bool ok = false;
        return scriptedText(TPromptRecord::Kind::OpenFile, caption, filter, ok, dir);
    }
    return QFileDialog::getOpenFileName(parent, caption, dir, toQtFilter(filter));
}

QString TPrompts::saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                               const QString& defaultExt)
{
    // The dialog does not ask about the name typed: the name that will be
    // written may differ from it (an extension added), and the question is
    // asked for that one. No opens the dialog again on that name.
    QString start = dir;
    for (;;) {
        QString name;
        if (state().scripted) {
            bool ok = false;
            name = scriptedText(TPromptRecord::Kind::SaveFile, caption, filter, ok, start);
        } else {
            name = QFileDialog::getSaveFileName(parent, caption, start, toQtFilter(filter), nullptr,
                                                QFileDialog::DontConfirmOverwrite);
        }
        const QString final = withOwnExtension(name, filter, defaultExt);
        if (final.isEmpty() || confirmReplace(final, parent))
            return final;
        start = final;
    }
}

QString TPrompts::replaceQuestion(const QString& fileName)
{
    return buttonText(QStringLiteral("FileExistsReplace"),
                      QStringLiteral("%1 already exists. Do you want to replace it?"))
        .replace(QStringLiteral("%1"), QFileInfo(fileName).fileName());
}

bool TPrompts::confirmReplace(const QString& fileName, QWidget* parent)
{
    // A link that leads nowhere names no file yet; one that leads to a file
    // replaces that file.
    if (fileName.isEmpty() || !QFileInfo::exists(fileName))
        return true;
    return messageDlg(replaceQuestion(fileName), TMsgDlgType::Confirmation, mbYes | mbNo, parent) == mrYes;
}

QString withOwnExtension(const QString& name, const QString& filter, const QString& defaultExt)
{
    QString ext = defaultExt;
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    if (name.isEmpty() || ext.isEmpty())
        return name;
    // The dialog's own kinds: every "*.ext" of its filter, and its default.
    QStringList own{ext};
    static const QRegularExpression pattern(QStringLiteral("\\*\\.([^\\s;|()*?]+)"));
    for (auto it = pattern.globalMatch(filter); it.hasNext();)
        own << it.next().captured(1);
    const QString file = QFileInfo(name).fileName();
    for (const QString& e : own)
        if (file.size() > e.size() + 1 && file.endsWith(QLatin1Char('.') + e, Qt::CaseInsensitive))
            return name;
    // A name typed with a dot at its end takes the extension after it.
    return name.endsWith(QLatin1Char('.')) ? name + ext : name + QLatin1Char('.') + ext;
}

QString TPrompts::folderName(QWidget* parent, const QString& caption, const QString& dir)
{
    if (state().scripted) {
        bool ok = false;
        return scriptedText(TPromptRecord::Kind::Folder, caption, dir, ok, dir);
    }
    QFileDialog dlg(parent, caption, dir);
    dlg.setFileMode(QFileDialog::Directory);
    dlg.setOption(QFileDialog::ShowDirsOnly, true);
    dlg.setLabelText(QFileDialog::Accept, buttonText(QStringLiteral("SelectFolder"), QStringLiteral("Select Folder")));
    dlg.setLabelText(QFileDialog::Reject, buttonText(QStringLiteral("btnPromptCancel"), QStringLiteral("Cancel")));
    if (runDialog(dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().constFirst();
}

void TPrompts::setPhraseSource(std::function<QString(const QString& key)> source)
{
    phraseSource() = std::move(source);
}

QString TPrompts::buttonText(const QString& key, const QString& english)
{
    if (phraseSource()) {
        const QString t = phraseSource()(key);
        if (!t.isEmpty())
            return t;
    }
    return english;
}

void TPrompts::setDialogRunner(std::function<int(QDialog&)> runner)
{
    dialogRunner() = std::move(runner);
}

QString TPrompts::toQtFilter(const QString& filter)
{
    if (!filter.contains(QLatin1Char('|')))
        return filter;
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        out << QStringLiteral("%1 (%2)").arg(parts[i], patterns);
    }
    return out.join(QStringLiteral(";;"));
}

void TPrompts::setScripted(bool on)
{
    state().scripted = on;
}

bool TPrompts::isScripted()
{
    return state().scripted;
}

void TPrompts::queueButton(TModalResult r)
{
    state().answers.push_back({r, std::nullopt});
}

void TPrompts::queueText(const QString& text)
{
    state().answers.push_back({std::nullopt, text});
}

void TPrompts::queueCancel()
{
    state().answers.push_back({std::nullopt, std::nullopt});
}

const std::vector<TPromptRecord>& TPrompts::log()
{
    return state().log;
}

QStringList TPrompts::messages()
{
    QStringList out;
    for (const TPromptRecord& r : state().log)
        if (r.kind == TPromptRecord::Kind::Message)
            out << r.text;
    return out;
}

void TPrompts::clearScript()
{
    state().answers.clear();
    state().log.clear();
}
