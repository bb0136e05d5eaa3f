#pragma once
// The command line of a window: a first argument names a project to open;
// "--instance-id" (any letter case) followed by an identifier marks a window
// started by "Open New Window" from another window.
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class TfrmHidewright;

inline constexpr const char* kInstanceIdSwitch = "--instance-id";

struct TCommandLineOutcome {
    bool handled = false;     // a new-window mark, or the project was read
    bool newWindow = false;   // "--instance-id" was among the arguments
    bool projectTried = false; // the first argument went to the project reader
    bool projectLoaded = false;
};

// Examines the arguments (program name excluded) in order. The first argument is
// handed to `loadProject` once, as soon as an argument other than the mark is met
// while nothing has been opened; the mark anywhere makes the result handled.
// A failed first argument is not tried again for each later argument.
TCommandLineOutcome examineCommandLine(const QStringList& args,
                                       const std::function<bool(const QString&)>& loadProject);

// The identifier a new window receives: local time as "hhmmsszzz" (nine digits).
QString newInstanceID(const QTime& time = QTime::currentTime());

// The project reader used for the command-line file. The file subsystem
// registers it; until then no project is read (and nothing is written).
using TProjectLoader = std::function<bool(TfrmHidewright*, const QString&)>;
void setCommandLineProjectLoader(TProjectLoader loader);
// True once a reader has been registered.
bool hasCommandLineProjectLoader();
bool loadCommandLineProject(TfrmHidewright* window, const QString& fileName);
