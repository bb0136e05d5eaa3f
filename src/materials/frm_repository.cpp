/*
 * Shows the repository's folder tree in a tree widget and applies each edit to both the folder
 * objects and the view items. Every item carries its kind and a raw pointer to its folder or
 * template, and a folder points back to its item, so handlers can go from one side to the other.
 * In each folder the view lists the subfolders first and the templates after them, in the order of
 * the folder's two lists; the code that inserts, steps and sorts relies on this. A move takes two
 * steps: the button stores the selected items, and the next click in the tree names the
 * destination. Signals are blocked while the code rearranges the view, so that half-done states do
 * not reach the handlers.
 */
#include "materials/frm_repository.h"

#include "ui/prompts.h"
#include "materials/parts_repository.h"
#include "model/hw_path.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHBoxLayout>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QSet>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// Each item holds its folder or template: the kind, then the object.
constexpr int kKindRole = Qt::UserRole;
constexpr int kObjectRole = Qt::UserRole + 1;
// An item with no stored kind reads as 0, which matches neither value, so folderOf and templateOf
// both return null for it.
enum TItemKind { ikFolder = 1, ikTemplate = 2 };

// The red band that asks for the destination of a move.
class TMoveCaptionPanel : public QWidget {
public:
    explicit TMoveCaptionPanel(QWidget* parent) : QWidget(parent) {}
    QString FText;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor::fromRgba(0xFFFF0000u));
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, FText);
    }
};

// The object name matters: updateButtonStatus looks the buttons up by it. Without focus a click on
// a button leaves the keyboard where it was.
QPushButton* makeButton(QWidget* parent, const char* name, const char* text, bool enabled)
{
    auto* b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setEnabled(enabled);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The place among all siblings, folders and templates counted together. With two folders before
// it, the first template has index 2 here but index 0 in its folder's FShapes.
int indexInView(const QTreeWidgetItem* item)
{
    if (const QTreeWidgetItem* parent = item->parent())
        return parent->indexOfChild(const_cast<QTreeWidgetItem*>(item));
    return item->treeWidget()->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item));
}

int siblingCount(const QTreeWidgetItem* item)
{
    if (const QTreeWidgetItem* parent = item->parent())
        return parent->childCount();
    return item->treeWidget()->topLevelItemCount();
}

} // namespace

// Builds the widgets and ties their signals to the handlers. The tree stays empty until
// setRepositoryTree is called, so the buttons that need a selection start disabled.
TfrmRepository::TfrmRepository(QWidget* parent) : QWidget(parent, Qt::Tool)
{
    setObjectName(QStringLiteral("frmRepository"));
    setWindowTitle(QStringLiteral("Template Repository"));
    resize(420, 520);

    auto* outer = new QVBoxLayout(this);
    auto* caption = new TMoveCaptionPanel(this);
    caption->setObjectName(QStringLiteral("pnlMoveCaption"));
    caption->setFixedHeight(26);
    caption->hide();
    pnlMoveCaption = caption;
    outer->addWidget(caption);

    auto* row = new QHBoxLayout;
    outer->addLayout(row, 1);
    tvRepository = new QTreeWidget(this);
    tvRepository->setObjectName(QStringLiteral("tvRepository"));
    tvRepository->setHeaderHidden(true);
    tvRepository->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tvRepository->setFocusPolicy(Qt::NoFocus);
    // tvRepositoryDblClick toggles the folder itself; with Qt's own toggling left on, a double
    // click would open and close it again at once.
    tvRepository->setExpandsOnDoubleClick(false);
    tvRepository->setDragEnabled(false);
    // Key presses arrive at the tree itself but resizes at its viewport, so eventFilter has to
    // watch both.
    tvRepository->installEventFilter(this);
    tvRepository->viewport()->installEventFilter(this);
    // Names are never elided: the column takes the widest of them.
    tvRepository->header()->setStretchLastSection(false);
    tvRepository->setTextElideMode(Qt::ElideNone);
    tvRepository->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    row->addWidget(tvRepository, 1);

    auto* buttons = new QVBoxLayout;
    row->addLayout(buttons);
    struct B {
        const char* name;
        const char* text;
        bool enabled;
        void (TfrmRepository::*handler)();
    };
    const B list[] = {
        {"sbAddToCanvas", "Add To Canvas", false, &TfrmRepository::sbAddToCanvasClick},
        {"sbRename", "Rename", false, &TfrmRepository::sbRenameClick},
        {"btnSortTemplate", "Sort", false, &TfrmRepository::btnSortTemplateClick},
        {"sbDelete", "Delete", false, &TfrmRepository::sbDeleteClick},
        {"sbRT_NewFolder", "New Folder", true, &TfrmRepository::sbRT_NewFolderClick},
        {"sbRT_Move", "Move", false, &TfrmRepository::sbRT_MoveClick},
        {"sbRT_Up", "Up", false, &TfrmRepository::sbRT_UpClick},
        {"sbRT_Down", "Down", false, &TfrmRepository::sbRT_DownClick},
    };
    for (const B& b : list) {
        QPushButton* button = makeButton(this, b.name, b.text, b.enabled);
        // The handler pointer is copied into the lambda because the list is local and gone when
        // the constructor returns.
        connect(button, &QPushButton::clicked, this, [this, h = b.handler] { (this->*h)(); });
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    QPushButton* close = makeButton(this, "btnClose", "Close", true);
    connect(close, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    buttons->addWidget(close);

    connect(tvRepository, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) { tvRepositoryClick(item); });
    connect(tvRepository, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { tvRepositoryDblClick(item); });
    connect(tvRepository, &QTreeWidget::itemSelectionChanged, this, [this] { tvRepositoryChange(); });
    // The model follows the user's expanding and collapsing.
    connect(tvRepository, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (TRepositoryTreeItem* f = folderOf(item))
            f->FIsExpanded = true;
        fitNameColumn();
    });
    connect(tvRepository, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
        if (TRepositoryTreeItem* f = folderOf(item))
            f->FIsExpanded = false;
        fitNameColumn();
    });
    connect(tvRepository, &QTreeWidget::itemChanged, this, [this] { fitNameColumn(); });
}

