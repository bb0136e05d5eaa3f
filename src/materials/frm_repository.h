#pragma once
// The repository window: the folders and templates of the parts repository as
// a tree, with placing, renaming, deleting, sorting, reordering and moving
// templates and folders, and making folders. A tool window over the main
// window, shown without blocking it; it works on the main window's
// repository and talks back through two callbacks (place a copy, write a
// template's file).
#include "model/hw_types.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class THW_Path;
class TPartsRepository;
class TRepositoryTreeItem;

class TfrmRepository : public QWidget {
    Q_OBJECT
public:
    // Places a copy of the template; no position: the default place.
    using TAddPartToCanvasProc =
        std::function<THW_Path*(const THW_Path& part, std::optional<TPointF> position, const TPointF& direction)>;
    // Writes the template's file; false when it failed (the callback reports it).
    using TSavePartProc = std::function<bool(const THW_Path& part)>;

    explicit TfrmRepository(QWidget* parent);
    ~TfrmRepository() override;

    // ---- hand-over from the main window --------------------------------------------------
    TPartsRepository* FRepository = nullptr;
    TAddPartToCanvasProc FAddPartProc;
    TSavePartProc FsavePartProc;
    // The text of a translator key in the current language (empty: none).
    std::function<QString(const QString& key)> FTranslate;
    // Stands in for the system beep (tests count them).
    std::function<void()> FBeep;
    // Set by every deletion, sort, up or down: the order file is written at
    // the next opening.
    bool FIndexChanged = false;

    // ---- building ------------------------------------------------------------------------------
    // With no parent: empties the view and shows the folder as the root.
    void setRepositoryTree(QTreeWidgetItem* parent, TRepositoryTreeItem* folder);
    void translateFolder();
    void clearMoveStatus();
    void updateButtonStatus();
    // Keeps every folder's expanded state in the model (before the tree file is written).
    void storeExpandedStates();
    // The names' column as wide as the widest name shown and at least as
    // wide as the view: a name is never cut short; where the view is
    // narrower than a name, it scrolls sideways.
    void fitNameColumn();
    // The width the view lacks to show every shown name whole without
    // scrolling sideways (0 when it has it).
    int widthLackedForNames() const;

    // ---- queries ------------------------------------------------------------------------------------
    // The template of the selected item; null for a folder or no selection.
    THW_Path* getSelectedTemplate() const;
    // False when the destination is the moved folder or lies inside it.
    bool checkNoLoop(const TRepositoryTreeItem* moved, const TRepositoryTreeItem* destination) const;
    QTreeWidgetItem* findTreeViewItemFromShape(const THW_Path* shape) const;
    bool moveMode() const { return FMoveMode; }
    TRepositoryTreeItem* treeRoot() const { return FTreeRoot; }
    static TRepositoryTreeItem* folderOf(const QTreeWidgetItem* item);
    static THW_Path* templateOf(const QTreeWidgetItem* item);

    // ---- handlers --------------------------------------------------------------------------------
    void sbAddToCanvasClick();
    void sbDeleteClick();
    void sbRenameClick();
    void btnSortTemplateClick();
    void sbRT_UpClick();
    void sbRT_DownClick();
    void sbRT_NewFolderClick();
    void sbRT_MoveClick();
    void tvRepositoryClick(QTreeWidgetItem* item);
    void tvRepositoryDblClick(QTreeWidgetItem* item);
    void tvRepositoryChange();
    void btnCloseClick();

    QTreeWidget* tvRepository = nullptr;
    QWidget* pnlMoveCaption = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QString tr2(const char* key, const char* english) const;
    void deleteRepositoryCore(THW_Path* part);
    void deleteRepositoryFolderCore(TRepositoryTreeItem* folder);
    // The selected items in tree order.
    QList<QTreeWidgetItem*> selectedInTreeOrder() const;
    // The folder an item lies in (the root for a top-level item).
    TRepositoryTreeItem* containingFolder(const QTreeWidgetItem* item) const;
    QTreeWidgetItem* makeFolderItem(TRepositoryTreeItem* folder);
    QTreeWidgetItem* makeTemplateItem(THW_Path* part);
    // Moves a view item to another parent (null: top level) at an index.
    void moveViewItem(QTreeWidgetItem* item, QTreeWidgetItem* newParent, int index);
    void beep();
    // Up (-1) or down (1) within the folder of the selected item.
    void stepSelected(int delta);

    TRepositoryTreeItem* FTreeRoot = nullptr;
    bool FMoveMode = false;
    QList<QTreeWidgetItem*> FMoveList;
};
