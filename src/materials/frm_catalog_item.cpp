/*
 * Lets the user edit a leather's texts and price, and cut its picture with a selection frame while
 * a ruler cross shows real size. One scene unit is one picture pixel, so the frame, the ruler and
 * the cut share coordinates and the zoom changes only the view. FOrgBitmap keeps the picture
 * unturned, and FShownImage is what is displayed and cut. A filter on the view's viewport gets the
 * mouse first and gives a press to the ruler, else to the frame, else to panning. The dialog
 * closes only after Button1Click or Button2Click has set FPressedButton, which showModal returns.
 */
#include "materials/frm_catalog_item.h"

#include "ui/named_controls.h"
#include "ui/number_box.h"
#include "ui/prompts.h"
#include "ui/window_placement.h"
#include "ui/wrap_row_layout.h"
#include "model/bounded_file.h"
#include "model/picture_archive.h"
#include "ui/translate_form.h"

#include <QCoreApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGraphicsLineItem>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr QRgb kGrey = 0xFF808080u;
constexpr QRgb kArmColor = 0xFFFFFFFFu;
constexpr QRgb kArmHoverColor = 0xFFFFFF00u;
// Widths in screen pixels; setArmHighlight divides them by the zoom to get scene units.
constexpr double kArmWidth = 5.0;
constexpr double kArmHoverWidth = 7.0;
// Largest image file the import reads.
constexpr qint64 kMaxImageFileBytes = 256LL * 1024 * 1024;

// One runner shared by all dialogs of this class. While it is empty, showModal falls back to
// exec().
TfrmCatalogItem::TModalRunner& modalRunner()
{
    static TfrmCatalogItem::TModalRunner runner;
    return runner;
}

TNumberBox* numberBox(QWidget* parent, const char* name, double lo, double hi, int digits, double step, double value)
{
    TNumberBox* nb = makeNamedNumberBox(parent, name, digits, lo, hi, step);
    nb->setValue(value);
    return nb;
}

} // namespace

// ---- TCatalogSelection -----------------------------------------------------------------

TCatalogSelection::TCatalogSelection(QGraphicsItem* parent) : QGraphicsObject(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
}

// A rectangle given with its corners swapped is turned the right way round first, so the other
// methods can rely on left <= right and top <= bottom. An unchanged rectangle returns early and
// emits nothing.
void TCatalogSelection::setRect(const QRectF& r)
{
    const QRectF n = r.normalized();
    if (n == FRect)
        return;
    // Must come before FRect changes, because the scene still needs the old bounds to repaint and
    // index the item.
    prepareGeometryChange();
    FRect = n;
    update();
    emit rectChanged();
}

// The grips are centred on the frame's line, so half of each lies outside FRect; the extra unit
// leaves room for their outline. Anything painted beyond these bounds could leave traces behind
// when the frame moves.
QRectF TCatalogSelection::boundingRect() const
{
    const double g = kGripSize / 2.0 + 1.0;
    return FRect.adjusted(-g, -g, g, g);
}

// Returns 0 outside, 1 inside, or a grip's number, 2 + row * 3 + column: the top left is 2, the
// middle of the right side 2 + 3 + 2 = 7, the bottom right 10. The centre is skipped, so 6 is not
// returned. Grips are tested before the inside, since their inner halves overlap it and would
// otherwise move the frame instead of resizing it.
int TCatalogSelection::hitPart(const QPointF& p) const
{
    // Grips at the corners and the middles of the sides, numbered 2..9.
    const double xs[3] = {FRect.left(), FRect.center().x(), FRect.right()};
    const double ys[3] = {FRect.top(), FRect.center().y(), FRect.bottom()};
    const double h = kGripSize / 2.0;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            if (i == 1 && j == 1)
                continue;
            if (std::abs(p.x() - xs[i]) <= h && std::abs(p.y() - ys[j]) <= h)
                return 2 + j * 3 + i;
        }
    return FRect.contains(p) ? 1 : 0;
}

