/*
 * Edits a list of pricking-iron groups through a list box, a property panel and three live
 * previews. Selecting a row loads that group's iron into the boxes; typing changes only the boxes
 * and the previews, which draw a cloned iron, until applyChanges writes the values back. Adding,
 * deleting and moving act on the group list at once, so the list rows and the groups must stay in
 * the same order. FFilling mutes the change handlers while code rather than the user alters the
 * widgets. A caller sets the unit and the groups first, then calls fillList, then execModal.
 */
#include "stitching/frm_change_stitching_hole_type.h"

#include "ui/expression_overlay.h"
#include "ui/length_units.h"
#include "ui/named_controls.h"
#include "ui/number_box.h"
#include "ui/window_placement.h"
#include "ui/paint_box.h"
#include "ui/prompts.h"
#include "ui/unit_switch.h"
#include "canvas/draw_helpers.h"
#include "canvas/view_transform.h"
#include "model/hw_path.h"
#include "model/pricking_iron.h"
#include "stitching/iron_group_editing.h"
#include "canvas/pricking_iron_presets.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

// Static, so one hook serves every instance until it is cleared again.
std::function<int(TfrmChangeStitchingHoleType&)> TfrmChangeStitchingHoleType::execHook;

namespace {
constexpr int kGroupRole = Qt::UserRole;

// The item carries a plain pointer and owns nothing: it is valid only while the group lives. No
// item gives null.
TPrickingIronGroup* groupOfItem(const QListWidgetItem* item)
{
    return item ? static_cast<TPrickingIronGroup*>(item->data(kGroupRole).value<void*>()) : nullptr;
}
}  // namespace

