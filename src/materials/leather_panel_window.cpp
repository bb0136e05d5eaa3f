/*
 * Connects the leather page of the editor window to the catalog: combos choose a shop and a brand,
 * the list shows the brand's leathers, and the commands change records, save them and refresh what
 * is shown. A choice runs downwards, from shop to brands to list to the link labels and
 * description. The combos and the list hold bare pointers into the catalog, so they must be
 * rebuilt before a record they show is freed. Dialogs run their own event loop, so commands mark
 * themselves as running and check their record again afterwards. Installation also supplies the
 * drawing area with leather pictures and the update check with catalog access.
 */
#include "materials/leather_panel_window.h"

#include "ui/number_box.h"
#include "ui/prompts.h"
#include "materials/update_check.h"
#include "ui/web_links.h"
#include "canvas/canvas_services.h"
#include "canvas/command_table.h"
#include "canvas/editor.h"
#include "ui/named_controls.h"
#include "canvas/panel_host.h"
#include "materials/leather_simulation.h"
#include "materials/catalog_exchange.h"
#include "materials/frm_catalog_item.h"
#include "materials/frm_catalog_shop.h"
#include "materials/leather_catalog.h"
#include "materials/leather_panel_logic.h"
#include "model/atomic_file.h"
#include "model/bounded_file.h"
#include "model/version.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

// Marks a catalog command as running: feed catalogs that arrive meanwhile
// (for instance during a dialog's own event loop) wait until it has ended, so
// that no shop is replaced under a command that works on it.
class TCatalogCommand {
public:
    // A count rather than a flag, so a command started inside another does not end the waiting too
    // early.
    explicit TCatalogCommand(TLeatherPanel& p) : P(p) { ++P.FBusy; }
    ~TCatalogCommand()
    {
        // Only the end of the outermost command releases the held catalogs. The zero timer runs
        // them from the event loop, after the command's function has returned, and naming the
        // panel as context drops the call if the panel is destroyed first.
        if (--P.FBusy == 0 && !P.FHeld.isEmpty())
            QTimer::singleShot(0, &P, [p = &P] { p->flushHeld(); });
    }
    TCatalogCommand(const TCatalogCommand&) = delete;
    TCatalogCommand& operator=(const TCatalogCommand&) = delete;

private:
    TLeatherPanel& P;
};

namespace {

void* ptr(const QVariant& v)
{
    return v.value<void*>();
}

void setLink(QLabel* label, const QString& text, const QString& address, const QString& hint, bool underline)
{
    if (!label)
        return;
    label->setText(text);
    label->setToolTip(hint);
    // The address travels with the label as a property, because the text shown may be something
    // else: the price label shows "1500 dm2" while its click opens the leather's web address.
    // linkLabelClick reads it back under the same name.
    label->setProperty("TagString", address);
    QFont f = label->font();
    f.setUnderline(underline);
    label->setFont(f);
}

class TLinkClickFilter : public QObject {
public:
    TLinkClickFilter(TLeatherPanel& p, QObject* parent) : QObject(parent), P(p) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        // Acts on the release of the left button only, and works for whichever label the filter is
        // installed on.
        if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            if (auto* l = qobject_cast<QLabel*>(o))
                P.linkLabelClick(l);
        // The event is passed on, so the label still handles the release itself.
        return false;
    }

private:
    TLeatherPanel& P;
};

} // namespace

// ---- panel ---------------------------------------------------------------------------------

TLeatherPanel::TLeatherPanel(TEditor& editor, TLeatherWindowServices services)
    : QObject(panelHostOf(editor)->hostWidget()), W(editor), FServices(std::move(services))
{
    // The panel is a child of the host widget, which therefore owns it, and the object name set
    // here is what leatherPanelOf searches for. The controls looked up below may be absent; the
    // methods that use them test the pointers first.
    QWidget& w = *window();
    setObjectName(QStringLiteral("LeatherPanel"));
    FShops = findNamedControl<QComboBox>(&w, QStringLiteral("cmbLeatherShop"));
    FBrands = findNamedControl<QComboBox>(&w, QStringLiteral("cmbLeatherBrand"));
    FList = findNamedControl<QListWidget>(&w, QStringLiteral("lbLeatherItems"));
    FShopURL = findNamedControl<QLabel>(&w, QStringLiteral("lblShopURL"));
    FBrandURL = findNamedControl<QLabel>(&w, QStringLiteral("lblBrandURL"));
    FPrice = findNamedControl<QLabel>(&w, QStringLiteral("lblLeatherPrice"));
    FDescription = findNamedControl<QPlainTextEdit>(&w, QStringLiteral("memoLeatherDescription"));
    FMenu = findNamedControl<QMenu>(&w, QStringLiteral("pmLeatherItems"));
}

TLeatherPanel::~TLeatherPanel() = default;

TPanelHost& TLeatherPanel::host() const
{
    return *panelHostOf(W);
}

QWidget* TLeatherPanel::window() const
{
    return host().hostWidget();
}

THW_CatalogDict* TLeatherPanel::dict() const
{
    // Asked from the service at each call instead of being kept. It may be null, so commands that
    // can run without a catalog test it.
    return FServices.catalogDict();
}