void TCatalogSelection::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    QPen pen(QColor::fromRgba(0xFFFF0000u), 2.0, Qt::DashLine);
    // A cosmetic pen keeps its width on screen at any zoom, while the grips are sized in scene
    // units and shrink with the picture.
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(FRect);
    painter->setPen(QPen(QColor::fromRgba(0xFFFF0000u), 0));
    painter->setBrush(Qt::white);
    const double h = kGripSize / 2.0;
    for (const double x : {FRect.left(), FRect.center().x(), FRect.right()})
        for (const double y : {FRect.top(), FRect.center().y(), FRect.bottom()})
            if (x != FRect.center().x() || y != FRect.center().y())
                painter->drawRect(QRectF(x - h, y - h, kGripSize, kGripSize));
}

void TCatalogSelection::mousePressEvent(QGraphicsSceneMouseEvent* e)
{
    FDragPart = hitPart(e->pos());
    if (FDragPart == 0) {
        // An ignored press leaves the item without the mouse grab, so no drag begins here.
        e->ignore();
        return;
    }
    FDragStart = e->pos();
    FDragRect = FRect;
    e->accept();
}

// Each move starts again from the rectangle and point stored at the press, not from the last move.
// Rounding therefore cannot add up, and a side held at the minimum follows the pointer again once
// it returns.
void TCatalogSelection::mouseMoveEvent(QGraphicsSceneMouseEvent* e)
{
    if (FDragPart == 0)
        return;
    const QPointF d = e->pos() - FDragStart;
    if (FDragPart == 1) {
        setRect(FDragRect.translated(d));
        return;
    }
    const int grip = FDragPart - 2;
    // Undoes the numbering of hitPart: part 7 gives grip 5, column 2 and row 1, so only the right
    // side moves. Column 1 leaves the width alone and row 1 the height.
    const int col = grip % 3, row = grip / 3;
    double l = FDragRect.left(), t = FDragRect.top(), r = FDragRect.right(), b = FDragRect.bottom();
    // Never smaller than the minimum (or than the rectangle was, when it was smaller).
    const double minW = std::min(kMinSize, FDragRect.width());
    const double minH = std::min(kMinSize, FDragRect.height());
    // The dragged side stops at the minimum distance from the opposite one, which stays put. With
    // the right side at 300 and minW at 10, the left side goes no further than 290, so the frame
    // cannot turn inside out.
    if (col == 0)
        l = std::min(l + d.x(), r - minW);
    else if (col == 2)
        r = std::max(r + d.x(), l + minW);
    if (row == 0)
        t = std::min(t + d.y(), b - minH);
    else if (row == 2)
        b = std::max(b + d.y(), t + minH);
    setRect(QRectF(QPointF(l, t), QPointF(r, b)));
}

void TCatalogSelection::mouseReleaseEvent(QGraphicsSceneMouseEvent*)
{
    FDragPart = 0;
}

// ---- TfrmCatalogItem -------------------------------------------------------------------

void TfrmCatalogItem::setModalRunner(TModalRunner runner)
{
    modalRunner() = std::move(runner);
}

namespace {

// A label translated by a key of its own rather than by its name.
QLabel* keyed(QLabel* label, const char* key)
{
    // The label is handed back so that the call can be nested where the label is placed in a
    // layout.
    label->setProperty(kTranslationKeyProperty, QString::fromLatin1(key));
    return label;
}

} // namespace