TfrmChangeStitchingHoleType::TfrmChangeStitchingHoleType(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmChangeStitchingHoleType"));
    setWindowTitle(QStringLiteral("Pricking Iron Toolbox"));
    setModal(true);

    auto* root = new QVBoxLayout(this);
    lblPTB_Title = makeNamedLabel(this, "lblPTB_Title", "Pricking Iron Toolbox");
    root->addWidget(lblPTB_Title);
    auto* body = new QHBoxLayout();
    root->addLayout(body);

    auto* listCol = new QVBoxLayout();
    lbPrickingIronGroups = new QListWidget(this);
    lbPrickingIronGroups->setObjectName(QStringLiteral("lbPrickingIronGroups"));
    listCol->addWidget(lbPrickingIronGroups);
    auto* listButtons = new QHBoxLayout();
    btnCreateNewGroup = makeNamedButton(this, "btnCreateNewGroup", "Add New");
    btnDeletePrickingIronGroup = makeNamedButton(this, "btnDeletePrickingIronGroup", "Delete");
    btnUp = makeNamedButton(this, "btnUp", "\xE2\x96\xB3");
    btnDown = makeNamedButton(this, "btnDown", "\xE2\x96\xBD");
    // Nothing is selected yet, so Delete and the property panel stay off until selectionChanged
    // finds a group.
    btnDeletePrickingIronGroup->setEnabled(false);
    for (QPushButton* b : {btnCreateNewGroup, btnDeletePrickingIronGroup, btnUp, btnDown})
        listButtons->addWidget(b);
    listCol->addLayout(listButtons);
    body->addLayout(listCol);

    pnlProperties = new QWidget(this);
    pnlProperties->setObjectName(QStringLiteral("pnlProperties"));
    pnlProperties->setEnabled(false);
    auto* grid = new QGridLayout(pnlProperties);
    edPrickingIronName = new QLineEdit(pnlProperties);
    edPrickingIronName->setObjectName(QStringLiteral("edPrickingIronName"));
    cmbStitchingHoleType = new QComboBox(pnlProperties);
    cmbStitchingHoleType->setObjectName(QStringLiteral("cmbStitchingHoleType"));
    // The position of an entry is its meaning: bladeTypeToIndex and indexToBladeType translate by
    // index, so a new order here needs the same order there.
    cmbStitchingHoleType->addItems({QStringLiteral("菱目 (Diamond Shape)"), QStringLiteral("ヨーロッパ目 (French Style)"),
                                    QStringLiteral("平目 (Flat)"), QStringLiteral("丸目 (Round)")});
    nbWidth1 = makeNamedNumberBox(pnlProperties, "nbWidth1", 2, 0.0, 10.0, 0.1);
    nbHeight1 = makeNamedNumberBox(pnlProperties, "nbHeight1", 2, 0.1, 10.0, 0.1);
    nbAngle = makeNamedNumberBox(pnlProperties, "nbAngle", 1, -45.0, 45.0, 1.0);
    nbPitch1 = makeNamedNumberBox(pnlProperties, "nbPitch1", 2, 0.1, 1000.0, 0.1);
    edNumOfBlades = new QLineEdit(pnlProperties);
    edNumOfBlades->setObjectName(QStringLiteral("edNumOfBlades"));
    int row = 0;
    // The label uses the current row and the field then advances it, so both share a line. Seven
    // calls fill rows 0 to 6, and the previews carry on at row 7.
    auto addRow = [&](const char* name, const char* text, QWidget* w) {
        grid->addWidget(makeNamedLabel(pnlProperties, name, text), row, 0);
        grid->addWidget(w, row++, 1);
    };
    addRow("lblPTB_Name", "Name:", edPrickingIronName);
    addRow("lblPTB_Kind", "Kind:", cmbStitchingHoleType);
    addRow("lblPTB_Width", "Width:", nbWidth1);
    addRow("lblPTB_Height", "Height:", nbHeight1);
    addRow("lblPTB_Rotation", "Rotation:", nbAngle);
    addRow("lblPTB_Pitch", "Pitch:", nbPitch1);
    addRow("lblPTB_Blades", "Blades:", edNumOfBlades);
    pbMag = new TPaintBox(pnlProperties, QStringLiteral("pbMag"));
    pbHorizontal = new TPaintBox(pnlProperties, QStringLiteral("pbHorizontal"));
    pbVertical = new TPaintBox(pnlProperties, QStringLiteral("pbVertical"));
    pbMag->setMinimumSize(120, 120);
    pbHorizontal->setMinimumSize(200, 40);
    pbVertical->setMinimumSize(40, 160);
    grid->addWidget(pbMag, row, 0);
    grid->addWidget(pbVertical, row++, 1);
    grid->addWidget(pbHorizontal, row++, 0, 1, 2);
    chkShow5mm = new QCheckBox(QStringLiteral("Show Axis"), pnlProperties);
    chkShow5mm->setObjectName(QStringLiteral("chkShow5mm"));
    // Adding this box to the grid makes pnlProperties its parent, so it is disabled together with
    // the other properties.
    chkPTB_Invert = new QCheckBox(QStringLiteral("Reverse Blade"), this);
    chkPTB_Invert->setObjectName(QStringLiteral("chkPTB_Invert"));
    grid->addWidget(chkShow5mm, row, 0);
    grid->addWidget(chkPTB_Invert, row++, 1);
    body->addWidget(pnlProperties);

    auto* buttons = new QHBoxLayout();
    btnPTB_ApplyChange = makeNamedButton(this, "btnPTB_ApplyChange", "Apply Changes Made");
    btnPTB_ApplyChange->setEnabled(false);
    Button1 = makeNamedButton(this, "Button1", "OK");
    Button2 = makeNamedButton(this, "Button2", "Cancel");
    buttons->addWidget(btnPTB_ApplyChange);
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    root->addLayout(buttons);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // Ten repaints a second for as long as the dialog exists, on top of those that edits ask for.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { repaintPreviews(); });
    Timer1->start();

    pbMag->onPaint = [this](TPaintBox* b, QPainter& p) { paintMag(b, p); };
    pbHorizontal->onPaint = [this](TPaintBox* b, QPainter& p) { paintRow(b, p, true); };
    pbVertical->onPaint = [this](TPaintBox* b, QPainter& p) { paintRow(b, p, false); };
    pbMag->onMouseDown = [](TPaintBox* b, QMouseEvent*) { b->update(); };

    // Connected only after the widgets have their first contents, so building the dialog does not
    // count as editing.
    connect(lbPrickingIronGroups, &QListWidget::currentRowChanged, this, [this] { selectionChanged(); });
    connect(edPrickingIronName, &QLineEdit::textChanged, this, [this] { edited(); });
    connect(cmbStitchingHoleType, &QComboBox::currentIndexChanged, this, [this] { edited(); });
    for (TNumberBox* nb : {nbWidth1, nbHeight1, nbAngle, nbPitch1})
        connect(nb, &TNumberBox::changed, this, [this] { edited(); });
    connect(edNumOfBlades, &QLineEdit::textChanged, this, [this] { edited(); });
    // These two boxes change only the previews. They are not part of an iron, so they do not
    // enable Apply; reverseBlade reports the first one separately.
    connect(chkPTB_Invert, &QCheckBox::toggled, this, [this] { repaintPreviews(); });
    connect(chkShow5mm, &QCheckBox::toggled, this, [this] { repaintPreviews(); });
    connect(btnPTB_ApplyChange, &QPushButton::clicked, this, [this] { applyChanges(); });
    connect(btnCreateNewGroup, &QPushButton::clicked, this, [this] { addGroup(); });
    connect(btnDeletePrickingIronGroup, &QPushButton::clicked, this, [this] { deleteGroup(); });
    connect(btnUp, &QPushButton::clicked, this, [this] { moveGroup(-1); });
    connect(btnDown, &QPushButton::clicked, this, [this] { moveGroup(1); });
    connect(Button1, &QPushButton::clicked, this, [this] { okClicked(); });
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    // The options are read when a hint is needed, not now, so a later setUnitMode is picked up.
    attachLengthHints({nbWidth1, nbHeight1, nbPitch1}, [this] { return FOptions.LengthFormatSettings(); });
    placeWhenShown(this, false);
}