THW_CatalogShop* TLeatherPanel::currentShop() const
{
    if (!FShops || FShops->currentIndex() < 0)
        return nullptr;
    // The entry's data is the shop's address, put there by rebuildShopCombo. It is valid only
    // while the catalog still owns that shop, which is why a removed shop is kept alive until the
    // combo has been rebuilt.
    return static_cast<THW_CatalogShop*>(ptr(FShops->currentData()));
}

THW_CatalogGroup* TLeatherPanel::currentBrand() const
{
    if (!FBrands || FBrands->currentIndex() < 0)
        return nullptr;
    // The address comes from rebuildBrandCombo, under the same rule as for shops: rebuild first,
    // free afterwards.
    return static_cast<THW_CatalogGroup*>(ptr(FBrands->currentData()));
}

int TLeatherPanel::selectedRow() const
{
    return FList ? FList->currentRow() : -1;
}

TGUID TLeatherPanel::chosenLeather() const
{
    // Only a highlighted row counts; the placeholder row carries no leather.
    if (!FList)
        return TGUID();
    QListWidgetItem* item = FList->currentItem();
    // The current row can exist without being highlighted; then the answer is the empty GUID, the
    // same as for the placeholder, whose own GUID is empty.
    if (!item || !item->isSelected())
        return TGUID();
    const THW_Catalog* leather = leatherAt(FList->row(item));
    return leather ? leather->GUID() : TGUID();
}

THW_Catalog* TLeatherPanel::leatherAt(int row) const
{
    // Row 0 is valid here and gives the placeholder, so callers that need a real leather must also
    // ask for a row of at least 1. Rows outside the list, including -1 for no selection, give
    // null.
    if (!FList || row < 0 || row >= FList->count())
        return nullptr;
    return leatherOfEntry(FList->item(row));
}

void TLeatherPanel::fillListItem(QListWidgetItem* row, THW_Catalog* item)
{
    const QString key = QStringLiteral("PictureTooLargeToShow");
    // A result equal to the key counts as untranslated; the empty text passed on then makes the
    // entry use its English words. Calling this again for an existing row gives it a new widget,
    // which an edit needs because an entry's thumbnail label fetches its picture only at its first
    // paint.
    const QString tooLarge = W.translate(key);
    showLeatherEntry(*FList, row, item, tooLarge == key ? QString() : tooLarge);
}

void TLeatherPanel::resetLeatherList()
{
    if (!FList)
        return;
    // Without the blocker, clearing would report row changes and run lbLeatherItemsChange while
    // the list is being taken apart.
    const QSignalBlocker quiet(FList);
    FList->clear();
    // A new placeholder with the list: the list never points at a freed one.
    FPlaceholder = makePlaceholderLeather();
    addLeatherListItem(FPlaceholder.get());
}

void TLeatherPanel::addLeatherListItem(THW_Catalog* item)
{
    if (!FList || !item)
        return;
    // Giving the list as parent appends the row at once, so calling this in brand order keeps
    // brand position i at row i + 1.
    auto* row = new QListWidgetItem(FList);
    fillListItem(row, item);
}

void TLeatherPanel::rebuildBrandCombo(int choose)
{
    if (!FBrands)
        return;
    {
        // Clearing and adding entries would each announce a change of brand. With signals held
        // back, the list is refilled once, by the direct call after this block.
        const QSignalBlocker quiet(FBrands);
        FBrands->clear();
        if (THW_CatalogShop* shop = currentShop())
            for (int i = 0; i < shop->count(); ++i)
                FBrands->addItem(shop->group(i)->Name(), QVariant::fromValue(static_cast<void*>(shop->group(i))));
        // An empty combo must be handled apart, since std::clamp needs its lower bound not to
        // exceed the upper one. With 3 brands, a choice of 5 becomes 2 and one of -1 becomes 0.
        FBrands->setCurrentIndex(FBrands->count() == 0 ? -1 : std::clamp(choose, 0, FBrands->count() - 1));
    }
    cmbLeatherBrandChange();
}

void TLeatherPanel::rebuildShopCombo(int choose)
{
    if (!FShops || !dict())
        return;
    {
        // Held back for the same reason as in rebuildBrandCombo: one refresh follows when the
        // combo is complete, not one for each entry.
        const QSignalBlocker quiet(FShops);
        FShops->clear();
        for (int i = 0; i < dict()->count(); ++i)
            FShops->addItem(dict()->shop(i)->Name(), QVariant::fromValue(static_cast<void*>(dict()->shop(i))));
        FShops->setCurrentIndex(FShops->count() == 0 ? -1 : std::clamp(choose, 0, FShops->count() - 1));
    }
    cmbLeatherShopChange();
}

void TLeatherPanel::cmbLeatherShopChange()
{
    // The list is emptied before the brands change, so its rows do not outlive the brand they were
    // made from. rebuildBrandCombo then picks the new shop's first brand and fills the list again.
    resetLeatherList();
    rebuildBrandCombo(0);
}

void TLeatherPanel::cmbLeatherBrandChange()
{
    // Leaves the placeholder as row 0, also when there is no brand; the brand's leathers follow
    // from row 1.
    resetLeatherList();
    if (THW_CatalogGroup* brand = currentBrand())
        for (int i = 0; i < brand->count(); ++i)
            addLeatherListItem(brand->item(i));
    // The refill leaves no current row, so choosing row 0 is a change and its signal brings the
    // labels up to date through lbLeatherItemsChange.
    if (FList)
        FList->setCurrentRow(0);
}