TfrmCatalogItem::TfrmCatalogItem(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCatalogItem"));
    setWindowTitle(QStringLiteral("Catalog Item"));
    setModal(true);

    auto* top = new QHBoxLayout;
    // Texts of the leather.
    auto* form = new QGridLayout;
    int row = 0;
    // Shares the row counter with the price line further down, which is a layout rather than a
    // widget and so is added to the grid directly.
    auto addRow = [&](QLabel* l, QWidget* w) {
        form->addWidget(l, row, 0, Qt::AlignRight | Qt::AlignTop);
        form->addWidget(w, row++, 1);
    };
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    addRow(keyed(makeNamedLabel(this, "lblName", "Item Name:"), "lblCatalogItemName"), edName);
    edURL = new QLineEdit(this);
    edURL->setObjectName(QStringLiteral("edURL"));
    addRow(makeNamedLabel(this, "lblURL", "URL:"), edURL);
    memoMemo = new QPlainTextEdit(this);
    memoMemo->setObjectName(QStringLiteral("memoMemo"));
    addRow(keyed(makeNamedLabel(this, "lblMemo", "Memo:"), "lblCatalogItemMemo"), memoMemo);
    cmbCatalogItemCategory = new QComboBox(this);
    cmbCatalogItemCategory->setObjectName(QStringLiteral("cmbCatalogItemCategory"));
    // The category is stored by its English name; the item shows it translated.
    cmbCatalogItemCategory->addItem(QStringLiteral("Leather"), QStringLiteral("Leather"));
    cmbCatalogItemCategory->setProperty(kTranslationItemKeysProperty, QStringList{QStringLiteral("tabTop_Leather")});
    cmbCatalogItemCategory->setCurrentIndex(0);
    addRow(keyed(makeNamedLabel(this, "lblCategory", "Category:"), "lblCatalogItemCategory"), cmbCatalogItemCategory);
    auto* priceRow = new QHBoxLayout;
    nbCatalogItemUnitPrice = numberBox(this, "nbCatalogItemUnitPrice", 0.0, 100000000000.0, 2, 1.0, 0.0);
    edCatalogItemUnit = new QLineEdit(this);
    edCatalogItemUnit->setObjectName(QStringLiteral("edCatalogItemUnit"));
    edCatalogItemUnit->setPlaceholderText(QStringLiteral("Unit"));
    priceRow->addWidget(nbCatalogItemUnitPrice, 1);
    priceRow->addWidget(edCatalogItemUnit, 1);
    form->addWidget(keyed(makeNamedLabel(this, "lblUnitPrice", "Unit Price:"), "lblCatalogItemUnitPrice"), row, 0, Qt::AlignRight);
    form->addLayout(priceRow, row++, 1);
    top->addLayout(form, 1);

    // The picture with its controls.
    auto* pic = new QVBoxLayout;
    // The picture's settings wrap onto a further row where the window is
    // narrower than they are long (a small screen, a long language), each
    // box beside its label and whole.
    auto* imgRow = new TWrapRowLayout(nullptr, 6, 2);
    imgRow->setContentsMargins(0, 0, 0, 0);
    auto pair = [](QWidget* a, QWidget* b) {
        auto* p = new QHBoxLayout;
        p->setContentsMargins(0, 0, 0, 0);
        p->addWidget(a);
        p->addWidget(b);
        return p;
    };
    btnCatalogItemImportImage = makeNamedButton(this, "btnCatalogItemImportImage", "Import...");
    imgRow->addGroup(pair(makeNamedLabel(this, "lblImage", "Image:"), btnCatalogItemImportImage));
    nbCatalogItemDPI = numberBox(this, "nbCatalogItemDPI", 1.0, 10000.0, 1, 1.0, 300.0);
    imgRow->addGroup(pair(nbCatalogItemDPI, makeNamedLabel(this, "lblDPI", "dpi")));
    // The range ends at 1.0, so the picture is shown at full size or smaller, never enlarged.
    nbCatalogItemScale = numberBox(this, "nbCatalogItemScale", 0.1, 1.0, 1, 0.1, 1.0);
    imgRow->addGroup(pair(keyed(makeNamedLabel(this, "lblScale", "Scale:"), "lblCI_Scale"), nbCatalogItemScale));
    nbCatalogItemImageRotation = numberBox(this, "nbCatalogItemImageRotation", -180.0, 180.0, 1, 0.1, 0.0);
    imgRow->addGroup(pair(keyed(makeNamedLabel(this, "lblImageRotation", "Image Rotation:"), "lblCI_Rotation"),
                          nbCatalogItemImageRotation));
    nbCatalogItemRulerLen = numberBox(this, "nbCatalogItemRulerLen", 0.1, 1000.0, 1, 0.1, 10.0);
    imgRow->addGroup(pair(keyed(makeNamedLabel(this, "lblRulerLength", "Ruler Length (mm):"), "lblCI_RulerLength"),
                          nbCatalogItemRulerLen));
    pic->addLayout(imgRow);

    FScene = new QGraphicsScene(this);
    ScrollBox1 = new QGraphicsView(FScene, this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Without anchors the view does not shift the picture by itself when the zoom or the window
    // size changes.
    ScrollBox1->setTransformationAnchor(QGraphicsView::NoAnchor);
    ScrollBox1->setResizeAnchor(QGraphicsView::NoAnchor);
    ScrollBox1->setMinimumSize(400, 300);
    // Without tracking, moves arrive only while a button is held, and the ruler's arms could not
    // light up under the pointer.
    ScrollBox1->viewport()->setMouseTracking(true);
    // A graphics view receives its mouse events at the viewport, so the filter has to sit there
    // and not on the view.
    ScrollBox1->viewport()->installEventFilter(this);
    imgCatalogItem = FScene->addPixmap(QPixmap());
    imgCatalogItem->setZValue(0);
    // Made without a parent: addItem below hands it to the scene, which then owns it.
    Selection1 = new TCatalogSelection;
    Selection1->setObjectName(QStringLiteral("Selection1"));
    Selection1->setZValue(1);
    FScene->addItem(Selection1);
    Selection1->setRect(QRectF(0, 0, 400, 400));
    // Both arms start with no length; setImage at the end of the constructor sizes them through
    // placeRuler.
    lineH = FScene->addLine(QLineF());
    lineV = FScene->addLine(QLineF());
    lineH->setZValue(2);
    lineV->setZValue(2);
    pic->addWidget(ScrollBox1, 1);

    auto* selRow = new TWrapRowLayout(nullptr, 6, 2);
    selRow->setContentsMargins(0, 0, 0, 0);
    selRow->addWidget(keyed(makeNamedLabel(this, "lblAreaSelection", "Area Selection:"), "lblCI_AreaSelection"));
    btnCatalogItemMax = makeNamedButton(this, "btnCatalogItemMax", "Maximize");
    btnCatalogItemSquare = makeNamedButton(this, "btnCatalogItemSquare", "Square");
    btnBringToView = makeNamedButton(this, "btnBringToView", "Bring To View");
    btnCatalogItemReset = makeNamedButton(this, "btnCatalogItemReset", "Reset");
    for (QPushButton* b : {btnCatalogItemMax, btnCatalogItemSquare, btnBringToView, btnCatalogItemReset})
        selRow->addWidget(b);
    pic->addLayout(selRow);
    top->addLayout(pic, 2);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    Button1 = makeNamedButton(this, "Button1", "OK");
    Button2 = makeNamedButton(this, "Button2", "Cancel");
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(top, 1);
    outer->addLayout(buttons);
    // A small screen scrolls the item's fields and picture; OK and Cancel
    // stay below them.
    scrollAllButLastRows(this);
    resize(1000, 640);
    fitIntoAvailableArea(this);
    // Opened in a language with long labels it widens to show its boxes
    // whole, as far as the screen has room.
    placeWhenShown(this, true);

    // Connected after everything is built, since the handlers use the boxes, the scene items and
    // the view together.
    connect(Button1, &QPushButton::clicked, this, &TfrmCatalogItem::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TfrmCatalogItem::Button2Click);
    connect(btnCatalogItemImportImage, &QPushButton::clicked, this, &TfrmCatalogItem::btnCatalogItemImportImageClick);
    connect(btnCatalogItemMax, &QPushButton::clicked, this, &TfrmCatalogItem::maximizeSelection);
    connect(btnCatalogItemSquare, &QPushButton::clicked, this, &TfrmCatalogItem::squareSelection);
    connect(btnBringToView, &QPushButton::clicked, this, &TfrmCatalogItem::bringToView);
    connect(btnCatalogItemReset, &QPushButton::clicked, this, &TfrmCatalogItem::resetSelection);
    connect(nbCatalogItemDPI, &TNumberBox::changed, this, &TfrmCatalogItem::placeRuler);
    connect(nbCatalogItemRulerLen, &TNumberBox::changed, this, &TfrmCatalogItem::placeRuler);
    connect(nbCatalogItemScale, &TNumberBox::changed, this, &TfrmCatalogItem::applyZoom);
    connect(nbCatalogItemImageRotation, &TNumberBox::changed, this, &TfrmCatalogItem::applyRotation);

    // No picture yet: this shows a grey area of 400 by 400, and the ruler is then centred on it at
    // 200, 200.
    setImage(QImage(), 300.0f);
    setRulerCentre(QPointF(200.0, 200.0));
    applyZoom();
}

// Returns 1 after OK and 2 after Cancel, as set by the two click handlers. A runner that comes
// back without either leaves the number as it was.
int TfrmCatalogItem::showModal()
{
    if (modalRunner())
        modalRunner()(*this);
    else
        exec();
    return FPressedButton;
}

// Keeps the image, its pixmap and the scene's size in step. The fixed scene rectangle ends
// scrolling at the picture's edge even when the frame or the ruler reaches beyond it.
void TfrmCatalogItem::showPicture(const QImage& img)
{
    FShownImage = img;
    imgCatalogItem->setPixmap(QPixmap::fromImage(img));
    FScene->setSceneRect(QRectF(QPointF(0, 0), QSizeF(img.size())));
}

// Takes a new picture unturned, or a null one for "none yet". Without a picture a grey area of the
// last shown size stands in and FImageLoaded turns false, which makes Button1Click refuse.
void TfrmCatalogItem::setImage(const QImage& bitmap, float dpi)
{
    // Setting the rotation box back to 0 can call applyRotation; the flag makes that call do
    // nothing while the pictures are being exchanged.
    FImageUpdating = true;
    FOrgBitmap = QImage();
    nbCatalogItemImageRotation->setValue(0.0);
    if (!bitmap.isNull()) {
        showPicture(bitmap.copy());
        // A deep copy, so the original kept for later rotations does not depend on the caller's
        // pixels.
        FOrgBitmap = bitmap.copy();
        FImageLoaded = true;
    } else {
        QImage grey(FShownImage.isNull() ? QSize(400, 400) : FShownImage.size(), QImage::Format_ARGB32);
        grey.fill(QColor::fromRgba(kGrey));
        showPicture(grey);
        FImageLoaded = false;
    }
    nbCatalogItemDPI->setValue(dpi);
    // No pending events are processed here: the dialog is made while other
    // windows wait for their own events (a queued click must reach its dialog).
    placeRuler();
    FImageUpdating = false;
}

bool TfrmCatalogItem::importImageFile(const QString& fileName)
{
    QImage img;
    QString error;
    const TBoundedRead in = readRegularFile(fileName, kMaxImageFileBytes);
    // A failed read skips the decoding and leaves img null, so the one message below serves both
    // kinds of failure. The picture shown before stays in place.
    if (!in.ok())
        error = in.error;
    else
        decodeCappedImage(in.bytes, img, &error);
    if (img.isNull()) {
        TPrompts::messageDlg(QStringLiteral("The picture cannot be loaded.\n%1\n%2").arg(fileName, error),
                             TMsgDlgType::Error, mbOK, this);
        return false;
    }
    // The resolution is the one entered in the box, so an import keeps it.
    setImage(img, static_cast<float>(nbCatalogItemDPI->value()));
    return true;
}

void TfrmCatalogItem::btnCatalogItemImportImageClick()
{
    const QString file = TPrompts::openFileName(this, QString(), QString(),
                                                QStringLiteral("Image files|*.png;*.jpg;*.jpeg"));
    if (!file.isEmpty())
        importImageFile(file);
}

QRectF TfrmCatalogItem::selectionRect() const
{
    return Selection1->rect();
}

void TfrmCatalogItem::setSelectionRect(const QRectF& r)
{
    Selection1->setRect(r);
}

// Cuts from the shown picture, so a rotation is included. Partly covered pixels count in full: a
// frame from x 10.4 to 20.2 becomes columns 10 to 20, 11 wide. Parts beyond the picture are
// dropped.
QImage TfrmCatalogItem::selectedImage() const
{
    const QRect cut = selectionRect().toAlignedRect().intersected(FShownImage.rect());
    // The empty case is caught first because copy() takes a null rectangle to mean the whole
    // image.
    return cut.isEmpty() ? QImage() : FShownImage.copy(cut);
}

// Uses the two coordinates that do not depend on the arms' length: the x of the upright arm and
// the y of the level one.
QPointF TfrmCatalogItem::rulerCentre() const
{
    return QPointF(lineV->pos().x(), lineH->pos().y());
}

// Each line begins at its item's position, so that position lies half an arm before the centre.
// With arms of 118 and a centre at 200, 200 the level arm starts at x 141. The lengths are read
// from the lines, which must be set before this call.
void TfrmCatalogItem::setRulerCentre(const QPointF& c)
{
    const double w = lineH->line().length();
    const double h = lineV->line().length();
    lineH->setPos(c.x() - w / 2.0, c.y());
    lineV->setPos(c.x(), c.y() - h / 2.0);
}

// Millimetres to inches to pixels: 10 mm at 300 dpi is 10 / 25.4 * 300, about 118 pixels.
double TfrmCatalogItem::rulerArmLength() const
{
    return nbCatalogItemRulerLen->value() / 25.4 * nbCatalogItemDPI->value();
}

double TfrmCatalogItem::zoom() const
{
    return nbCatalogItemScale->value();
}

void TfrmCatalogItem::placeRuler()
{
    // The arms show the ruler length at the entered resolution, around the same centre.
    const QPointF c = rulerCentre();
    const double len = rulerArmLength();
    lineH->setLine(QLineF(0.0, 0.0, len, 0.0));
    lineV->setLine(QLineF(0.0, 0.0, 0.0, len));
    // Called after both lines have their new length, so the cross grows or shrinks evenly around
    // the centre read at the start.
    setRulerCentre(c);
    setArmHighlight(FArmHighlighted);
}

void TfrmCatalogItem::setArmHighlight(bool on)
{
    FArmHighlighted = on;
    // The arms keep their width on screen whatever the zoom.
    const double z = std::max(zoom(), 0.01);
    QPen pen(QColor::fromRgba(on ? kArmHoverColor : kArmColor), (on ? kArmHoverWidth : kArmWidth) / z);
    // Flat ends make an arm exactly as long as the ruler length; square ones would add half the
    // pen's width at each end.
    pen.setCapStyle(Qt::FlatCap);
    lineH->setPen(pen);
    lineV->setPen(pen);
}

void TfrmCatalogItem::applyZoom()
{
    const double z = zoom();
    ScrollBox1->setTransform(QTransform::fromScale(z, z));
    // The arms' pens depend on the zoom, so they are made again with the highlight unchanged.
    setArmHighlight(FArmHighlighted);
}

void TfrmCatalogItem::applyRotation()
{
    if (FImageUpdating || FOrgBitmap.isNull())
        return;
    // The picture keeps its size: the turned original is centred on it.
    const double angle = nbCatalogItemImageRotation->value();
    // Starts from the unturned original each time, so repeated turns do not blur the picture
    // further or lose more of its corners.
    const QImage turned = FOrgBitmap.transformed(QTransform().rotate(angle), Qt::SmoothTransformation);
    QImage shown(FOrgBitmap.size(), QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    QPainter p(&shown);
    // The turned image can be larger or smaller than the frame it is drawn into. A 400 by 300
    // picture turned by 90 degrees is 300 by 400 and is drawn at 50, -50: its top and bottom are
    // cut off and the sides stay transparent.
    p.drawImage(QPointF((shown.width() - turned.width()) / 2.0, (shown.height() - turned.height()) / 2.0), turned);
    // The painter must let go of the image before it is handed on.
    p.end();
    showPicture(shown);
}

bool TfrmCatalogItem::isOnArm(const QPointF& p) const
{
    const double half = std::max(lineH->pen().widthF(), 1.0) / 2.0;
    const QPointF c = rulerCentre();
    const double l = rulerArmLength() / 2.0;
    const bool onH = std::abs(p.y() - c.y()) <= half && std::abs(p.x() - c.x()) <= l;
    const bool onV = std::abs(p.x() - c.x()) <= half && std::abs(p.y() - c.y()) <= l;
    return onH || onV;
}

// Tests the whole square that the two arms span, not just the arms. A press anywhere in it drags
// the ruler, although only the arms light up.
bool TfrmCatalogItem::isInCross(const QPointF& p) const
{
    const double left = lineH->pos().x();
    const double top = lineV->pos().y();
    const double len = rulerArmLength();
    return p.x() >= left && p.x() <= left + len && p.y() >= top && p.y() <= top + len;
}

// Returning true keeps an event from the view and thus from the selection frame; false lets it
// through.
bool TfrmCatalogItem::eventFilter(QObject* watched, QEvent* e)
{
    if (watched != ScrollBox1->viewport())
        return QDialog::eventFilter(watched, e);
    switch (e->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() != Qt::LeftButton)
            return false;
        FIsMouseDown = true;
        const QPointF p = ScrollBox1->mapToScene(me->position().toPoint());
        // Asked before the frame because the ruler is drawn on top of it, so where they overlap
        // the ruler gets the press.
        if (isInCross(p) || isOnArm(p)) {
            FIsRulerDragging = true;
            FIsMouseDown = false;
            FRulerMouseDownPos = p;
            // The centre and the press point are kept together, so the ruler moves by the
            // pointer's distance and does not jump to the pointer.
            FRulerOrigin = rulerCentre();
            return true;
        }
        // hitPart works in the item's own coordinates. A scene point fits because the item stays
        // at the scene's origin and a drag changes only its FRect.
        if (Selection1->hitPart(p) != 0)
            return false; // moved or resized by the selection itself
        FPanActive = true;
        FPanVp = QPoint(ScrollBox1->horizontalScrollBar()->value(), ScrollBox1->verticalScrollBar()->value());
        // The pointer's place in the scrolled content: position 100 with the bar at 50 gives 150.
        FPanLastContentPt = me->position() + QPointF(FPanVp);
        return true;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(e);
        const QPointF p = ScrollBox1->mapToScene(me->position().toPoint());
        if (FIsRulerDragging) {
            setRulerCentre(FRulerOrigin + (p - FRulerMouseDownPos));
            return true;
        }
        if (FPanActive) {
            QScrollBar* hs = ScrollBox1->horizontalScrollBar();
            QScrollBar* vs = ScrollBox1->verticalScrollBar();
            const QPointF content = me->position() + QPointF(hs->value(), vs->value());
            const QPointF d = content - FPanLastContentPt;
            FPanVp -= QPoint(qRound(0.8 * d.x()), qRound(0.8 * d.y()));
            hs->setValue(FPanVp.x());
            vs->setValue(FPanVp.y());
            FPanLastContentPt = content;
            return true;
        }
        // The highlight rests while the left button is held, so the arms do not light up when a
        // frame is dragged across them.
        if (!(me->buttons() & Qt::LeftButton)) {
            const bool on = isOnArm(p);
            if (on != FArmHighlighted)
                setArmHighlight(on);
        }
        return false;
    }
    case QEvent::MouseButtonRelease: {
        FIsMouseDown = false;
        // Read before the flags are cleared. Only a release that ends a ruler drag or a pan is
        // kept back; the frame needs its own release to end its drag.
        const bool mine = FIsRulerDragging || FPanActive;
        FIsRulerDragging = false;
        FPanActive = false;
        return mine;
    }
    case QEvent::Leave:
        // No more moves arrive once the pointer is outside, so a lit arm has to be put out here.
        if (FArmHighlighted)
            setArmHighlight(false);
        return false;
    default:
        return false;
    }
}

