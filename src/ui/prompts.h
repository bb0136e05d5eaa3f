#pragma once
#include <functional>
// Every message box, input box and file dialog of the program goes through this
// service, so that tests can answer them ("Yes", type "12", pick this file) and
// the program never blocks unattended.
#include <QString>
#include <QStringList>
#include <deque>
#include <vector>

class QWidget;

enum class TMsgDlgType { Warning, Error, Information, Confirmation, Custom };

// Buttons, combinable; results are one of them (or mrNone).
enum TMsgDlgBtn : int {
    mbYes = 1 << 0,
    mbNo = 1 << 1,
    mbOK = 1 << 2,
    mbCancel = 1 << 3,
    mbAbort = 1 << 4,
    mbRetry = 1 << 5,
    mbIgnore = 1 << 6,
    mbAll = 1 << 7,
};
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrYes = mbYes;
constexpr TModalResult mrNo = mbNo;
constexpr TModalResult mrOk = mbOK;
constexpr TModalResult mrCancel = mbCancel;

struct TPromptRecord {
    enum class Kind { Message, Input, OpenFile, SaveFile, Folder };
    Kind kind = Kind::Message;
    QString caption;
    QString text;
    // The folder (or file name) a file or folder dialog was asked to start in.
    QString dir;
};

class QDialog;
class QFontMetrics;

// The text of a message made to fit a box of at most `maxWidth` pixels. In a
// run without a space wider than that, a path, an address or a file name
// keeps its start and its end with an ellipsis between; any other text (a
// sentence in Japanese or Chinese, which has no spaces) keeps every character
// and may break between characters: where the box's line breaking finds no
// place to break within the width, a zero-width space is put in. The lines
// beyond `maxLines` give way to one ellipsis line.
QString fitMessageText(const QString& text, const QFontMetrics& metrics, int maxWidth, int maxLines);

// The file name a save dialog hands back, ending with the dialog's own
// extension: a name that ends with one of the extensions of `filter` (or with
// `defaultExt`), in any case, is kept; any other gets `defaultExt` added,
// whatever dots it holds ("wallet v1.2" becomes "wallet v1.2.dxf"). Filters
// as TPrompts takes them; an empty name or extension changes nothing.
QString withOwnExtension(const QString& name, const QString& filter, const QString& defaultExt);

class TPrompts {
public:
    // Modal message with the given buttons; returns the button pressed.
    static TModalResult messageDlg(const QString& text, TMsgDlgType type, int buttons, QWidget* parent = nullptr);
    // Information with an OK button.
    static void showMessage(const QString& text, QWidget* parent = nullptr);
    // Input box; false when cancelled. `value` is the initial text and the result.
    static bool inputQuery(const QString& caption, const QString& prompt, QString& value, QWidget* parent = nullptr);
    // File dialogs; the empty text when cancelled. Filters may be written either
    // "Name|*.ext|Other|*.a;*.b" or in Qt's "Name (*.ext);;Other (*.a *.b)".
    static QString openFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter);
    // With `defaultExt`, the name handed back ends with an extension of its
    // own kind (withOwnExtension). When a file of that final name exists, the
    // replace question is asked for it; No shows the dialog again.
    static QString saveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                                const QString& defaultExt = QString());
    // Asks whether the existing file `fileName` may be replaced (true also
    // when there is no such file): for a name the program made of the one
    // the user gave, which no dialog has asked about.
    static bool confirmReplace(const QString& fileName, QWidget* parent = nullptr);
    // "<name> already exists. Do you want to replace it?" in the interface
    // language (the phrase of "FileExistsReplace").
    static QString replaceQuestion(const QString& fileName);
    static QString folderName(QWidget* parent, const QString& caption, const QString& dir);

    static QString toQtFilter(const QString& filter);

    // The words of the prompts' own buttons in the interface language: the
    // source gives the phrase of a key ("btnPromptOK", "btnPromptCancel",
    // "btnPromptYes", "btnPromptNo", "btnPromptAbort", "btnPromptRetry",
    // "btnPromptIgnore", "btnPromptYesToAll", "SelectFolder", and the replace
    // question "FileExistsReplace"), empty when it has none; the English word
    // is used then. No source: English.
    static void setPhraseSource(std::function<QString(const QString& key)> source);
    static QString buttonText(const QString& key, const QString& english);
    // Runs a prompt's dialog in place of its modal loop (tests look at the
    // dialog and close it); null: the dialog's own exec().
    static void setDialogRunner(std::function<int(QDialog&)> runner);

    // Scripting for unattended runs. While scripted, no dialog is shown: each
    // prompt is recorded and takes the next queued answer. With no answer queued
    // a message takes its safest button (Cancel, else No, else OK), an input box
    // and a file dialog are cancelled.
    static void setScripted(bool on);
    static bool isScripted();
    static void queueButton(TModalResult r);
    static void queueText(const QString& text); // input boxes and file dialogs
    static void queueCancel();                  // input boxes and file dialogs
    static const std::vector<TPromptRecord>& log();
    static QStringList messages(); // texts of the messages shown, in order
    static void clearScript();      // drops queued answers and the log
};