void TLeatherPanel::lbLeatherItemsChange()
{
    THW_CatalogShop* shop = currentShop();
    THW_CatalogGroup* brand = currentBrand();
    THW_Catalog* leather = leatherAt(selectedRow());
    // Without a shop, a brand and a row the labels stay as they are. The placeholder does pass: it
    // has no price, address or memo, so the price label becomes empty and the description falls
    // back to the brand's memo, then the shop's.
    if (!shop || !brand || !leather)
        return;
    setLink(FShopURL, shop->URL(), shop->URL(), shop->Memo(), !shop->URL().isEmpty());
    setLink(FBrandURL, brand->URL(), brand->URL(), brand->Memo(), !brand->URL().isEmpty());
    setLink(FPrice, leatherPriceText(leather->UnitPrice(), leather->UnitStr(), leather->URL()), leather->URL(),
            QString(), !leather->URL().isEmpty());
    if (FDescription)
        FDescription->setPlainText(leatherDescription(leather->Memo(), brand->Memo(), shop->Memo()));
}

void TLeatherPanel::linkLabelClick(QLabel* label)
{
    const QString address = linkAddress(label->property("TagString").toString());
    if (!address.isEmpty())
        openURL(address);
}

void TLeatherPanel::pmLeatherItemsPopup()
{
    // Runs each time the menu is about to show, so the actions follow the row selected at that
    // moment. Without a list the count is 0 and the rules switch everything off.
    const TLeatherMenuRules r = leatherMenuRules(selectedRow(), FList ? FList->count() : 0);
    auto enable = [this](const char* name, bool on) {
        if (QAction* a = findNamedControl<QAction>(window(), QString::fromLatin1(name)))
            a->setEnabled(on);
    };
    enable("miLeather_MoveUp", r.moveUp);
    enable("miLeather_MoveDown", r.moveDown);
    enable("miLeather_Edit", r.edit);
    enable("miLeather_Delete", r.remove);
}

void TLeatherPanel::listItemLeatherClick(QListWidgetItem* item)
{
    if (!FList || !item)
        return;
    THW_Catalog* leather = leatherAt(FList->row(item));
    if (!leather)
        return;
    // A click on the placeholder gets here too and passes its empty GUID.
    assignLeatherToSelection(W, leather->GUID());
}

void TLeatherPanel::showError(const QString& text)
{
    TPrompts::messageDlg(text, TMsgDlgType::Error, mbOK, window());
}

void TLeatherPanel::saveShopNow(const THW_CatalogShop* shop)
{
    // Without its folder (reported at start) the catalogs live for the session only.
    if (!dict() || !FServices.catalogFolderUsable())
        return;
    // The catalog writes the shop only when it is listed and marked modified, so commands set that
    // mark before they call this. A null shop writes the index alone. Failures are gathered, one
    // line each, and shown in a single message.
    QStringList errors;
    if (!dict()->saveShopNow(FServices.catalogPath(), shop, QStringLiteral(HW_VERSION), &errors))
        showError(errors.join(QLatin1Char('\n')));
}

// ---- shops and brands ----------------------------------------------------------------------

namespace {

// A message in the interface language; the English words stand in while the
// table lacks the key.
QString phrase(const TEditor& editor, const char* key, const char* english)
{
    return translatedOr(editor, key, english);
}

} // namespace

namespace {

template <class T> T* dialogOf(TEditor& w, const char* name)
{
    TPanelHost& host = *panelHostOf(w);
    // Asked for before each lookup, so a command does not depend on an earlier one having made the
    // dialogs.
    host.createDialogs();
    return findNamedControl<T>(host.hostWidget(), QString::fromLatin1(name));
}

template <class R> void takeTexts(R& record, TfrmCatalogRecord& d, bool asTyped)
{
    // New records are taken with asTyped false: the name is trimmed, a blank one becomes "No name"
    // and the address loses its outer spaces. Edits pass true and keep both exactly as entered,
    // even an empty name. The memo is never trimmed.
    record.setName(asTyped ? d.edName->text() : catalogNameOrNoName(d.edName->text()));
    record.setURL(asTyped ? d.edURL->text() : d.edURL->text().trimmed());
    record.setMemo(d.memoMemo->toPlainText());
}

template <class R> void fillTexts(TfrmCatalogRecord& d, const R& record)
{
    d.edName->setText(record.Name());
    d.edURL->setText(record.URL());
    d.memoMemo->setPlainText(record.Memo());
}

} // namespace

void TLeatherPanel::addShop()
{
    if (!dict())
        return;
    // Set before the dialog opens, so a feed catalog arriving while the user types waits until the
    // new shop is listed and saved.
    TCatalogCommand running(*this);
    auto* d = dialogOf<TfrmCatalogShop>(W, "frmCatalogShop");
    host().translateForm(d);
    if (d->showModal() != QDialog::Accepted)
        return;
    auto shop = std::make_unique<THW_CatalogShop>();
    takeTexts(*shop, *d, false);
    // Without the mark, the save at the end would skip the new shop.
    shop->setIsModified(true);
    THW_CatalogShop* added = dict()->addShop(std::move(shop));
    // The catalog appends the shop, so its index is the last one; rebuilding with it makes the new
    // shop the current one, with an empty brand combo.
    rebuildShopCombo(dict()->indexOf(added));
    saveShopNow(added);
}

