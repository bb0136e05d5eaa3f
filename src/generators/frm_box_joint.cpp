/*
 * Builds the box joint dialog, turns its boxes into the input of the path calculation and draws
 * the result as a scaled preview. A change in the settings normally runs one chain: the boxes are
 * read into FInput in the current unit, the free function makeBoxJointPaths computes FResult from
 * it, and the preview is repainted from both. FUpdating breaks that chain while the dialog writes
 * to its own boxes, so that a bulk change doesn't recompute once per box. The unit and the
 * language come from outside through setUnitMode and setLanguage, and without a language the
 * preview stays blank.
 */
#include "generators/frm_box_joint.h"

#include "ui/expression_overlay.h"
#include "ui/length_units.h"
#include "ui/named_controls.h"
#include "ui/number_box.h"
#include "ui/paint_box.h"
#include "ui/unit_switch.h"
#include "ui/window_placement.h"
#include "model/length_format.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFont>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QShowEvent>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

// Static, so one hook serves every instance of the dialog; while it is empty, execModal runs the
// real dialog.
std::function<int(TfrmBoxJoint&)> TfrmBoxJoint::execHook;

namespace {

// QRgb keeps alpha in its top byte, so 0xFF there means opaque; the painting reads these with
// fromRgba, which keeps that byte.
constexpr QRgb kCutColour = 0xFFFFFFFFu;
constexpr QRgb kScoreColour = 0xFF800080u;
constexpr QRgb kEngraveColour = 0xFFFFFF00u;
constexpr QRgb kTextColour = 0xFFFFFF00u;
constexpr QRgb kPanelNameColour = 0xFF87CEEBu;
constexpr QRgb kPreviewBackground = 0xFF202428u;

QRadioButton* makeRadio(QWidget* parent, const char* name, const char* text)
{
    auto* rb = new QRadioButton(QString::fromUtf8(text), parent);
    // The object name is also the key under which setLanguage looks up the phrase, so renaming a
    // control loses its translation.
    rb->setObjectName(QString::fromLatin1(name));
    return rb;
}

TNumberBox* makeBox(QWidget* parent, const char* name, int digits, double lo, double hi, double value)
{
    TNumberBox* nb = makeNamedNumberBox(parent, name, digits, lo, hi, 1.0);
    nb->setValue(value);
    return nb;
}

}  // namespace