TfrmRepository::~TfrmRepository()
{
    // The model may already be gone: nothing below may reach it.
    tvRepository->blockSignals(true);
    tvRepository->viewport()->removeEventFilter(this);
    FMoveList.clear();
}

// Falls back to the English text when there is no translator, when it returns an empty text, or
// when it hands back the key itself.
QString TfrmRepository::tr2(const char* key, const char* english) const
{
    const QString k = QLatin1String(key);
    const QString t = FTranslate ? FTranslate(k) : QString();
    return t.isEmpty() || t == k ? QString::fromUtf8(english) : t;
}

void TfrmRepository::beep()
{
    if (FBeep)
        FBeep();
    else
        QApplication::beep();
}

// The kind is checked before the cast, since the stored number alone does not tell a folder from a
// template. A null item gives null, which lets callers pass an empty selection straight in.
TRepositoryTreeItem* TfrmRepository::folderOf(const QTreeWidgetItem* item)
{
    if (!item || item->data(0, kKindRole).toInt() != ikFolder)
        return nullptr;
    return reinterpret_cast<TRepositoryTreeItem*>(item->data(0, kObjectRole).value<quintptr>());
}

THW_Path* TfrmRepository::templateOf(const QTreeWidgetItem* item)
{
    if (!item || item->data(0, kKindRole).toInt() != ikTemplate)
        return nullptr;
    return reinterpret_cast<THW_Path*>(item->data(0, kObjectRole).value<quintptr>());
}

QTreeWidgetItem* TfrmRepository::makeFolderItem(TRepositoryTreeItem* folder)
{
    auto* item = new QTreeWidgetItem(QStringList(folder->FName));
    item->setData(0, kKindRole, int(ikFolder));
    item->setData(0, kObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(folder)));
    item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    // The link back from the folder; translateFolder, the move and the deletion reach the item
    // through it. Templates have no such link and are searched for with findTreeViewItemFromShape.
    folder->FTreeViewItem = item;
    return item;
}

QTreeWidgetItem* TfrmRepository::makeTemplateItem(THW_Path* part)
{
    auto* item = new QTreeWidgetItem(QStringList(part->Name()));
    item->setData(0, kKindRole, int(ikTemplate));
    item->setData(0, kObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(part)));
    return item;
}

// ---- building --------------------------------------------------------------------------------------