TfrmChangeStitchingHoleType::~TfrmChangeStitchingHoleType() = default;

void TfrmChangeStitchingHoleType::setMultiLang(std::function<QString(const QString&)> translate,
                                               const QString& langID)
{
    FTranslate = std::move(translate);
    FLangID = langID;
}

// Without a translator the key itself is shown.
QString TfrmChangeStitchingHoleType::tr_(const char* key) const
{
    const QString k = QString::fromLatin1(key);
    return FTranslate ? FTranslate(k) : k;
}

void TfrmChangeStitchingHoleType::setUnitMode(const THW_Options& AOptions)
{
    FOptions = AOptions;
    attachGlobalEdit({nbWidth1, nbHeight1, nbPitch1});
    // FCurrentUnitMode is the unit the numbers in the boxes are in. They are converted only when
    // it differs from the options' unit, since converting twice would scale them twice, and the
    // field is updated only after the conversion.
    if (FCurrentUnitMode != FOptions.UnitMode()) {
        convertNumberBoxUnits({nbWidth1, nbHeight1, nbPitch1}, FOptions.LengthFormatSettings());
        FCurrentUnitMode = FOptions.UnitMode();
    }
}

// Both pointers are borrowed and must outlive their use here. The list box shows the groups only
// after fillList.
void TfrmChangeStitchingHoleType::setGroups(TPrickingIronPresets* groups,
                                            std::vector<std::unique_ptr<TPrickingIronGroup>>* retired)
{
    FPrickingIronGroups = groups;
    FRetired = retired;
}

void TfrmChangeStitchingHoleType::fillList()
{
    // Clearing the list can emit row changes; they are ignored until the list is complete, and the
    // call at the end then brings the panel in line once. Items are added in group order, which
    // moveGroup relies on.
    FFilling = true;
    lbPrickingIronGroups->clear();
    if (FPrickingIronGroups)
        for (const auto& g : FPrickingIronGroups->groups()) {
            auto* item = new QListWidgetItem(g->PrickingIron()->Name(), lbPrickingIronGroups);
            item->setData(kGroupRole, QVariant::fromValue(static_cast<void*>(g.get())));
        }
    FFilling = false;
    selectionChanged();
}

TPrickingIronGroup* TfrmChangeStitchingHoleType::getSelectedGroup() const
{
    return groupOfItem(lbPrickingIronGroups->currentItem());
}

bool TfrmChangeStitchingHoleType::reverseBlade() const
{
    return chkPTB_Invert->isChecked();
}