// The start values are set before any signal is connected, so building the dialog triggers no
// handler. Connections go at the end, followed by one explicit calculation.
TfrmBoxJoint::TfrmBoxJoint(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmBoxJoint"));
    setWindowTitle(QStringLiteral("Box Joint Maker"));
    setModal(true);
    resize(760, 640);

    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    root->addLayout(top);

    gbBJ_Dimensions = new QGroupBox(QStringLiteral("Box Dimensions (Outer)"), this);
    gbBJ_Dimensions->setObjectName(QStringLiteral("gbBJ_Dimensions"));
    auto* dims = new QGridLayout(gbBJ_Dimensions);
    nbBJ_BoxWidth = makeBox(gbBJ_Dimensions, "nbBJ_BoxWidth", 2, 1, 10000, 45);
    nbBJ_BoxHeight = makeBox(gbBJ_Dimensions, "nbBJ_BoxHeight", 2, 1, 10000, 50);
    nbBJ_BoxDepth = makeBox(gbBJ_Dimensions, "nbBJ_BoxDepth", 2, 1, 10000, 60);
    nbBJ_PinWidth = makeBox(gbBJ_Dimensions, "nbBJ_PinWidth", 2, 1, 10000, 5);
    // Pins stand out, never in: no negative overhang.
    nbBJ_PinOverhang = makeBox(gbBJ_Dimensions, "nbBJ_PinOverhang", 2, 0, 100, 0);
    // A negative offset would put the slots outside the edge.
    nbBJ_BottomOffset = makeBox(gbBJ_Dimensions, "nbBJ_BottomOffset", 2, 0, 10, 0);
    const struct {
        const char* label;
        const char* text;
        TNumberBox* box;
    } dimRows[] = {{"lblBJ_BoxWidth", "Box Width:", nbBJ_BoxWidth},
                   {"lblBJ_BoxHeight", "Box Height:", nbBJ_BoxHeight},
                   {"lblBJ_BoxDepth", "Box Depth:", nbBJ_BoxDepth},
                   {"lblBJ_PinWidth", "Pin Width:", nbBJ_PinWidth},
                   {"lblBJ_PinOverhang", "Pin Overhanging:", nbBJ_PinOverhang},
                   {"lblBJ_BottomOffset", "Bottom Offset:", nbBJ_BottomOffset}};
    int row = 0;
    for (const auto& r : dimRows) {
        dims->addWidget(makeNamedLabel(gbBJ_Dimensions, r.label, r.text), row, 0);
        dims->addWidget(r.box, row, 1);
        ++row;
    }
    top->addWidget(gbBJ_Dimensions);

    gbBJ_BoardThickness = new QGroupBox(QStringLiteral("Board Thickness and Kerf"), this);
    gbBJ_BoardThickness->setObjectName(QStringLiteral("gbBJ_BoardThickness"));
    auto* boards = new QGridLayout(gbBJ_BoardThickness);
    // Entry 0 is a placeholder so that the index equals the board number, 1 for the bottom to 6
    // for the top. FInput.Thickness and the panel numbers in pbBoxJointPaint count the same way,
    // so the order here can't change alone.
    const char* thicknessLabels[7][2] = {{nullptr, nullptr},        {"lblBJ_Bottom", "Bottom:"},
                                         {"lblBJ_Right", "Right:"}, {"lblBJ_Front", "Front:"},
                                         {"lblBJ_Back", "Back:"},   {"lblBJ_Left", "Left:"},
                                         {"lblBJ_Top", "Top:"}};
    for (int i = 1; i <= 6; ++i) {
        const QByteArray name = "nbBJ_Thickness_" + QByteArray::number(i);
        nbBJ_Thickness[i] = makeBox(gbBJ_BoardThickness, name.constData(), 2, 0.1, 10000, 3);
        // "Same thickness" starts checked, so only the first box takes input until
        // chkBJ_IsSameThicknessChange enables the others.
        nbBJ_Thickness[i]->setEnabled(i == 1);
        // Two boards share a grid row, each as a label with its box to the right: board 4 gets row
        // 3 / 2 = 1, its label column (3 % 2) * 2 = 2 and its box column 3.
        boards->addWidget(makeNamedLabel(gbBJ_BoardThickness, thicknessLabels[i][0], thicknessLabels[i][1]),
                          (i - 1) / 2, ((i - 1) % 2) * 2);
        boards->addWidget(nbBJ_Thickness[i], (i - 1) / 2, ((i - 1) % 2) * 2 + 1);
    }
    chkBJ_IsSameThickness = new QCheckBox(QStringLiteral("Same thickness"), gbBJ_BoardThickness);
    chkBJ_IsSameThickness->setObjectName(QStringLiteral("chkBJ_IsSameThickness"));
    chkBJ_IsSameThickness->setChecked(true);
    boards->addWidget(chkBJ_IsSameThickness, 3, 0, 1, 4);
    // A kerf below 0 would widen the sockets and shrink the pins.
    nbBJ_Kerf = makeBox(gbBJ_BoardThickness, "nbBJ_Kerf", 3, 0, 5, 0);
    boards->addWidget(makeNamedLabel(gbBJ_BoardThickness, "lblBJ_KerfCompensation", "Laser Kerf Loss:"), 4, 0, 1, 2);
    boards->addWidget(nbBJ_Kerf, 4, 2, 1, 2);
    top->addWidget(gbBJ_BoardThickness);

    auto* kind = new QVBoxLayout();
    rbBJ_ClosedBox = makeRadio(this, "rbBJ_ClosedBox", "Closed Box");
    rbBJ_OpenBox = makeRadio(this, "rbBJ_OpenBox", "Open Top Box");
    auto* kindGroup = new QButtonGroup(this);
    kindGroup->addButton(rbBJ_ClosedBox);
    kindGroup->addButton(rbBJ_OpenBox);
    rbBJ_ClosedBox->setChecked(true);
    kind->addWidget(rbBJ_ClosedBox);
    kind->addWidget(rbBJ_OpenBox);
    gbBJ_LidOptions = new QGroupBox(QStringLiteral("Lid Options"), this);
    gbBJ_LidOptions->setObjectName(QStringLiteral("gbBJ_LidOptions"));
    auto* lid = new QGridLayout(gbBJ_LidOptions);
    rbBJ_NoLid = makeRadio(gbBJ_LidOptions, "rbBJ_NoLid", "No Lid");
    rbBJ_WithLid = makeRadio(gbBJ_LidOptions, "rbBJ_WithLid", "With Lid");
    rbBJ_WithSlidingLid = makeRadio(gbBJ_LidOptions, "rbBJ_WithSlidingLid", "With Sliding Lid");
    auto* lidGroup = new QButtonGroup(this);
    // The lid has a button group of its own, so choosing a lid doesn't uncheck the box kind. The
    // buttons start disabled because Closed Box is checked; rbBJ_OpenBoxChange enables them.
    for (QRadioButton* rb : {rbBJ_NoLid, rbBJ_WithLid, rbBJ_WithSlidingLid}) {
        lidGroup->addButton(rb);
        rb->setEnabled(false);
    }
    rbBJ_NoLid->setChecked(true);
    lid->addWidget(rbBJ_NoLid, 0, 0, 1, 2);
    lid->addWidget(rbBJ_WithLid, 1, 0, 1, 2);
    lid->addWidget(rbBJ_WithSlidingLid, 2, 0, 1, 2);
    nbBJ_GrooveOffset = makeBox(gbBJ_LidOptions, "nbBJ_GrooveOffset", 2, 0, 5, 2);
    nbBJ_GrooveDepth = makeBox(gbBJ_LidOptions, "nbBJ_GrooveDepth", 2, 0, 5, 1.4);
    nbBJ_GrooveOffset->setEnabled(false);
    nbBJ_GrooveDepth->setEnabled(false);
    lid->addWidget(makeNamedLabel(gbBJ_LidOptions, "lblBJ_LidTopOffset", "Slide Groove Offset from Top:"), 3, 0);
    lid->addWidget(nbBJ_GrooveOffset, 3, 1);
    lid->addWidget(makeNamedLabel(gbBJ_LidOptions, "lblBJ_GrooveDepth", "Slide Lid Groove Depth:"), 4, 0);
    lid->addWidget(nbBJ_GrooveDepth, 4, 1);
    kind->addWidget(gbBJ_LidOptions);
    top->addLayout(kind);

    pbBoxJoint = new TPaintBox(this, QStringLiteral("pbBoxJoint"));
    pbBoxJoint->setMinimumSize(320, 240);
    pbBoxJoint->onPaint = [this](TPaintBox*, QPainter& p) { pbBoxJointPaint(p); };
    root->addWidget(pbBoxJoint, 1);

    // Has to follow the preview, so that the buttons are the last row of the layout and stay out
    // of the scrolled part.
    addAcceptRejectRow(this, root, btnBJ_MakePattern, "btnBJ_MakePattern", "Make Pattern", btnBJ_Cancel,
                       "btnBJ_Cancel", "Cancel");
    // A small screen scrolls the settings and the preview; the buttons stay
    // below them.
    scrollAllButLastRows(this);
    fitIntoAvailableArea(this);
    // Opened in a language with long labels it widens to show its boxes
    // whole, as far as the screen has room.
    placeWhenShown(this, true);

    // The Open Top button is left out because switching the box kind toggles Closed Box as well,
    // which already recomputes once. A change of lid toggles two buttons and so recomputes twice,
    // the second time with the final choice.
    for (QRadioButton* rb : {rbBJ_ClosedBox, rbBJ_NoLid, rbBJ_WithLid, rbBJ_WithSlidingLid})
        connect(rb, &QRadioButton::toggled, this, [this] {
            if (!changesIgnored())
                btnBJ_MakeBoxJointClick();
        });
    connect(rbBJ_OpenBox, &QRadioButton::toggled, this, &TfrmBoxJoint::rbBJ_OpenBoxChange);
    connect(chkBJ_IsSameThickness, &QCheckBox::toggled, this, &TfrmBoxJoint::chkBJ_IsSameThicknessChange);
    connect(nbBJ_Thickness[1], &TNumberBox::changed, this, &TfrmBoxJoint::nbBJ_Thickness_1ChangeTracking);
    // The first thickness box has its own handler, which copies its value to the others before
    // recomputing. The hint is built when the mouse enters, so it uses the options of the latest
    // setUnitMode.
    for (TNumberBox* nb : lengthBoxes()) {
        if (nb != nbBJ_Thickness[1])
            connect(nb, &TNumberBox::changed, this, &TfrmBoxJoint::nbBJ_Thickness_2Change);
        connect(nb, &TNumberBox::mouseEntered, this, [this, nb] { setLengthHint(nb, FOptions.LengthFormatSettings()); });
    }
    // Gives a valid FResult and the right button state before the dialog is first shown.
    readInputs();
    FResult = ::makeBoxJointPaths(FInput);
    btnBJ_MakePattern->setEnabled(FResult.HasNet);
}