void TfrmRepository::setRepositoryTree(QTreeWidgetItem* parent, TRepositoryTreeItem* folder)
{
    // Fills the view depth first. Only the outermost call comes without a parent, so the clearing,
    // the new root and the column fit happen once; the root folder itself gets no item and its
    // contents become the top level.
    if (!folder)
        return;
    if (!parent) {
        // The stored items are about to be deleted by the clear, so the list must not keep
        // pointers to them.
        FMoveList.clear();
        const QSignalBlocker block(tvRepository);
        tvRepository->clear();
        FTreeRoot = folder;
    }
    for (const auto& sub : folder->FTreeItems) {
        QTreeWidgetItem* item = makeFolderItem(sub.get());
        if (parent)
            parent->addChild(item);
        else
            tvRepository->addTopLevelItem(item);
        setRepositoryTree(item, sub.get());
        const QSignalBlocker block(tvRepository);
        // The item has to be in the tree by now, as expanding an item without a view has no
        // effect. Blocked signals keep this from running the itemExpanded handler for each folder.
        item->setExpanded(sub->FIsExpanded);
    }
    for (THW_Path* part : folder->FShapes) {
        QTreeWidgetItem* item = makeTemplateItem(part);
        if (parent)
            parent->addChild(item);
        else
            tvRepository->addTopLevelItem(item);
    }
    if (!parent)
        fitNameColumn();
}

// Renames the built-in folders to the current language, in the model and, where an item exists, in
// the view. A folder whose ID has no translation keeps the name it has.
void TfrmRepository::translateFolder()
{
    if (!FTreeRoot)
        return;
    for (const QString& id : builtInRepositoryFolderIDs()) {
        TRepositoryTreeItem* folder = FTreeRoot->findTreeItemByID(id);
        if (!folder)
            continue;
        const QString t = FTranslate ? FTranslate(id) : QString();
        if (t.isEmpty() || t == id)
            continue;
        folder->FName = t;
        if (folder->FTreeViewItem)
            folder->FTreeViewItem->setText(0, t);
    }
    fitNameColumn();
}

namespace {

// The width of the widest name the tree shows, its indentation included.
int namesWidth(const QAbstractItemView* view)
{
    // Called through the base class on purpose: QTreeView makes this method protected, while
    // QAbstractItemView has it public.
    return view->sizeHintForColumn(0);
}

} // namespace

// With names 300 wide and a viewport of 250 the column becomes 300 and the view scrolls; with a
// viewport of 400 it becomes 400. It runs on each item change and viewport resize, so an unchanged
// width is left alone.
void TfrmRepository::fitNameColumn()
{
    const int names = namesWidth(tvRepository);
    const int wanted = std::max(names, tvRepository->viewport()->width());
    if (tvRepository->columnWidth(0) != wanted)
        tvRepository->setColumnWidth(0, wanted);
}

int TfrmRepository::widthLackedForNames() const
{
    // The view's room for names inside its frame, a vertical scroll bar
    // reserved (a window not shown yet has laid out no scroll bars).
    const int room = tvRepository->width() - 2 * tvRepository->frameWidth() -
                     tvRepository->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tvRepository);
    // For example, a tree 300 wide with a frame of 1 and a scroll bar of 16 has room for 282;
    // names of 310 then lack 28.
    return std::max(0, namesWidth(tvRepository) - room);
}

void TfrmRepository::clearMoveStatus()
{
    FMoveMode = false;
    FMoveList.clear();
    pnlMoveCaption->hide();
}

// Reads the view directly, so it also catches states that changed while the tree's signals were
// blocked.
void TfrmRepository::storeExpandedStates()
{
    for (QTreeWidgetItemIterator it(tvRepository); *it; ++it)
        if (TRepositoryTreeItem* f = folderOf(*it))
            f->FIsExpanded = (*it)->isExpanded();
}

QList<QTreeWidgetItem*> TfrmRepository::selectedInTreeOrder() const
{
    QList<QTreeWidgetItem*> out;
    for (QTreeWidgetItemIterator it(tvRepository, QTreeWidgetItemIterator::Selected); *it; ++it)
        out << *it;
    return out;
}