// Brings the panel in line with the current row. With no row the selected group and iron become
// null, which also empties the previews, while the boxes keep their old contents in a disabled
// panel.
void TfrmChangeStitchingHoleType::selectionChanged()
{
    if (FFilling)
        return;
    TPrickingIronGroup* g = getSelectedGroup();
    FSelectedPrickingIronGroup = g;
    FSelectedPrickingIron = g ? g->PrickingIron() : nullptr;
    if (!g) {
        btnDeletePrickingIronGroup->setEnabled(false);
        pnlProperties->setEnabled(false);
        return;
    }
    // A system group can be edited but not deleted.
    btnDeletePrickingIronGroup->setEnabled(!g->IsSystemGroup());
    const TPrickingIron& iron = *FSelectedPrickingIron;
    const TLengthFormatSettings fmt = FOptions.LengthFormatSettings();
    // Setting the boxes emits the same signals as typing does; the flag keeps edited() from taking
    // them for the user's changes.
    FFilling = true;
    edPrickingIronName->setText(iron.Name());
    setLengthToNumberBox(iron.Width(), nbWidth1, fmt);
    setLengthToNumberBox(iron.Height(), nbHeight1, fmt);
    nbAngle->setValue(iron.Angle());
    setLengthToNumberBox(iron.Pitch(), nbPitch1, fmt);
    cmbStitchingHoleType->setCurrentIndex(bladeTypeToIndex(iron.BladeType()));
    FNumBladesString = bladeCountsText(*g);
    edNumOfBlades->setText(FNumBladesString);
    FFilling = false;
    pnlProperties->setEnabled(true);
    pbMag->update();
    // The boxes now match the iron. okClicked reads this button's state as the mark of unapplied
    // edits, so it has to be reset after each load.
    btnPTB_ApplyChange->setEnabled(false);
}

void TfrmChangeStitchingHoleType::edited()
{
    if (FFilling)
        return;
    repaintPreviews();
    if (FSelectedPrickingIron)
        btnPTB_ApplyChange->setEnabled(true);
}

void TfrmChangeStitchingHoleType::repaintPreviews()
{
    pbMag->update();
    pbHorizontal->update();
    pbVertical->update();
}

// Reads the boxes into whichever iron is given: the real one when applying, a clone when
// previewing. The lengths are converted from the unit now shown, while the angle is taken as it
// stands.
void TfrmChangeStitchingHoleType::storeIronValues(TPrickingIron& iron) const
{
    iron.setName(edPrickingIronName->text());
    const QString letter = indexToBladeType(cmbStitchingHoleType->currentIndex());
    // An index that has no blade type gives an empty text; the iron then keeps the type it had.
    if (!letter.isEmpty())
        iron.setBladeType(letter);
    iron.setWidth(float(getLengthFromNumberBox(nbWidth1, FCurrentUnitMode)));
    iron.setHeight(float(getLengthFromNumberBox(nbHeight1, FCurrentUnitMode)));
    iron.setPitch(float(getLengthFromNumberBox(nbPitch1, FCurrentUnitMode)));
    iron.setAngle(float(nbAngle->value()));
}

// The blade text is parsed before anything is written, so a faulty text leaves the group and its
// iron wholly unchanged. It also leaves Apply enabled, so the edits still count as pending.
bool TfrmChangeStitchingHoleType::applyChanges()
{
    TPrickingIronGroup* g = FSelectedPrickingIronGroup;
    if (!g)
        return false;
    std::vector<int> typed;
    switch (parseBladeText(edNumOfBlades->text(), typed)) {
    case TBladeTextError::Format:
        TPrompts::messageDlg(tr_("bladeformaterror"), TMsgDlgType::Error, mbOK, this);
        return false;
    case TBladeTextError::NotPositive:
        TPrompts::messageDlg(tr_("bladeformaterror2"), TMsgDlgType::Error, mbOK, this);
        return false;
    case TBladeTextError::None:
        break;
    }
    g->setAvailableBlades(bladeCountsFrom(typed));
    storeIronValues(*g->PrickingIron());
    FNumBladesString = bladeCountsText(*g);
    btnPTB_ApplyChange->setEnabled(false);
    // The list item holds its own copy of the name, which has to follow a rename.
    if (QListWidgetItem* item = lbPrickingIronGroups->currentItem())
        item->setText(g->PrickingIron()->Name());
    FIsUpdated = true;
    return true;
}

