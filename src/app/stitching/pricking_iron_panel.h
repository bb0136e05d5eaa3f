#pragma once
// The pricking-iron panel of the main window: the presets and their file at
// start and exit, the tree of irons, and the iron and blade count chosen in
// it. The window holds one and answers the editor's iron questions from it.
#include <QString>
#include <memory>
#include <vector>

class QTreeWidgetItem;
class TfrmHidewright;
class TPrickingIron;
class TPrickingIronGroup;
class TPrickingIronPresets;

class TPrickingIronPanel {
public:
    explicit TPrickingIronPanel(TfrmHidewright& window);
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

    std::unique_ptr<TPrickingIronPresets> FPrickingIrons;
    // Irons made for hole references no preset matches; kept until the window
    // ends, since shapes, snapshots and the copy buffer point at them.
    std::vector<std::unique_ptr<TPrickingIronGroup>> FUnknownIrons;
    TPrickingIron* FSelectedPrickingIron = nullptr;
    int FSelectedNumOfBlades = 1;
    bool FDefaultIronsCreated = false;

private:
    TfrmHidewright& FWindow;
};