void TfrmRepository::updateButtonStatus()
{
    const QList<QTreeWidgetItem*> sel = selectedInTreeOrder();
    const int n = int(sel.size());
    // The last selected item stands for the selection, but the tests using it all ask for exactly
    // one item first, so a null pointer is never followed.
    const QTreeWidgetItem* p = sel.isEmpty() ? nullptr : sel.last();
    const auto enable = [this](const char* name, bool on) {
        if (auto* b = findChild<QPushButton*>(QLatin1String(name)))
            b->setEnabled(on);
    };
    enable("btnSortTemplate", n == 1);
    enable("sbRename", n == 1);
    enable("sbAddToCanvas", n == 1 && templateOf(p));
    // These two tests count folders and templates together. The first template below a folder
    // therefore has Up enabled, though stepSelected will not carry it past the folder.
    enable("sbRT_Up", n == 1 && indexInView(p) > 0);
    enable("sbRT_Down", n == 1 && indexInView(p) < siblingCount(p) - 1);
    enable("sbDelete", n > 0);
    enable("sbRT_Move", n > 0);
}

// ---- queries ---------------------------------------------------------------------------------------

THW_Path* TfrmRepository::getSelectedTemplate() const
{
    QTreeWidgetItem* item = tvRepository->currentItem();
    // The current item can be unselected, for instance after a Ctrl+click that takes it out of the
    // selection; the first selected item in tree order is used then.
    if (!item || !item->isSelected()) {
        const QList<QTreeWidgetItem*> sel = selectedInTreeOrder();
        item = sel.isEmpty() ? nullptr : sel.first();
    }
    return templateOf(item);
}

bool TfrmRepository::checkNoLoop(const TRepositoryTreeItem* moved, const TRepositoryTreeItem* destination) const
{
    if (moved == destination)
        return false;
    // Is the destination below the moved folder?
    auto* m = const_cast<TRepositoryTreeItem*>(moved);
    // Searches from the moved folder downwards for a folder that holds the destination; finding
    // one means the destination lies inside, at whatever depth.
    return m->findParentTreeItem(destination) == nullptr;
}

QTreeWidgetItem* TfrmRepository::findTreeViewItemFromShape(const THW_Path* shape) const
{
    for (QTreeWidgetItemIterator it(tvRepository); *it; ++it)
        if (templateOf(*it) == shape)
            return *it;
    return nullptr;
}

TRepositoryTreeItem* TfrmRepository::containingFolder(const QTreeWidgetItem* item) const
{
    if (item && item->parent())
        return folderOf(item->parent());
    return FTreeRoot;
}

// Changes the view only; callers update the folder lists themselves. The index counts places after
// the item has been taken out: for A, B, C, moving A to index 1 gives B, A, C. A negative or too
// large index appends.
void TfrmRepository::moveViewItem(QTreeWidgetItem* item, QTreeWidgetItem* newParent, int index)
{
    const QSignalBlocker block(tvRepository);
    // Read before the item is taken out, because leaving the view drops its selection.
    const bool selected = item->isSelected();
    if (QTreeWidgetItem* parent = item->parent())
        parent->takeChild(parent->indexOfChild(item));
    else
        tvRepository->takeTopLevelItem(tvRepository->indexOfTopLevelItem(item));
    const int count = newParent ? newParent->childCount() : tvRepository->topLevelItemCount();
    if (index < 0 || index > count)
        index = count;
    if (newParent)
        newParent->insertChild(index, item);
    else
        tvRepository->insertTopLevelItem(index, item);
    // Taking an item out of the view forgets its state: the folders below it
    // show as the model keeps them.
    std::function<void(QTreeWidgetItem*)> restore = [&restore](QTreeWidgetItem* it) {
        if (TRepositoryTreeItem* f = folderOf(it))
            it->setExpanded(f->FIsExpanded);
        for (int i = 0; i < it->childCount(); ++i)
            restore(it->child(i));
    };
    // Must come after the insertion, as expansion only takes hold on items that are in a view.
    restore(item);
    item->setSelected(selected);
}

// ---- handlers --------------------------------------------------------------------------------------

void TfrmRepository::sbAddToCanvasClick()
{
    if (THW_Path* part = getSelectedTemplate(); part && FAddPartProc)
        FAddPartProc(*part, std::nullopt, TPointF(1.0f, 0.0f));
}