void TfrmCatalogItem::maximizeSelection()
{
    setSelectionRect(QRectF(QPointF(0, 0), QSizeF(FShownImage.size())));
}

// The shorter side wins and the top left corner stays: 300 by 200 becomes 200 by 200.
void TfrmCatalogItem::squareSelection()
{
    const QRectF r = selectionRect();
    const double side = std::min(r.width(), r.height());
    setSelectionRect(QRectF(r.topLeft(), QSizeF(side, side)));
}

void TfrmCatalogItem::resetSelection()
{
    const QRectF r = selectionRect();
    // Restores the starting size of 400 by 400, or less where the picture is smaller; bringToView
    // then chooses the place.
    setSelectionRect(QRectF(r.topLeft(), QSizeF(std::min(FShownImage.width(), 400), std::min(FShownImage.height(), 400))));
    bringToView();
}

// Moves the frame to the visible corner without changing its size, and puts the ruler in the
// frame's centre. At zoom 0.5 with the view scrolled by 100, that corner is scene position 200.
void TfrmCatalogItem::bringToView()
{
    // The visible part's top left, within the picture.
    QPointF tl = ScrollBox1->mapToScene(QPoint(0, 0));
    // The corner stays on a pixel of the picture, at most width - 1. The inner max keeps the upper
    // bound from falling below 0, which clamp does not allow. The frame may still reach past the
    // far edge; selectedImage cuts that off.
    tl.setX(std::clamp(tl.x(), 0.0, std::max(0.0, FShownImage.width() - 1.0)));
    tl.setY(std::clamp(tl.y(), 0.0, std::max(0.0, FShownImage.height() - 1.0)));
    const QRectF r = selectionRect();
    setSelectionRect(QRectF(QPointF(std::round(tl.x()), std::round(tl.y())), r.size()));
    setRulerCentre(selectionRect().center());
}

// A blank name or a missing picture shows a message and leaves the dialog open with FPressedButton
// untouched.
void TfrmCatalogItem::Button1Click()
{
    if (edName->text().trimmed().isEmpty()) {
        TPrompts::messageDlg(QStringLiteral("Please input the name."), TMsgDlgType::Warning, mbOK, this);
        return;
    }
    if (!FImageLoaded) {
        TPrompts::messageDlg(QStringLiteral("Leather image is not loaded yet."), TMsgDlgType::Warning, mbOK, this);
        return;
    }
    // Recorded before closing, so that showModal has the number to return.
    FPressedButton = 1;
    accept();
}

void TfrmCatalogItem::Button2Click()
{
    FPressedButton = 2;
    QDialog::reject();
}

// QDialog calls this on Esc. It gets through only once a button has recorded its number.
void TfrmCatalogItem::reject()
{
    // Esc closes nothing: only OK and Cancel do.
    if (FPressedButton == 0)
        return;
    QDialog::reject();
}

// Closing the window by its title bar arrives here; ignoring the event keeps the dialog open until
// a button has been pressed.
void TfrmCatalogItem::closeEvent(QCloseEvent* e)
{
    if (FPressedButton == 0) {
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}