void TfrmChangeStitchingHoleType::addGroup()
{
    if (!FPrickingIronGroups)
        return;
    // The list of groups takes ownership; the pointer it returns is what the item stores.
    TPrickingIronGroup* g = FPrickingIronGroups->append(std::make_unique<TPrickingIronGroup>(false));
    auto* item = new QListWidgetItem(g->PrickingIron()->Name(), lbPrickingIronGroups);
    item->setData(kGroupRole, QVariant::fromValue(static_cast<void*>(g)));
    FIsUpdated = true;
    // Making the item current emits the row change that loads the new group into the panel. The
    // group is already in the list, so Cancel does not remove it.
    lbPrickingIronGroups->setCurrentItem(item);
}

void TfrmChangeStitchingHoleType::deleteGroup()
{
    TPrickingIronGroup* g = getSelectedGroup();
    if (!g || !FPrickingIronGroups)
        return;
    // The button is disabled for such a group; this check holds the rule even when the method is
    // reached another way.
    if (g->IsSystemGroup()) {
        TPrompts::messageDlg(tr_("CannotDeleteSystePrickingIrons"), TMsgDlgType::Error, mbOK, this);
        return;
    }
    const QString name = g->PrickingIron()->Name();
    const QString question = FLangID == QLatin1String("ja")
                                 ? name + tr_("OK2DeletePrickingIron")
                                 : tr_("OK2DeletePrickingIron") + name + QStringLiteral("?");
    if (TPrompts::messageDlg(question, TMsgDlgType::Confirmation, mbYes | mbCancel, this) != mrYes)
        return;
    // Holes may still refer to the group's iron: it is kept alive elsewhere.
    std::unique_ptr<TPrickingIronGroup> taken = FPrickingIronGroups->take(g);
    if (taken && FRetired)
        FRetired->push_back(std::move(taken));
    else
        taken.release();  // no keeper given: rather leak than free an iron in use
    // takeItem gives the item to the caller, hence the delete. The call to selectionChanged below
    // replaces the pointers to the group just removed with those of the row that is current now,
    // or with null.
    delete lbPrickingIronGroups->takeItem(lbPrickingIronGroups->currentRow());
    FIsUpdated = true;
    selectionChanged();
}

// Moves the current row by step, -1 for up and 1 for down. With no selection, or at either end,
// nothing happens: in a list of three, row 2 with step 1 would give 3, which is out of range.
void TfrmChangeStitchingHoleType::moveGroup(int step)
{
    const int from = lbPrickingIronGroups->currentRow();
    const int to = from + step;
    if (!FPrickingIronGroups || from < 0 || to < 0 || to >= lbPrickingIronGroups->count())
        return;
    // Taking the item out makes another row current for a moment; the flag stops that neighbour
    // from being loaded.
    FFilling = true;
    QListWidgetItem* item = lbPrickingIronGroups->takeItem(from);
    // The target counts in the list without the item: moving A down in A, B, C leaves B, C, and
    // inserting at 1 gives B, A, C.
    lbPrickingIronGroups->insertItem(to, item);
    // The groups get the same move, so that rows and groups keep matching.
    FPrickingIronGroups->move(from, to);
    FFilling = false;
    FIsUpdated = true;
    QCoreApplication::processEvents();
    lbPrickingIronGroups->setCurrentRow(to);
    // setCurrentRow signals only if the row really changes, so the panel is loaded explicitly as
    // well.
    selectionChanged();
}

// An enabled Apply button means unapplied edits, and only then is the user asked. No closes the
// dialog as rejected, yet groups already applied, added, moved or deleted stay so, and isUpdated
// still tells of them. Cancel keeps the dialog open.
void TfrmChangeStitchingHoleType::okClicked()
{
    if (!btnPTB_ApplyChange->isEnabled()) {
        accept();
        return;
    }
    const TModalResult r =
        TPrompts::messageDlg(tr_("applychanges"), TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel, this);
    if (r == mrYes) {
        applyChanges();
        accept();
    } else if (r == mrNo) {
        reject();
    }
}

int TfrmChangeStitchingHoleType::execModal()
{
    return execHook ? execHook(*this) : exec();
}

// ---- previews ---------------------------------------------------------------------------

std::unique_ptr<TPrickingIron> TfrmChangeStitchingHoleType::previewIron() const
{
    if (!FSelectedPrickingIron)
        return nullptr;
    // Working on a clone lets half-typed values be drawn without touching the iron that existing
    // holes may use.
    std::unique_ptr<TPrickingIron> copy = FSelectedPrickingIron->Clone();
    storeIronValues(*copy);
    return copy;
}