void TfrmRepository::deleteRepositoryCore(THW_Path* part)
{
    // A template the repository does not hold is left alone, but the index is marked as changed
    // either way.
    if (FRepository && FRepository->holds(part))
        FRepository->deleteTemplate(part);
    FIndexChanged = true;
}

void TfrmRepository::deleteRepositoryFolderCore(TRepositoryTreeItem* folder)
{
    // Everything below goes first; the folder's item takes the items below it.
    std::function<void(TRepositoryTreeItem*)> empty = [&](TRepositoryTreeItem* f) {
        for (const auto& sub : f->FTreeItems)
            empty(sub.get());
        // A copy of the list, so that the loop does not depend on what deleting a template does to
        // FShapes.
        const std::vector<THW_Path*> parts = f->FShapes;
        for (THW_Path* part : parts)
            deleteRepositoryCore(part);
    };
    empty(folder);
    // The item goes while the folder can still be read: the result of takeFolder is dropped below,
    // and the folder is destroyed with it.
    delete folder->FTreeViewItem;
    if (TRepositoryTreeItem* parent = FTreeRoot->findParentTreeItem(folder))
        parent->takeFolder(folder);
}

void TfrmRepository::sbDeleteClick()
{
    const QList<QTreeWidgetItem*> sel = selectedInTreeOrder();
    if (sel.isEmpty() || !FTreeRoot)
        return;
    if (TPrompts::messageDlg(tr2("ok2delete?", "Is it okay to delete?"), TMsgDlgType::Confirmation, mbYes | mbNo,
                             this) != mrYes)
        return;
    // A pending move may hold items that are about to be deleted, so it is cancelled first.
    clearMoveStatus();
    // The selection is turned into model pointers before anything is deleted, since deleting a
    // folder's item also deletes the items below it.
    std::vector<THW_Path*> parts;
    std::vector<TRepositoryTreeItem*> folders;
    for (QTreeWidgetItem* item : sel) {
        if (THW_Path* t = templateOf(item))
            parts.push_back(t);
        else if (TRepositoryTreeItem* f = folderOf(item))
            folders.push_back(f);
    }
    // A folder inside another selected folder goes with that one: each
    // folder and template is deleted once.
    std::vector<TRepositoryTreeItem*> outermost;
    for (TRepositoryTreeItem* f : folders) {
        bool inner = false;
        // checkNoLoop is false when f lies inside g. With A, A/B and C selected, B is dropped as
        // inner and only A and C remain.
        for (TRepositoryTreeItem* g : folders)
            if (g != f && !checkNoLoop(g, f))
                inner = true;
        if (!inner)
            outermost.push_back(f);
    }
    {
        const QSignalBlocker block(tvRepository);
        // 1.
        for (THW_Path* part : parts) {
            delete findTreeViewItemFromShape(part);
            deleteRepositoryCore(part);
        }
        // 2.
        for (TRepositoryTreeItem* f : outermost)
            deleteRepositoryFolderCore(f);
    }
    // 3.
    updateButtonStatus();
}

void TfrmRepository::sbRenameClick()
{
    const QList<QTreeWidgetItem*> sel = selectedInTreeOrder();
    if (sel.isEmpty())
        return;
    QTreeWidgetItem* item = sel.last();
    QString text = item->text(0);
    if (!TPrompts::inputQuery(tr2("renametemplate", "Rename template"), tr2("renametemplatebody", "Rename as:"), text,
                              this))
        return;
    if (TRepositoryTreeItem* f = folderOf(item)) {
        f->FName = text;
    } else if (THW_Path* part = templateOf(item)) {
        const QString old = part->Name();
        // The name is set before the callback runs because the callback receives only the
        // template. If it reports failure, the old name returns and the item's text has not been
        // touched yet.
        part->setName(text);
        // A name the file does not hold is not kept.
        if (FsavePartProc && !FsavePartProc(*part)) {
            part->setName(old);
            return;
        }
    }
    item->setText(0, text);
}

