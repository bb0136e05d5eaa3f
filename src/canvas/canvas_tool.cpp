/*
 * Keeps one process-wide table from button name to factory, and lets each editor's tool set build
 * its tool objects from it on demand. select() and current() both go through find(), which asks
 * the table first and the set's own objects second. Withdrawing a registration therefore also
 * drops the object, at its next lookup.
 */
#include "canvas/canvas_tool.h"

#include <QHash>

#include <algorithm>

namespace {

QHash<QString, TCanvasToolFactory>& factories()
{
    // Created on the first call, so a registration made during static initialisation already finds
    // the table.
    static QHash<QString, TCanvasToolFactory> f;
    return f;
}

} // namespace

void registerCanvasTool(const QString& buttonName, TCanvasToolFactory factory)
{
    if (!factory) {
        factories().remove(buttonName);
        return;
    }
    factories().insert(buttonName, std::move(factory));
}

void unregisterCanvasTool(const QString& buttonName)
{
    factories().remove(buttonName);
}

bool hasCanvasTool(const QString& buttonName)
{
    return factories().contains(buttonName);
}

QStringList registeredCanvasTools()
{
    QStringList names = factories().keys();
    std::sort(names.begin(), names.end());
    return names;
}

TCanvasTool* TCanvasToolSet::find(const QString& buttonName)
{
    const auto factory = factories().constFind(buttonName);
    if (buttonName.isEmpty() || factory == factories().constEnd()) {
        // A tool whose registration was withdrawn is not used any more.
        FTools.erase(buttonName);
        return nullptr;
    }
    auto it = FTools.find(buttonName);
    // Replacing a factory does not rebuild an object made earlier: the old one stays in use.
    if (it == FTools.end() || !it->second) {
        std::unique_ptr<TCanvasTool> tool = factory.value()();
        if (!tool)
            return nullptr;
        it = FTools.insert_or_assign(buttonName, std::move(tool)).first;
    }
    return it->second.get();
}

void TCanvasToolSet::select(TEditor& editor, const QString& buttonName)
{
    // Pressing the same button again starts its construction afresh too.
    if (TCanvasTool* old = find(FCurrent))
        old->deactivate(editor);
    FCurrent = buttonName;
    if (TCanvasTool* tool = find(buttonName))
        tool->activate(editor);
}