namespace {

// Position is in millimetres and scale in pixels per millimetre; the view has no offset, so a
// point lands at its coordinates times scale. Only the outline is taken from the temporary path,
// so the painter's pen sets its look.
void drawHole(QPainter& p, TPrickingIron* iron, bool inverted, const TPointF& at, float rotation, double scale)
{
    THW_Path hole(36, 0xFFFFFFFFu, 1.0f, TStrokeDash::Solid, 0);
    hole.createStichPath(at, inverted, iron, rotation, 0.0f);
    TViewTransform view;
    view.FScale = TPointF(float(scale), float(scale));
    view.FOffset = TPointF(0.0f, 0.0f);
    p.drawPath(screenPainterPath(hole.Data(), view, view.FOffset));
}

}  // namespace

void TfrmChangeStitchingHoleType::paintMag(TPaintBox* box, QPainter& p)
{
    p.fillRect(box->rect(), Qt::black);
    std::unique_ptr<TPrickingIron> iron = previewIron();
    if (!iron)
        return;
    double size = std::max(iron->Width(), iron->Height());
    // With the axis shown at least 3 mm are fitted in, so a tiny hole is not blown up beyond that.
    if (chkShow5mm->isChecked())
        size = std::max(size, 3.0);
    // Written as a negation so that a NaN is turned away along with zero, before the division
    // below.
    if (!(size > 0.0))
        return;
    // The larger side takes 95% of the box width. For a 4 by 2 mm iron in a 120-pixel box this is
    // 0.95 * 120 / 4 = 28.5 pixels per millimetre, so the hole spans 114 pixels.
    const double s = 0.95 * box->width() / size;
    // The centre is kept in millimetres, because drawHole multiplies by the scale again.
    const TPointF c(box->width() / 2.0 / s, box->height() / 2.0 / s);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1));
    if (chkShow5mm->isChecked()) {
        // Each arm reaches 3 mm from the centre. At a size of 3 in a 120-pixel box the scale is
        // 38, so an arm is 114 pixels long and runs past the edge.
        p.drawLine(QPointF((c.x - 3) * s, c.y * s), QPointF((c.x + 3) * s, c.y * s));
        p.drawLine(QPointF(c.x * s, (c.y - 3) * s), QPointF(c.x * s, (c.y + 3) * s));
    }
    drawHole(p, iron.get(), chkPTB_Invert->isChecked(), c, 0.0f, s);
}

void TfrmChangeStitchingHoleType::paintRow(TPaintBox* box, QPainter& p, bool horizontal)
{
    p.fillRect(box->rect(), Qt::black);
    std::unique_ptr<TPrickingIron> iron = previewIron();
    // A pitch of zero or less would keep the loops below from ever reaching their end.
    if (!iron || !FSelectedPrickingIron || FSelectedPrickingIron->Pitch() == 0.0f || iron->Pitch() <= 0.0f)
        return;
    const double size = std::max(iron->Width(), iron->Height());
    if (!(size > 0.0))
        return;
    // The larger side of the hole takes 80% of the strip's narrow side. A 1 by 2 mm iron in a row
    // 200 by 40 pixels gives 0.8 * 40 / 2 = 16 pixels per millimetre, so the row shows 12.5 mm.
    const double s = 0.8 * (horizontal ? box->height() : box->width()) / size;
    const double wMm = box->width() / s, hMm = box->height() / s;
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1));
    const bool inv = chkPTB_Invert->isChecked();
    if (horizontal) {
        // Starts one width in, so the first hole is not cut off. With the 1 by 2 mm iron above and
        // a pitch of 3, holes stand at 1, 4, 7 and 10 mm; 13 lies beyond 12.5. The holes are
        // turned by -90 degrees to suit the horizontal run.
        for (double x = iron->Width(); x < wMm; x += iron->Pitch())
            drawHole(p, iron.get(), inv, TPointF(x, hMm / 2.0), -90.0f, s);
    } else {
        // The column starts one full size down instead, and leaves the holes unturned.
        for (double y = size; y < hMm; y += iron->Pitch())
            drawHole(p, iron.get(), inv, TPointF(wMm / 2.0, y), 0.0f, s);
    }
}
