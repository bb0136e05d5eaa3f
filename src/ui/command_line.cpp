/*
 * examineCommandLine sorts out the arguments and calls the reader it is given, while
 * loadCommandLineProject uses the one registered reader, kept in projectLoader. Until one is
 * registered, loading returns false.
 */
#include "ui/command_line.h"

namespace {

TProjectLoader& projectLoader()
{
    static TProjectLoader loader;
    return loader;
}

} // namespace

TCommandLineOutcome examineCommandLine(const QStringList& args,
                                       const std::function<bool(const QString&)>& loadProject)
{
    TCommandLineOutcome out;
    for (const QString& arg : args) {
        // With "--instance-id 101500123" the mark sets handled first, so the identifier after it
        // is not taken for a project.
        if (arg.compare(QLatin1String(kInstanceIdSwitch), Qt::CaseInsensitive) == 0) {
            out.newWindow = true;
            out.handled = true;
        } else if (!out.handled && !out.projectTried) {
            out.projectTried = true;
            // The first argument is passed, not the current one: if "a" fails to load, "b" after
            // it is not tried.
            out.projectLoaded = loadProject ? loadProject(args.first()) : false;
            out.handled = out.projectLoaded;
        }
    }
    return out;
}

QString newInstanceID(const QTime& time)
{
    return time.toString(QStringLiteral("HHmmsszzz"));
}

void setCommandLineProjectLoader(TProjectLoader loader)
{
    projectLoader() = std::move(loader);
}

bool hasCommandLineProjectLoader()
{
    return static_cast<bool>(projectLoader());
}

bool loadCommandLineProject(TfrmHidewright* window, const QString& fileName)
{
    if (!projectLoader())
        return false;
    return projectLoader()(window, fileName);
}
