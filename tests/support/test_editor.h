#pragma once
// TTestEditor: an editor without a window for tests of tools and commands. It
// holds a document state, a canvas state, default options and palette, and
// components in maps by name; it counts undo pushes, repaints and the other
// services, so a test can tell exactly what a tool or a command asked for.
#include "model/options.h"
#include "canvas/canvas_services.h"
#include "canvas/canvas_state.h"
#include "canvas/editor.h"
#include "model/line_palette.h"
#include "model/hw_state.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

class TTestEditor : public TEditor {
public:
    TTestEditor();
    TTestEditor(const TTestEditor&) = delete;
    TTestEditor& operator=(const TTestEditor&) = delete;

    THWState& state() override { return FState; }
    const THWState& state() const override { return FState; }
    TCanvasState& canvas() override { return FCanvas; }
    const TCanvasState& canvas() const override { return FCanvas; }
    THW_Options& options() override { return FOptions; }
    const THW_Options& options() const override { return FOptions; }
    TLinePalette& palette() override { return FPalette; }
    const TLinePalette& palette() const override { return FPalette; }
    TCanvasServices& services() override { return FServices; }
    // Translations set in Translations; other keys come back as they are.
    QString translate(const QString& key) const override { return Translations.value(key, key); }

    // Pushes a real snapshot into the state's history and counts it.
    void pushUndoSnapshot() override;
    void repaintDrawingArea() override { ++Repaints; }
    // Unselects every shape of the document and counts it.
    void deselectAll() override;
    void refreshSelectionInfo() override { ++SelectionRefreshes; }
    void showPathInfo(THW_Path* path) override { PathInfoShown.push_back(path); }
    void refreshLayerList() override { ++LayerListRefreshes; }
    void setBusy(bool busy) override { BusyCalls.push_back(busy); }
    // The palette's selected entry.
    int getSelectedPalletIndex() const override;
    // On the shell clock, which a test may drive.
    bool isDebounced(const QString& key, qint64 intervalMs) override;
    void switchToSelectTool() override { CurrentTool = QStringLiteral("sbSelect"); }
    TPrickingIron* selectedPrickingIron() const override { return Iron; }
    int selectedNumOfBlades() const override { return NumOfBlades; }

    QString currentToolName() const override { return CurrentTool; }
    bool isChecked(const QString& name) const override { return Checked.value(name, false); }
    void setChecked(const QString& name, bool checked) override { Checked.insert(name, checked); }
    double valueOf(const QString& name) const override { return Values.value(name, 0.0); }
    // Values are as shown: in inches while the options' unit is inches.
    double lengthOf(const QString& name) const override;
    void setValue(const QString& name, double value) override { Values.insert(name, value); }
    void setLength(const QString& name, double mm) override;
    QString textOf(const QString& name) const override { return Texts.value(name); }
    void setText(const QString& name, const QString& text) override { Texts.insert(name, text); }
    void showPage(const QString& name) override { PagesShown.push_back(name); }
    void setActionEnabled(const QString& name, bool enabled) override { ActionsEnabled.insert(name, enabled); }
    int tagOf(const QString& name) const override { return Tags.value(name, 0); }
    void setTag(const QString& name, int tag) override { Tags.insert(name, tag); }
    void updateMandalaCopies(THW_Path* item, bool withIntersections) override
    {
        MandalaCopiesUpdated.push_back({item, withIntersections});
        if (FServices.updateMandalaCopies)
            FServices.updateMandalaCopies(item);
    }

    // ---- what a test sets ----------------------------------------------------------
    QString CurrentTool;
    QHash<QString, bool> Checked;
    QHash<QString, double> Values;
    QHash<QString, QString> Texts;
    QHash<QString, QString> Translations;
    QHash<QString, int> Tags;
    TPrickingIron* Iron = nullptr;  // not owned
    int NumOfBlades = 1;

    // ---- what a test reads -----------------------------------------------------------
    int UndoPushes = 0;
    int Repaints = 0;
    int Deselects = 0;
    int SelectionRefreshes = 0;
    int LayerListRefreshes = 0;
    std::vector<THW_Path*> PathInfoShown;
    std::vector<bool> BusyCalls;
    QStringList PagesShown;
    QHash<QString, bool> ActionsEnabled;
    std::vector<std::pair<THW_Path*, bool>> MandalaCopiesUpdated;

private:
    THWState FState;
    TCanvasState FCanvas;
    THW_Options FOptions;
    TLinePalette FPalette;
    TCanvasServices FServices;
    QHash<QString, qint64> FDebounce;
};