void TfrmRepository::btnSortTemplateClick()
{
    const QList<QTreeWidgetItem*> sel = selectedInTreeOrder();
    if (sel.isEmpty())
        return;
    QTreeWidgetItem* item = sel.last();
    // Sorts the folder that holds the selected item. With a folder selected, that is its parent's
    // templates and not its own; subfolders keep their order.
    TRepositoryTreeItem* folder = containingFolder(item);
    if (!folder)
        return;
    // Comparison is case-sensitive, so "Zebra" comes before "apple"; templates with equal names
    // keep their order.
    std::stable_sort(folder->FShapes.begin(), folder->FShapes.end(), [](const THW_Path* a, const THW_Path* b) {
        return QString::compare(a->Name(), b->Name(), Qt::CaseSensitive) < 0;
    });
    QTreeWidgetItem* parentItem = item->parent();
    // Each template in sorted order is moved to the end, which leaves them sorted behind the
    // folders. With F, C, A, B: moving A gives F, C, B, A; moving B gives F, C, A, B; moving C
    // gives F, A, B, C.
    for (THW_Path* part : folder->FShapes) {
        const int count = parentItem ? parentItem->childCount() : tvRepository->topLevelItemCount();
        for (int i = 0; i < count; ++i) {
            QTreeWidgetItem* child = parentItem ? parentItem->child(i) : tvRepository->topLevelItem(i);
            if (templateOf(child) == part) {
                moveViewItem(child, parentItem, -1);
                // The move has shifted the siblings' indexes, so the scan stops and starts afresh
                // for the next template.
                break;
            }
        }
    }
    FIndexChanged = true;
    updateButtonStatus();
}

// Swaps the item with its neighbour in the model list of its own kind, then moves it in the view
// by the same step.
void TfrmRepository::stepSelected(int delta)
{
    const QList<QTreeWidgetItem*> sel = selectedInTreeOrder();
    if (sel.isEmpty())
        return;
    QTreeWidgetItem* item = sel.last();
    const int viewIndex = indexInView(item);
    // Up only from below the first place of the view.
    if (delta < 0 && viewIndex <= 0)
        return;
    TRepositoryTreeItem* holder = containingFolder(item);
    const auto step = [&](auto& list, int i) {
        // The bounds are those of one list, which keeps folders ahead of templates. With two
        // folders above it, the first template has i = 0 and Up gives j = -1, so neither the model
        // nor the view changes.
        const int j = i + delta;
        if (i < 0 || j < 0 || j >= int(list.size()))
            return;
        std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
        moveViewItem(item, item->parent(), viewIndex + delta);
    };
    if (TRepositoryTreeItem* f = folderOf(item))
        step(holder->FTreeItems, holder->indexOfFolder(f));
    else if (THW_Path* part = templateOf(item))
        step(holder->FShapes, holder->indexOfShape(part));
    FIndexChanged = true;
    updateButtonStatus();
}

void TfrmRepository::sbRT_UpClick()
{
    stepSelected(-1);
}

void TfrmRepository::sbRT_DownClick()
{
    stepSelected(1);
}

void TfrmRepository::sbRT_NewFolderClick()
{
    if (!FTreeRoot)
        return;
    const QList<QTreeWidgetItem*> sel = selectedInTreeOrder();
    QTreeWidgetItem* selected = sel.isEmpty() ? nullptr : sel.last();
    TRepositoryTreeItem* parent = FTreeRoot;
    if (TRepositoryTreeItem* f = folderOf(selected))
        parent = f;
    else if (selected)
        parent = containingFolder(selected);
    // Takes the lowest number free in the whole tree, not just in the parent: with "New Folder1"
    // and "New Folder3" present the new one is "New Folder2".
    int n = 1;
    while (FTreeRoot->findTreeItemByName(QStringLiteral("New Folder%1").arg(n)))
        ++n;
    auto folder = std::make_unique<TRepositoryTreeItem>(FTreeRoot->FPartsList);
    folder->FName = QStringLiteral("New Folder%1").arg(n);
    TRepositoryTreeItem* raw = folder.get();
    parent->FTreeItems.push_back(std::move(folder));
    QTreeWidgetItem* item = makeFolderItem(raw);
    // Places the item behind the other subfolders but ahead of the templates. As the third
    // subfolder it gets index 2, the same as in FTreeItems.
    const int index = int(parent->FTreeItems.size()) - 1;
    if (QTreeWidgetItem* parentItem = parent->FTreeViewItem)
        parentItem->insertChild(index, item);
    else
        tvRepository->insertTopLevelItem(index, item);
    if (folderOf(selected))
        selected->setExpanded(true);
    updateButtonStatus();
}