void TLeatherPanel::addBrand()
{
    THW_CatalogShop* shop = currentShop();
    if (!shop)
        return;
    TCatalogCommand running(*this);
    auto* d = dialogOf<TfrmCatalogGroup>(W, "frmCatalogGroup");
    host().translateForm(d);
    // The dialog's event loop may have changed the current shop. The pointer is only compared, not
    // followed, until it proves to be the current one still.
    if (d->showModal() != QDialog::Accepted || currentShop() != shop)
        return;
    auto brand = std::make_unique<THW_CatalogGroup>();
    takeTexts(*brand, *d, false);
    THW_CatalogGroup* added = shop->add(std::move(brand));
    shop->setIsModified(true);
    // Shows the new brand as the current one, with only the placeholder in its list.
    rebuildBrandCombo(shop->indexOf(added));
    saveShopNow(shop);
}

void TLeatherPanel::editShop()
{
    THW_CatalogShop* shop = currentShop();
    if (!shop)
        return;
    TCatalogCommand running(*this);
    auto* d = dialogOf<TfrmCatalogShop>(W, "frmCatalogShop");
    host().translateForm(d);
    fillTexts(*d, *shop);
    // Accepted texts are dropped when another shop has become current meanwhile.
    if (d->showModal() != QDialog::Accepted || currentShop() != shop)
        return;
    takeTexts(*shop, *d, true);
    shop->setIsModified(true);
    {
        // Only the entry's text is replaced. Rebuilding the combo would throw the user back to the
        // first brand and to the placeholder row.
        const QSignalBlocker quiet(FShops);
        FShops->setItemText(FShops->currentIndex(), shop->Name());
    }
    // The shop's address and memo appear in the link label and may serve as the description, so
    // the labels are filled again for the same row.
    lbLeatherItemsChange();
    saveShopNow(shop);
}

void TLeatherPanel::editBrand()
{
    THW_CatalogShop* shop = currentShop();
    THW_CatalogGroup* brand = currentBrand();
    if (!shop || !brand)
        return;
    TCatalogCommand running(*this);
    auto* d = dialogOf<TfrmCatalogGroup>(W, "frmCatalogGroup");
    host().translateForm(d);
    fillTexts(*d, *brand);
    // Comparing the brand is enough here, since the brand combo lists the brands of the current
    // shop only.
    if (d->showModal() != QDialog::Accepted || currentBrand() != brand)
        return;
    takeTexts(*brand, *d, true);
    // A brand has no file of its own: it is stored inside its shop's record, so the shop is what
    // gets marked and saved.
    shop->setIsModified(true);
    {
        const QSignalBlocker quiet(FBrands);
        FBrands->setItemText(FBrands->currentIndex(), brand->Name());
    }
    lbLeatherItemsChange();
    saveShopNow(shop);
}

void TLeatherPanel::deleteShop()
{
    THW_CatalogShop* shop = currentShop();
    if (!shop || !dict())
        return;
    TCatalogCommand running(*this);
    const QString question = W.translate(QStringLiteral("deleteCatalog")) + QLatin1Char('\n') + shop->Name();
    if (TPrompts::messageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo, window()) != mrYes ||
        currentShop() != shop)
        return;
    // The position is read before the removal so that a neighbour can be chosen afterwards. Of 3
    // shops, deleting the one at 1 selects the shop that moved up to 1; deleting the one at 2
    // leaves a count of 2 and selects 1.
    const int at = FShops->currentIndex();
    // Takes the shop out of the catalog without freeing it. The object is needed a little longer,
    // by the entries still pointing at it and by deleteShopFile, which is given the shop to find
    // its file.
    std::unique_ptr<THW_CatalogShop> gone = dict()->deleteShop(shop);
    // The combo and the list point at the shop's brands and leathers: they are
    // rebuilt before it is freed.
    rebuildShopCombo(at < dict()->count() ? at : at - 1);
    QString error;
    if (gone && !dict()->deleteShopFile(FServices.catalogPath(), gone.get(), &error))
        showError(error);
    gone.reset();
    // The shop is gone, so only the index is written, now without it.
    saveShopNow(nullptr);
    // Outlines look up their leather picture in the catalog by GUID, so the drawing has to be
    // painted again once leathers have gone.
    W.repaintDrawingArea();
}

void TLeatherPanel::deleteBrand()
{
    THW_CatalogShop* shop = currentShop();
    THW_CatalogGroup* brand = currentBrand();
    if (!shop || !brand || !dict())
        return;
    TCatalogCommand running(*this);
    const QString question = W.translate(QStringLiteral("deleteCatalog")) + QLatin1Char('\n') + brand->Name();
    if (TPrompts::messageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo, window()) != mrYes ||
        currentBrand() != brand)
        return;
    const int at = FBrands->currentIndex();
    // The brand comes back alive with its leathers already dropped from the GUID map. It is freed
    // only after the combo and the list have been rebuilt without it.
    std::unique_ptr<THW_CatalogGroup> gone = dict()->deleteGroup(brand);
    shop->setIsModified(true);
    // The same choice of neighbour as in deleteShop: the next brand, or the one before when the
    // last was deleted. Deleting the only brand gives -1 on an empty combo, which leaves nothing
    // selected.
    rebuildBrandCombo(at < shop->count() ? at : at - 1);
    gone.reset();
    saveShopNow(shop);
    W.repaintDrawingArea();
}

