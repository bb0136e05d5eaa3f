#pragma once
// The leather tab of the main window: the shop and brand combos, the leather
// list with its pictures, links, price and description, the add, edit and
// delete buttons of each level, the list's move menu, catalog import and
// export, the catalog feed of the update check and the leather simulator
// tool's side of the window.
#include "materials/leather_list_entry.h"
#include "model/hw_types.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPlainTextEdit;
class QWidget;
class TEditor;
class TPanelHost;
class THW_Catalog;
class THW_CatalogDict;
class THW_CatalogGroup;
class THW_CatalogShop;
class TfrmCatalogItem;
class TUpdateCheck;

// What the leather tab asks of the window beyond the editor and its panel
// host: the catalog (null before it is read) and its folder, the item
// editor, the update check whose feed brings catalogs, and the leather
// simulator tool chosen as its button would.
struct TLeatherWindowServices {
    std::function<THW_CatalogDict*()> catalogDict;
    std::function<bool()> catalogFolderUsable;
    std::function<QString()> catalogPath;
    std::function<TfrmCatalogItem*()> catalogItemDialog;
    std::function<TUpdateCheck*()> updateCheck;
    std::function<void()> chooseLeatherSimulatorTool;
};

class TLeatherPanel : public QObject {
public:
    TLeatherPanel(TEditor& w, TLeatherWindowServices services);
    ~TLeatherPanel() override;

    // The chosen shop and brand, the selected list row and a row's leather
    // (row 0 is the placeholder "-").
    THW_CatalogShop* currentShop() const;
    THW_CatalogGroup* currentBrand() const;
    int selectedRow() const;
    THW_Catalog* leatherAt(int row) const;
    // The leather of the highlighted row of the list; the empty GUID when no
    // row is highlighted or the placeholder is.
    TGUID chosenLeather() const;
    THW_Catalog* placeholder() const { return FPlaceholder.get(); }

    // ---- list ----
    void resetLeatherList();
    void addLeatherListItem(THW_Catalog* item);
    void cmbLeatherShopChange();
    void cmbLeatherBrandChange();
    void lbLeatherItemsChange();
    // Opens the address a link label remembers.
    void linkLabelClick(QLabel* label);
    // Enables the entries of the list's pop-up menu for the selected row.
    void pmLeatherItemsPopup();
    void listItemLeatherClick(QListWidgetItem* item);

    // ---- commands ----
    void addShop();
    void editShop();
    void deleteShop();
    void addBrand();
    void editBrand();
    void deleteBrand();
    void addLeather();
    void editLeather();
    void deleteLeather();
    void moveLeather(bool up);
    void exportCatalog();
    void importCatalogFile();

    // The import routine of the file import and of the feed. While a catalog
    // command or a modal dialog runs, a text is held and imported once it has
    // ended; the result is then what the import is going to do. True when a
    // shop was added.
    bool importCatalogShopJson(const QString& text);
    // Texts held for later import.
    int heldImports() const { return FHeld.size(); }

    // Rebuilds the shop combo from the catalog and chooses a position.
    void rebuildShopCombo(int choose);
    // The leather simulator tool chosen as its button would (when it is enabled).
    void chooseLeatherSimulatorTool() const
    {
        if (FServices.chooseLeatherSimulatorTool)
            FServices.chooseLeatherSimulatorTool();
    }

private:
    friend class TCatalogCommand;
    THW_CatalogDict* dict() const;
    bool importNow(const QString& text);
    void flushHeld();
    // Writes the shop (when modified) and the index; a failure is shown.
    void saveShopNow(const THW_CatalogShop* shop);
    void showError(const QString& text);
    void rebuildBrandCombo(int choose);
    void fillListItem(QListWidgetItem* row, THW_Catalog* item);
    // Fills the editor for a leather (null: a new one) and shows it; true after OK.
    bool runLeatherEditor(THW_Catalog* leather);
    // Takes the editor's fields and cut picture into the leather.
    void takeLeatherFromEditor(THW_Catalog& leather);

    TPanelHost& host() const;
    QWidget* window() const;

    TEditor& W;
    TLeatherWindowServices FServices;
    QComboBox* FShops = nullptr;
    QComboBox* FBrands = nullptr;
    QListWidget* FList = nullptr;
    QLabel* FShopURL = nullptr;
    QLabel* FBrandURL = nullptr;
    QLabel* FPrice = nullptr;
    QPlainTextEdit* FDescription = nullptr;
    QMenu* FMenu = nullptr;
    std::unique_ptr<THW_Catalog> FPlaceholder;
    int FBusy = 0;
    QStringList FHeld;
};

// Wires the leather tab, the catalog feed and the leather picture of the
// drawing area's fill; runs once per window (the editor's panel host).
void installLeatherPanel(TEditor& w, TLeatherWindowServices services);
TLeatherPanel* leatherPanelOf(TEditor& w);
// The leather simulator tool chosen (after the common tool switch): the
// leather tab comes to the front and the catalog export is enabled.
void sbLeatherSimulatorClick(TEditor& w);

void registerLeatherCommands();
void actExportCatalogExecute(TEditor& editor);
void actImportCatalogExecute(TEditor& editor);
void actSimulateWithLeatherPictureExecute(TEditor& editor);
void actLeatherSim_RotateImageExecute(TEditor& editor);