// Every length box belongs in this list. One left out would keep its old number when the unit
// changes, while readInputs would read that number in the new unit, and it would get no change
// handler or hint here.
QList<TNumberBox*> TfrmBoxJoint::lengthBoxes() const
{
    return {nbBJ_BoxWidth,      nbBJ_BoxHeight,     nbBJ_BoxDepth,      nbBJ_PinWidth,      nbBJ_PinOverhang,
            nbBJ_BottomOffset,  nbBJ_Thickness[1], nbBJ_Thickness[2], nbBJ_Thickness[3], nbBJ_Thickness[4],
            nbBJ_Thickness[5], nbBJ_Thickness[6], nbBJ_Kerf,          nbBJ_GrooveOffset,  nbBJ_GrooveDepth};
}

void TfrmBoxJoint::setUnitMode(const THW_Options& AOptions)
{
    FOptions = AOptions;
    // Converting rewrites the numbers but not the lengths they stand for, so the change signals
    // must not recompute. The destructor of the local struct clears the flag however the function
    // is left.
    FUpdating = true;
    struct TClear {
        bool& flag;
        ~TClear() { flag = false; }
    } clearAtEnd{FUpdating};
    attachGlobalEdit(lengthBoxes());
    // With the unit unchanged there is nothing to convert. The new result isn't computed here but
    // in showEvent.
    if (FCurrentUnitMode != FOptions.UnitMode()) {
        FCurrentUnitMode = FOptions.UnitMode();
        convertNumberBoxUnits(lengthBoxes(), FOptions.LengthFormatSettings());
    }
}