// ---- leathers ------------------------------------------------------------------------------

bool TLeatherPanel::runLeatherEditor(THW_Catalog* leather)
{
    // Serves both adding (null) and editing, and changes no leather itself: on true the caller
    // collects the values with takeLeatherFromEditor.
    host().createDialogs();
    TfrmCatalogItem* e = FServices.catalogItemDialog();
    if (!e)
        return false;
    host().translateForm(e);
    if (leather) {
        e->edName->setText(leather->Name());
        e->edURL->setText(leather->URL());
        e->memoMemo->setPlainText(leather->Memo());
        e->nbCatalogItemUnitPrice->setValue(leather->UnitPrice());
        e->edCatalogItemUnit->setText(leather->UnitStr());
        // The category is matched by the entry's data, not by the text shown. One the combo does
        // not know gives -1 and falls back to the first entry.
        const int cat = e->cmbCatalogItemCategory->findData(leather->Category());
        e->cmbCatalogItemCategory->setCurrentIndex(cat >= 0 ? cat : 0);
        const QImage& picture = leather->bitmap();
        e->setImage(picture, leather->ImageDPI());
        // Starts with the whole picture selected; a picture of 400 x 300 pixels gets the selection
        // (0, 0, 400, 300).
        e->setSelectionRect(QRectF(0, 0, picture.width(), picture.height()));
    } else {
        // 300 dpi is also the resolution a new leather record starts with.
        e->setImage(QImage(), 300.0f);
        e->edName->clear();
    }
    e->resetModalResult();
    return e->showModal() == 1;
}

void TLeatherPanel::takeLeatherFromEditor(THW_Catalog& leather)
{
    TfrmCatalogItem* e = FServices.catalogItemDialog();
    // Call this only after runLeatherEditor returned true, as the dialog is used without a test.
    // Unlike edits of shops and brands, names and addresses are trimmed here for an edited leather
    // as well, and a blank name becomes "No name".
    leather.setName(catalogNameOrNoName(e->edName->text()));
    leather.setURL(e->edURL->text().trimmed());
    leather.setMemo(e->memoMemo->toPlainText());
    leather.setUnitPrice(float(e->nbCatalogItemUnitPrice->value()));
    leather.setUnitStr(e->edCatalogItemUnit->text().trimmed());
    leather.setCategory(e->cmbCatalogItemCategory->currentData().toString());
    // setImageDPI turns a value below 1 into 300, so the stored resolution can differ from the
    // number entered.
    leather.setImageDPI(float(e->nbCatalogItemDPI->value()));
    leather.setBitmap(cutLeatherPicture(e->shownImage(), e->selectionRect()));
}

void TLeatherPanel::addLeather()
{
    THW_CatalogShop* shop = currentShop();
    // The missing shop is reported before the missing brand, since a brand can only be made inside
    // a shop.
    if (!shop) {
        showError(phrase(W, "MakeShopFirst", "Please make a shop first."));
        return;
    }
    THW_CatalogGroup* brand = currentBrand();
    if (!brand) {
        showError(phrase(W, "MakeBrandFirst", "Please make a brand first."));
        return;
    }
    TCatalogCommand running(*this);
    // The new leather goes only into the brand that was current when the command began; if that
    // changed, the entered values are dropped.
    if (!runLeatherEditor(nullptr) || currentBrand() != brand)
        return;
    auto leather = std::make_unique<THW_Catalog>();
    takeLeatherFromEditor(*leather);
    // The brand becomes the owner first, because registerItem expects an item already placed in a
    // listed shop. Appending to brand and list alike keeps the two in step, so no rebuild is
    // needed and the selected row stays.
    THW_Catalog* added = brand->add(std::move(leather));
    addLeatherListItem(added);
    dict()->registerItem(added);
    shop->setIsModified(true);
    saveShopNow(shop);
    W.repaintDrawingArea();
}

void TLeatherPanel::editLeather()
{
    const int row = selectedRow();
    THW_Catalog* leather = leatherAt(row);
    // The placeholder belongs to no shop: it is never edited.
    if (row < 1 || !leather)
        return;
    TCatalogCommand running(*this);
    // The row is looked up again after the dialog: if it now shows another leather, the one from
    // before may be gone and is not touched.
    if (!runLeatherEditor(leather) || leatherAt(row) != leather)
        return;
    takeLeatherFromEditor(*leather);
    fillListItem(FList->item(row), leather);
    // The shop to save is found from the leather itself rather than from the combo.
    if (THW_CatalogShop* shop = dict()->findShopByCatalogItem(leather)) {
        shop->setIsModified(true);
        saveShopNow(shop);
    }
    // The selected row has not changed, so no signal comes and the labels must be refreshed by
    // hand.
    lbLeatherItemsChange();
    W.repaintDrawingArea();
}

