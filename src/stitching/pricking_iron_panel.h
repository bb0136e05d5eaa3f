#pragma once
// The pricking-iron panel of the main window: the presets and their file at
// start and exit, the tree of irons, the iron and blade count chosen in it,
// and the stitching controls beside it. The window holds one and answers the
// editor's iron questions from it.
#include <QString>
#include <memory>
#include <vector>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;
class TEditor;
class TPanelHost;
class TPrickingIron;
class TPrickingIronGroup;
class TPrickingIronPresets;
class TStitchCanvasTool;

class TPrickingIronPanel {
public:
    TPrickingIronPanel(TEditor& editor, TPanelHost& host);
    ~TPrickingIronPanel();
    TPrickingIronPanel(const TPrickingIronPanel&) = delete;
    TPrickingIronPanel& operator=(const TPrickingIronPanel&) = delete;

    void createDefaultPrickingIrons(bool upgradeOnly);
    void loadPrickingIronGroups();
    bool savePrickingIronGroups();
    void fillPrickingIronTree();
    void selectDefaultPrickingIron();
    TPrickingIronGroup* findPrickingIronGroup(const QString& bladeType, float pitch, bool bladeOnly) const;
    void ClickedPrickingIron(QTreeWidgetItem* item);
    // Connects the stitching controls (inverted mode, pitch or hole count,
    // the blade reduction, the simulation's boxes) and gives the drawing area
    // the stitch tool's clicks and the linking of holes by hand.
    void wireStitchingPanel();

    std::unique_ptr<TPrickingIronPresets> FPrickingIrons;
    // Irons made for hole references no preset matches; kept until the window
    // ends, since shapes, snapshots and the copy buffer point at them.
    std::vector<std::unique_ptr<TPrickingIronGroup>> FUnknownIrons;
    TPrickingIron* FSelectedPrickingIron = nullptr;
    int FSelectedNumOfBlades = 1;
    bool FDefaultIronsCreated = false;

private:
    QWidget* window() const;
    QTreeWidget* tree() const;
    TEditor& FEditor;
    TPanelHost& FHost;
};