void TfrmBoxJoint::setLanguage(const std::function<QString(const QString&)>& translate, const QString& langID)
{
    FTranslate = translate;
    FLangID = langID;
    // Without a translation function the built-in texts stay, though the language ID is already
    // stored and lets the preview draw.
    if (!FTranslate)
        return;
    // Gives true only for a real phrase; an unnamed object, an empty answer or the key itself
    // leaves the control's text alone.
    auto phrase = [this](const QObject* o, QString& out) {
        const QString key = o->objectName();
        if (key.isEmpty())
            return false;
        out = FTranslate(key);
        return !out.isEmpty() && out != key;
    };
    QString t;
    if (phrase(this, t))
        setWindowTitle(t);
    for (QLabel* l : findChildren<QLabel*>())
        if (phrase(l, t))
            l->setText(t);
    // Covers push buttons, radio buttons and check boxes, which share this base class. Group boxes
    // don't derive from it and carry a title instead of a text, hence their own loop.
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        if (phrase(b, t))
            b->setText(t);
    for (QGroupBox* g : findChildren<QGroupBox*>())
        if (phrase(g, t))
            g->setTitle(t);
    // The preview draws translated words itself, so it has to be repainted.
    pbBoxJoint->update();
}

// Unlike the lookup in setLanguage, this always yields something to draw: the key stands in for a
// missing phrase, so "Width=" reads properly even untranslated.
QString TfrmBoxJoint::tr_(const QString& key) const
{
    if (!FTranslate)
        return key;
    const QString t = FTranslate(key);
    return t.isEmpty() ? key : t;
}