void TLeatherPanel::deleteLeather()
{
    const int row = selectedRow();
    THW_Catalog* leather = leatherAt(row);
    THW_CatalogShop* shop = currentShop();
    if (row < 1 || !leather || !shop)
        return;
    TCatalogCommand running(*this);
    const QString question = W.translate(QStringLiteral("deleteLeather")) + QLatin1Char('\n') + leather->Name();
    if (TPrompts::messageDlg(question, TMsgDlgType::Confirmation, mbYes | mbNo, window()) != mrYes ||
        leatherAt(row) != leather)
        return;
    // Asked before the deletion: afterwards no group holds the leather and its shop could no
    // longer be found through it.
    THW_CatalogShop* owner = dict()->findShopByCatalogItem(leather);
    // The row goes first, since it points at the leather that deleteCatalog frees. Removing it may
    // change the current row and refill the labels, which happens while the leathers are all still
    // alive.
    delete FList->takeItem(row);
    dict()->deleteCatalog(leather);
    if (owner) {
        owner->setIsModified(true);
        saveShopNow(owner);
    }
    W.repaintDrawingArea();
}

void TLeatherPanel::moveLeather(bool up)
{
    THW_CatalogShop* shop = currentShop();
    THW_CatalogGroup* brand = currentBrand();
    TLeatherMove m;
    // Row 0, the first leather moving up and the last one moving down are turned away here, before
    // anything is marked as modified.
    if (!shop || !brand || !FList || !leatherMove(selectedRow(), FList->count(), up, m))
        return;
    TCatalogCommand running(*this);
    // Moving by one place is the same as exchanging two neighbours, so two refilled rows are
    // enough. Moving row 3 up calls move(2, 1) and refills rows 3 and 2.
    brand->move(m.brandA, m.brandB);
    // The two entries show each other's leather now.
    fillListItem(FList->item(m.brandA + 1), brand->item(m.brandA));
    fillListItem(FList->item(m.brandB + 1), brand->item(m.brandB));
    // The selection follows the leather to its new row; the row change refreshes the labels.
    FList->setCurrentRow(m.newListIndex);
    shop->setIsModified(true);
    saveShopNow(shop);
}

// ---- import and export ---------------------------------------------------------------------

void TLeatherPanel::exportCatalog()
{
    THW_CatalogShop* shop = currentShop();
    if (!shop) {
        TPrompts::messageDlg(QStringLiteral("Nothing to export."), TMsgDlgType::Information, mbOK, window());
        return;
    }
    // Keeps feed catalogs from replacing the shop while the file dialog is open and its data is
    // being written.
    TCatalogCommand running(*this);
    const QString file =
        TPrompts::saveFileName(window(), QStringLiteral("Hidewright CAD Catalog Export"),
                               QDir(host().fileDialogFolder(QStringLiteral("Catalog"))).filePath(catalogExportFileName(*shop)),
                               QStringLiteral("Hidewright CAD Catalog Data|*.ctlg"), QStringLiteral("ctlg"));
    // An empty name means that no file was chosen. A change of shop also ends the export, because
    // the suggested file name was made for the first one.
    if (file.isEmpty() || currentShop() != shop)
        return;
    host().rememberFileDialogFolder(QStringLiteral("Catalog"), file);
    QString error;
    if (!writeFileAtomically(file, catalogExportBytes(*shop, QStringLiteral(HW_VERSION)), &error))
        showError(error);
}

void TLeatherPanel::importCatalogFile()
{
    QString file;
    {
        // The mark covers the file dialog only. Were it still set at the import below,
        // importCatalogShopJson would see a running command and put the text aside instead of
        // importing it.
        TCatalogCommand running(*this);
        file = TPrompts::openFileName(window(), QStringLiteral("Hidewright CAD Catalog Import"),
                                      host().fileDialogFolder(QStringLiteral("Catalog")),
                                      QStringLiteral("Hidewright CAD Catalog Data|*.ctlg"));
    }
    if (file.isEmpty())
        return;
    host().rememberFileDialogFolder(QStringLiteral("Catalog"), file);
    // The size is limited and only a regular file is read; a refusal or a failed read is shown
    // with its own reason.
    const TBoundedRead in = readRegularFile(file, kMaxCatalogImportBytes);
    if (!in.ok()) {
        showError(in.error);
        return;
    }
    importCatalogShopJson(catalogFileText(in.bytes));
}

bool TLeatherPanel::importCatalogShopJson(const QString& text)
{
    // Replacing a shop under a running command or an open dialog could pull records away from it,
    // so the text is kept for later.
    if (FBusy > 0 || QApplication::activeModalWidget()) {
        FHeld << text;
        // A running command releases the held texts when it ends. A dialog opened by something
        // else gives no such notice, so the panel looks again after half a second.
        if (FBusy == 0)
            QTimer::singleShot(500, this, [this] { flushHeld(); });
        // The import has not happened yet, so the answer is a forecast: true when the text is a
        // catalog and is not already installed.
        return dict() && previewCatalogImport(*dict(), text) != TCatalogImportOutcome::NotACatalog &&
               previewCatalogImport(*dict(), text) != TCatalogImportOutcome::AlreadyInstalled;
    }
    return importNow(text);
}

void TLeatherPanel::flushHeld()
{
    // More than one timer may lead here; a call that finds a command running or nothing held has
    // nothing to do.
    if (FBusy > 0 || FHeld.isEmpty())
        return;
    if (QApplication::activeModalWidget()) {
        // Still a dialog open: the texts stay held and another look follows in half a second.
        QTimer::singleShot(500, this, [this] { flushHeld(); });
        return;
    }
    // The list is emptied before the first import. An import can show a message, and a catalog
    // arriving during it then joins the new list, not the one being walked; the end of that import
    // schedules its turn.
    const QStringList texts = std::exchange(FHeld, QStringList());
    for (const QString& t : texts)
        importNow(t);
}