void TfrmRepository::sbRT_MoveClick()
{
    // The selection is stored now because the click on the destination changes it.
    FMoveList = selectedInTreeOrder();
    if (FMoveList.isEmpty())
        return;
    // The cast holds because the constructor puts a TMoveCaptionPanel here; the member is a plain
    // QWidget as that class is known only in this source.
    static_cast<TMoveCaptionPanel*>(pnlMoveCaption)->FText =
        tr2("RT_SelectMoveDestination", "Click the destination (Press ESC to cancel)");
    pnlMoveCaption->show();
    pnlMoveCaption->update();
    FMoveMode = true;
}

void TfrmRepository::tvRepositoryClick(QTreeWidgetItem* item)
{
    if (!FMoveMode || !FTreeRoot)
        return;
    // 4.
    TRepositoryTreeItem* dest = folderOf(item);
    // A click on a template means the folder it lies in, or the root for a template at the top
    // level.
    if (!dest)
        dest = containingFolder(item);
    if (!dest)
        return;
    // 5.
    for (QTreeWidgetItem* moved : FMoveList)
        if (TRepositoryTreeItem* f = folderOf(moved); f && !checkNoLoop(f, dest)) {
            beep();
            return;
        }
    // 6.
    QTreeWidgetItem* destItem = dest->FTreeViewItem;
    const QList<QTreeWidgetItem*> list = FMoveList;
    // The items come in tree order, a folder before its contents. If a folder and a template
    // inside it were both selected, the folder moves first, then the template is taken out of it
    // and lands in the destination itself.
    for (QTreeWidgetItem* moved : list) {
        if (moved == destItem)
            continue;
        if (THW_Path* part = templateOf(moved)) {
            // Removed before it is added, so a template dropped on the folder it is already in
            // simply goes to the end of that folder.
            if (TRepositoryTreeItem* holder = FTreeRoot->findTreeItemByShape(part))
                holder->removeShape(part);
            dest->FShapes.push_back(part);
            moveViewItem(moved, destItem, -1);
        } else if (TRepositoryTreeItem* f = folderOf(moved)) {
            TRepositoryTreeItem* parent = FTreeRoot->findParentTreeItem(f);
            if (!parent)
                continue;
            dest->FTreeItems.push_back(parent->takeFolder(f));
            // The folder is already in the list, so its index is the size less one. Into a
            // destination with two subfolders and four templates it goes to index 2, ahead of the
            // templates.
            moveViewItem(moved, destItem, int(dest->FTreeItems.size()) - 1);
        }
    }
    // 7.
    if (destItem) {
        destItem->setExpanded(true);
        dest->FIsExpanded = true;
    }
    clearMoveStatus();
}

void TfrmRepository::tvRepositoryDblClick(QTreeWidgetItem* item)
{
    if (THW_Path* part = templateOf(item)) {
        if (FAddPartProc)
            FAddPartProc(*part, std::nullopt, TPointF(1.0f, 0.0f));
    } else if (TRepositoryTreeItem* f = folderOf(item)) {
        item->setExpanded(!item->isExpanded());
        f->FIsExpanded = item->isExpanded();
    }
}

void TfrmRepository::tvRepositoryChange()
{
    // In move mode the click that picks the destination also changes the selection; the buttons do
    // not follow it then.
    if (!FMoveMode)
        updateButtonStatus();
}

void TfrmRepository::btnCloseClick()
{
    hide();
}

void TfrmRepository::keyPressEvent(QKeyEvent* e)
{
    // Outside move mode Escape is passed on to the base class like any other key.
    if (e->key() == Qt::Key_Escape && FMoveMode) {
        clearMoveStatus();
        return;
    }
    QWidget::keyPressEvent(e);
}

bool TfrmRepository::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == tvRepository->viewport() && e->type() == QEvent::Resize)
        fitNameColumn();
    if (watched == tvRepository && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape && FMoveMode) {
        clearMoveStatus();
        // Consumes the key, so the same Escape does not go on to the tree. A resize, by contrast,
        // is passed on after the column has been fitted.
        return true;
    }
    return QWidget::eventFilter(watched, e);
}