// True during the dialog's own bulk writes and while any unit conversion is counted as running.
// Handlers that recompute ask this first, since the boxes may then hold a mixture of old and new
// numbers.
bool TfrmBoxJoint::changesIgnored() const
{
    return FUpdating || unitConversionsRunning() > 0;
}

void TfrmBoxJoint::readInputs()
{
    // All boxes are read in the unit they were last converted to, so this must match what they
    // show.
    const TUnitMode u = FCurrentUnitMode;
    for (int i = 1; i <= 6; ++i)
        FInput.Thickness[i] = getLengthFromNumberBox(nbBJ_Thickness[i], u);
    FInput.BoxWidth = getLengthFromNumberBox(nbBJ_BoxWidth, u);
    FInput.BoxHeight = getLengthFromNumberBox(nbBJ_BoxHeight, u);
    FInput.BoxDepth = getLengthFromNumberBox(nbBJ_BoxDepth, u);
    FInput.PinWidth = getLengthFromNumberBox(nbBJ_PinWidth, u);
    FInput.PinOverhang = getLengthFromNumberBox(nbBJ_PinOverhang, u);
    FInput.Kerf = getLengthFromNumberBox(nbBJ_Kerf, u);
    FInput.BottomOffset = getLengthFromNumberBox(nbBJ_BottomOffset, u);
    FInput.GrooveOffset = getLengthFromNumberBox(nbBJ_GrooveOffset, u);
    FInput.GrooveDepth = getLengthFromNumberBox(nbBJ_GrooveDepth, u);
    FInput.Closed = rbBJ_ClosedBox->isChecked();
    // The lid is read whatever the box kind: one chosen for an open box stays in FInput.Lid after
    // a switch back to Closed Box. Lid alone therefore doesn't tell that the box is open.
    FInput.Lid = rbBJ_WithLid->isChecked()           ? TBoxLidKind::WithLid
                 : rbBJ_WithSlidingLid->isChecked() ? TBoxLidKind::SlidingLid
                                                     : TBoxLidKind::NoLid;
}

void TfrmBoxJoint::makeBoxJointPaths()
{
    // The leading :: picks the free function; without it the name would find this member first. It
    // works on FInput as it stands, so readInputs has to run before.
    FResult = ::makeBoxJointPaths(FInput);
    // Nothing to cut when the boards leave no room or the sockets no width.
    btnBJ_MakePattern->setEnabled(FResult.HasNet);
    pbBoxJoint->update();
}

// The full refresh that most handlers end in. The groove boxes are readable even when disabled, so
// their values always reach FInput.
void TfrmBoxJoint::btnBJ_MakeBoxJointClick()
{
    const bool sliding = rbBJ_WithSlidingLid->isChecked();
    nbBJ_GrooveOffset->setEnabled(sliding);
    nbBJ_GrooveDepth->setEnabled(sliding);
    readInputs();
    makeBoxJointPaths();
}

// Changes only what can be clicked and keeps the chosen lid; the recalculation comes from the
// toggle of Closed Box.
void TfrmBoxJoint::rbBJ_OpenBoxChange()
{
    const bool open = rbBJ_OpenBox->isChecked();
    for (QRadioButton* rb : {rbBJ_NoLid, rbBJ_WithLid, rbBJ_WithSlidingLid})
        rb->setEnabled(open);
}