bool TLeatherPanel::importNow(const QString& text)
{
    if (!dict())
        return false;
    // An import counts as a command too, so another catalog arriving during its message waits.
    TCatalogCommand running(*this);
    // A shop that is replaced comes back in the result instead of being freed, since the combos
    // and the list may still point into it.
    TCatalogImport r = importCatalogShop(*dict(), text);
    if (r.outcome == TCatalogImportOutcome::AlreadyInstalled) {
        TPrompts::messageDlg(QStringLiteral("The latest catalog for ") + r.shopName +
                                 QStringLiteral(" is already installed."),
                             TMsgDlgType::Information, mbOK, window());
        return false;
    }
    if (!r.added)
        return false;
    // Moves the combos and the list over to the current shops, starting at the first, before the
    // replaced shop is let go.
    rebuildShopCombo(0);
    // Only now that nothing points at its leathers any more.
    r.replaced.reset();
    saveShopNow(r.added);
    W.repaintDrawingArea();
    return true;
}

// ---- window --------------------------------------------------------------------------------

TLeatherPanel* leatherPanelOf(TEditor& editor)
{
    TPanelHost* host = panelHostOf(editor);
    // The cast relies on the object name: "LeatherPanel" must be used for no other object under
    // the host widget.
    return host ? static_cast<TLeatherPanel*>(
                      findNamedControl<QObject>(host->hostWidget(), QStringLiteral("LeatherPanel")))
                : nullptr;
}

void installLeatherPanel(TEditor& editor, TLeatherWindowServices services)
{
    // A second call leaves the existing panel alone; otherwise the controls would be connected
    // twice and one click would run a command twice.
    if (leatherPanelOf(editor))
        return;
    QWidget& w = *panelHostOf(editor)->hostWidget();
    auto* p = new TLeatherPanel(editor, services);
    // A button the window does not have is skipped. The panel is the receiver, so Qt ends these
    // connections when it is destroyed.
    auto button = [&w, p](const char* name, void (TLeatherPanel::*handler)()) {
        if (auto* b = findNamedControl<QAbstractButton>(&w, QString::fromLatin1(name)))
            QObject::connect(b, &QAbstractButton::clicked, p, handler);
    };
    button("sbLeather_addShop", &TLeatherPanel::addShop);
    button("sbLeather_editShop", &TLeatherPanel::editShop);
    button("sbLeather_deleteShop", &TLeatherPanel::deleteShop);
    button("sbLeather_addBrand", &TLeatherPanel::addBrand);
    button("sbLeather_editBrand", &TLeatherPanel::editBrand);
    button("sbLeather_deleteBrand", &TLeatherPanel::deleteBrand);
    button("sbLeather_addLeather", &TLeatherPanel::addLeather);
    button("sbLeather_editLeather", &TLeatherPanel::editLeather);
    button("sbLeather_deleteLeather", &TLeatherPanel::deleteLeather);
    auto item = [&w, p](const char* name, auto handler) {
        if (QAction* a = findNamedControl<QAction>(&w, QString::fromLatin1(name)))
            QObject::connect(a, &QAction::triggered, p, handler);
    };
    item("miLeather_MoveUp", [p] { p->moveLeather(true); });
    item("miLeather_MoveDown", [p] { p->moveLeather(false); });
    item("miLeather_Edit", [p] { p->editLeather(); });
    item("miLeather_Delete", [p] { p->deleteLeather(); });
    if (auto* c = findNamedControl<QComboBox>(&w, QStringLiteral("cmbLeatherShop")))
        QObject::connect(c, &QComboBox::currentIndexChanged, p, [p] { p->cmbLeatherShopChange(); });
    if (auto* c = findNamedControl<QComboBox>(&w, QStringLiteral("cmbLeatherBrand")))
        QObject::connect(c, &QComboBox::currentIndexChanged, p, [p] { p->cmbLeatherBrandChange(); });
    if (auto* list = findNamedControl<QListWidget>(&w, QStringLiteral("lbLeatherItems"))) {
        // Follows the current row, by mouse, keyboard or code, and only refreshes the labels.
        // Assigning a leather to the selection needs a real click, connected on the next line.
        QObject::connect(list, &QListWidget::currentRowChanged, p, [p] { p->lbLeatherItemsChange(); });
        QObject::connect(list, &QListWidget::itemClicked, p, [p](QListWidgetItem* i) { p->listItemLeatherClick(i); });
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        // The position arrives in the coordinates of the list's viewport and is mapped to the
        // screen, where the menu opens.
        QObject::connect(list, &QListWidget::customContextMenuRequested, p, [list, &w](const QPoint& pos) {
            if (auto* m = findNamedControl<QMenu>(&w, QStringLiteral("pmLeatherItems")))
                m->popup(list->viewport()->mapToGlobal(pos));
        });
    }
    if (auto* m = findNamedControl<QMenu>(&w, QStringLiteral("pmLeatherItems")))
        QObject::connect(m, &QMenu::aboutToShow, p, [p] { p->pmLeatherItemsPopup(); });
    // One filter serves the three labels, which have no click signal of their own; the hand cursor
    // marks them as links.
    auto* links = new TLinkClickFilter(*p, p);
    for (const char* name : {"lblShopURL", "lblBrandURL", "lblLeatherPrice"})
        if (auto* l = findNamedControl<QLabel>(&w, QString::fromLatin1(name))) {
            l->installEventFilter(links);
            l->setCursor(Qt::PointingHandCursor);
        }
    // Gives the list its placeholder at once, before any shop is loaded into the combos.
    p->resetLeatherList();

    // The fill of closed outlines finds its leather picture in the catalog:
    // the item with a picture, its size, resolution and serial filled in.
    auto pictureItem = [catalogDict = services.catalogDict](const TGUID& guid,
                                                            TLeatherPicture& out) -> const THW_Catalog* {
        // The service is kept and asked at each lookup, not the dictionary. `out` is filled only
        // when the item has a picture, and filling it decodes nothing.
        THW_CatalogDict* d = catalogDict();
        const THW_Catalog* item = d ? d->findCatalogItem(guid) : nullptr;
        if (!item || !item->hasPicture())
            return nullptr;
        out.FullSize = item->pictureSize();
        out.Dpi = item->ImageDPI();
        out.Serial = item->pictureSerial();
        return item;
    };
    editor.services().leatherPicture = [pictureItem](const TGUID& guid, const QSize& shown, TLeatherPicture& out) {
        const THW_Catalog* item = pictureItem(guid, out);
        if (!item)
            return false;
        // An empty size asks only for the facts: the answer is true with a null picture, and size,
        // resolution and serial are filled in. With a size, true also means that the picture was
        // decoded.
        out.Picture = shown.isEmpty() ? QImage() : item->shownPicture(shown);
        return !shown.isEmpty() ? !out.Picture.isNull() : true;
    };
    editor.services().leatherPicturePart = [pictureItem](const TGUID& guid, const QRect& part, double scale,
                                                         TLeatherPicture& out) {
        const THW_Catalog* item = pictureItem(guid, out);
        if (!item)
            return false;
        // out.Part receives the pixels the image really covers, which may reach beyond the part
        // asked for, so the caller must place the image by it.
        out.Picture = item->shownPart(part, scale, out.Part);
        return !out.Picture.isNull();
    };

    // The catalog feed of the update check.
    TUpdateCheck* check = services.updateCheck();
    check->findShopByGUID = [catalogDict = services.catalogDict](const TGUID& guid) {
        TInstalledShopInfo info;
        // An unknown shop leaves the information as constructed.
        const THW_CatalogShop* s = catalogDict() ? catalogDict()->findShopByGUID(guid) : nullptr;
        if (s) {
            info.installed = true;
            info.name = s->Name();
            info.version = s->Version();
        }
        return info;
    };
    // Feed catalogs enter through the same method as imported files, so they also wait for running
    // commands and open dialogs.
    check->importCatalogShopJson = [p](const QString& json) { return p->importCatalogShopJson(json); };
}

void sbLeatherSimulatorClick(TEditor& w)
{
    // The right side is shown before the leather page is chosen; a window without that control
    // still changes its page.
    if (TPanelHost* host = panelHostOf(w))
        if (auto* tabRight = findNamedControl<QWidget>(host->hostWidget(), QStringLiteral("tabRight")))
            tabRight->show();
    w.showPage(QStringLiteral("tabTop_Leather"));
    w.setActionEnabled(QStringLiteral("actExportCatalog"), true);
}

// ---- commands ------------------------------------------------------------------------------

namespace {

TLeatherPanel* panelOf(TEditor& editor)
{
    return leatherPanelOf(editor);
}

} // namespace

void actExportCatalogExecute(TEditor& editor)
{
    // Without an installed panel the command does nothing.
    if (TLeatherPanel* p = panelOf(editor))
        p->exportCatalog();
}

void actImportCatalogExecute(TEditor& editor)
{
    if (TLeatherPanel* p = panelOf(editor))
        p->importCatalogFile();
}

void actSimulateWithLeatherPictureExecute(TEditor& editor)
{
    // The leather the list shows as chosen is the one simulated: the user
    // sees it highlighted and expects its picture at once.
    TGUID leather;
    // Without a panel the GUID stays empty, as it does when no leather is highlighted.
    if (TLeatherPanel* p = leatherPanelOf(editor))
        leather = p->chosenLeather();
    simulateSelectionWithLeather(editor, leather);
    // The leather tool: a click on a leather then gives the new outlines their picture.
    if (TLeatherPanel* p = leatherPanelOf(editor)) {
        // The tool is chosen only after the simulation has used the selection. Without a panel,
        // just its button is set as checked.
        p->chooseLeatherSimulatorTool();
    } else {
        editor.setChecked(QStringLiteral("sbLeatherSimulator"), true);
    }
}

void actLeatherSim_RotateImageExecute(TEditor& editor)
{
    rotateSelectedLeatherPictures(editor);
}

void registerLeatherCommands()
{
    // The names registered here are what ties an action to its function, so they must match the
    // action names exactly.
    registerCommand(QStringLiteral("actExportCatalog"), actExportCatalogExecute);
    registerCommand(QStringLiteral("actImportCatalog"), actImportCatalogExecute);
    registerCommand(QStringLiteral("actSimulateWithLeatherPicture"), actSimulateWithLeatherPictureExecute);
    registerCommand(QStringLiteral("actLeatherSim_RotateImage"), actLeatherSim_RotateImageExecute);
}