void TfrmBoxJoint::chkBJ_IsSameThicknessChange()
{
    // Unchecking merely opens boxes 2 to 6 with the values they have, so nothing is recomputed.
    // Checking overwrites them: with 3 in the first box and 5 in another, both are 3 afterwards.
    const bool same = chkBJ_IsSameThickness->isChecked();
    for (int i = 2; i <= 6; ++i)
        nbBJ_Thickness[i]->setEnabled(!same);
    if (same && !FUpdating) {
        // Keeps the copies from recomputing one by one; a single refresh follows below.
        FUpdating = true;
        for (int i = 2; i <= 6; ++i)
            nbBJ_Thickness[i]->setValue(nbBJ_Thickness[1]->value());
        FUpdating = false;
        // FUpdating is false again by now, so this only holds the refresh back during a unit
        // conversion.
        if (!changesIgnored())
            btnBJ_MakeBoxJointClick();
    }
}

void TfrmBoxJoint::nbBJ_Thickness_1ChangeTracking()
{
    if (changesIgnored() || !nbBJ_Thickness[1]->isEnabled())
        return;
    if (chkBJ_IsSameThickness->isChecked()) {
        // The copies signal nbBJ_Thickness_2Change, which returns at once while this flag is set.
        FUpdating = true;
        for (int i = 2; i <= 6; ++i)
            nbBJ_Thickness[i]->setValue(nbBJ_Thickness[1]->value());
        FUpdating = false;
    }
    // A thickness doesn't alter the lid choice, so the step that enables the groove boxes is
    // skipped.
    readInputs();
    makeBoxJointPaths();
}

// Serves every length box but the first thickness, not just the second. sender() is null when this
// is called directly rather than by a signal, and then the test for a disabled box is skipped.
void TfrmBoxJoint::nbBJ_Thickness_2Change()
{
    auto* box = qobject_cast<TNumberBox*>(sender());
    if (changesIgnored() || (box && !box->isEnabled()))
        return;
    btnBJ_MakeBoxJointClick();
}

void TfrmBoxJoint::showEvent(QShowEvent* e)
{
    // Values may have changed while their signals were ignored, as in setUnitMode, so each showing
    // starts from a fresh reading.
    QDialog::showEvent(e);
    if (!changesIgnored())
        btnBJ_MakeBoxJointClick();
}

void TfrmBoxJoint::resizeEvent(QResizeEvent* e)
{
    QDialog::resizeEvent(e);
    if (!changesIgnored())
        btnBJ_MakeBoxJointClick();
}

QString TfrmBoxJoint::innerDimensionText() const
{
    const TLengthFormatSettings& s = FOptions.LengthFormatSettings();
    // A copy, so that the text can use the unit of the boxes without touching the stored options.
    TLengthFormatSettings shown = s;
    shown.UnitMode = FCurrentUnitMode;
    return tr_(QStringLiteral("BJ_STR_INNER_DIM")) +
           QStringLiteral(" %1%2 / %3%4 / %5%6")
               .arg(tr_(QStringLiteral("Width=")), formatLength(FResult.InnerWidth, shown, true),
                    tr_(QStringLiteral("Height=")), formatLength(shownInnerHeight(FInput, FResult), shown, true),
                    tr_(QStringLiteral("Depth=")), formatLength(FResult.InnerDepth, shown, true));
}

void TfrmBoxJoint::pbBoxJointPaint(QPainter& painter)
{
    painter.fillRect(pbBoxJoint->rect(), QColor::fromRgba(kPreviewBackground));
    // Until setLanguage has given a language ID, only the background is drawn.
    if (FLangID.isEmpty())
        return;
    const double pw = pbBoxJoint->width(), ph = pbBoxJoint->height();
    QTransform xf;
    if (FResult.HasNet) {
        const TRectF B = FResult.EdgePath.GetBounds();
        const double bw = double(B.Right) - B.Left, bh = double(B.Bottom) - B.Top;
        // Bounds without width or height would divide by zero below; the transform then stays the
        // identity.
        if (bw > 0 && bh > 0) {
            // The tighter direction decides, and 15 % of it stays free as margin. A net of 200 x
            // 150 in a view of 600 x 300 gives min(3, 2) * 0.85 = 1.7 and is drawn 340 x 255.
            const double s = 0.85 * std::min(pw / bw, ph / bh);
            // Centred on the box of the cut lines, scaled, centred in the view.
            xf.translate(pw / 2, ph / 2);
            // QTransform applies the step added last first, so these calls read backwards: a point
            // is moved relative to the net's centre, then scaled, then moved to the middle of the
            // view.
            xf.scale(s, s);
            xf.translate(-(double(B.Left) + bw / 2), -(double(B.Top) + bh / 2));
        }
        // Drawn in this order, so where lines coincide scoring covers cutting and engraving covers
        // both.
        const struct {
            const TPathData* path;
            QRgb colour;
        } outlines[] = {{&FResult.EdgePath, kCutColour},
                        {&FResult.ScorePath, kScoreColour},
                        {&FResult.EngravePath, kEngraveColour}};
        for (const auto& o : outlines) {
            if (o.path->IsEmpty())
                continue;
            QPen pen(QColor::fromRgba(o.colour));
            pen.setWidthF(1.5);
            pen.setCosmetic(true);
            painter.setPen(pen);
            painter.setBrush(Qt::NoBrush);
            // The path is mapped rather than the painter, so the texts drawn afterwards keep their
            // pixel size and position.
            painter.drawPath(xf.map(o.path->toPainterPath()));
        }
    }
    QFont f = painter.font();
    f.setPixelSize(16);
    painter.setFont(f);
    painter.setPen(QColor::fromRgba(kTextColour));
    const QString text = innerDimensionText();
    const QRectF textRect(QPointF(10, 3), QFontMetricsF(f).size(Qt::TextSingleLine, text));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    // Without a net the dimensions above are still shown, but there are no panels to name.
    if (!FResult.HasNet)
        return;
    // Each panel's name in the middle of its cell.
    painter.setPen(QColor::fromRgba(kPanelNameColour));
    const double W = FInput.BoxWidth, H = FInput.BoxHeight, D = FInput.BoxDepth;
    // Cells use the outer sizes, and the side panels lie with the height running across. A box 45
    // wide, 50 high and 60 deep gives 45 x 50 for the front, 50 x 60 for the left and 45 x 60 for
    // the bottom.
    const struct {
        int panel;
        const char* key;
        double w, h;
    } names[] = {{3, "lblBJ_Front", W, H}, {4, "lblBJ_Back", W, H}, {5, "lblBJ_Left", H, D},
                 {2, "lblBJ_Right", H, D}, {1, "lblBJ_Bottom", W, D}, {6, "lblBJ_Top", W, D}};
    // An open box without a lid has no top panel, so its name is left out.
    const bool topShown = FInput.Closed || FInput.Lid != TBoxLidKind::NoLid;
    for (const auto& n : names) {
        if (n.panel == 6 && !topShown)
            continue;
        // These are the keys of the thickness labels, whose phrases may end in a colon: "Front:"
        // becomes "Front". The second trim removes a space that stood before the colon.
        QString name = tr_(QString::fromLatin1(n.key)).trimmed();
        if (name.endsWith(QLatin1Char(':')))
            name.chop(1);
        name = name.trimmed();
        const TPointF O = getPanelOrigin(FInput, n.panel);
        // Uses the same transform as the outlines, so each name stays on its panel at any preview
        // size.
        const QRectF cell = xf.mapRect(QRectF(O.x, O.y, n.w, n.h));
        painter.drawText(cell, Qt::AlignCenter, name);
    }
}

int TfrmBoxJoint::execModal()
{
    // A hook that is set replaces the modal loop, and its return value is passed on as the
    // dialog's result.
    return execHook ? execHook(*this) : exec();
}
