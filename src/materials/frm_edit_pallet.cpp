/*
 * Keeps a working copy of the palette in step with the controls. Choosing an entry loads it into
 * the controls, and a change made in a control writes the state of all of them back into the
 * chosen entry. FUpdating is set while code fills the controls, so that their signals are not
 * taken for edits. At the end, createEditPalletDialog() makes the window's dialog and wires its
 * button, and btnEditPaletteClick() fills the dialog, runs it and applies the result to the real
 * palette.
 */
#include "materials/frm_edit_pallet.h"

#include "ui/named_controls.h"
#include "ui/number_box.h"
#include "canvas/draw_helpers.h"
#include "canvas/editor.h"
#include "canvas/panel_host.h"
#include "model/line_palette.h"
#include "model/color_hex.h"
#include "ui/translate_form.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A paint box whose painting is a function.
class TExampleBox : public QWidget {
public:
    TExampleBox(QWidget* parent, std::function<void(QPainter&)> paint) : QWidget(parent), FPaint(std::move(paint)) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The painter lives for this one call, so the function must not keep a reference to it.
        QPainter p(this);
        FPaint(p);
    }

private:
    std::function<void(QPainter&)> FPaint;
};

} // namespace

// ---- the dialog --------------------------------------------------------------------------------------

TfrmEditPallet::TfrmEditPallet(QWidget* parent) : QDialog(parent)
{
    // The two functions at the end of the file find the dialog by this name, so it must match the
    // name they look up.
    setObjectName(QStringLiteral("frmEditPallet"));
    setWindowTitle(QStringLiteral("Edit Line Settings"));
    auto label = [this](const char* name, const char* text) {
        auto* l = new QLabel(QLatin1String(text), this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto numberBox = [this](const char* name, double lo, double hi, int digits) {
        auto* nb = new TNumberBox(this);
        nb->setObjectName(QLatin1String(name));
        nb->setRange(lo, hi);
        nb->setDecimalDigits(digits);
        return nb;
    };

    auto* grid = new QGridLayout(this);
    grid->addWidget(label("lblEP_LineType", "Type:"), 0, 0);
    cmbLineTypeNum = new QComboBox(this);
    cmbLineTypeNum->setObjectName(QStringLiteral("cmbLineTypeNum"));
    cmbLineTypeNum->setProperty(kTranslationItemPatternProperty, QStringLiteral("LineTypeNo"));
    grid->addWidget(cmbLineTypeNum, 0, 1, 1, 3);

    grid->addWidget(label("lblEP_Color", "Color:"), 1, 0);
    auto* colours = new QHBoxLayout();
    ColorQuad1 = new TColorQuad(this);
    ColorPicker1 = new TColorPicker(this);
    colours->addWidget(ColorQuad1);
    colours->addWidget(ColorPicker1);
    auto* values = new QVBoxLayout();
    ColorBox1 = new TColorBox(this);
    values->addWidget(ColorBox1);
    nbPaletteR = numberBox("nbPaletteR", 0, 255, 0);
    nbPaletteG = numberBox("nbPaletteG", 0, 255, 0);
    nbPaletteB = numberBox("nbPaletteB", 0, 255, 0);
    for (TNumberBox* nb : {nbPaletteR, nbPaletteG, nbPaletteB}) {
        // These three only display the colour. It is changed through the strip, the square or the
        // hex text, and no signal of these boxes is connected.
        nb->setReadOnly(true);
        values->addWidget(nb);
    }
    edColor = new QLineEdit(this);
    edColor->setObjectName(QStringLiteral("edColor"));
    values->addWidget(edColor);
    colours->addLayout(values);
    grid->addLayout(colours, 1, 1, 1, 3);

    grid->addWidget(label("lblEP_Thickness", "Thickness:"), 2, 0);
    nbThickness = numberBox("nbThickness", 0.5, 5.0, 1);
    nbThickness->setVertIncrement(0.1);
    nbThickness->setHorzIncrement(0.1);
    grid->addWidget(nbThickness, 2, 1);

    grid->addWidget(label("lblEP_Pattern", "Pattern:"), 3, 0);
    auto* dashes = new QVBoxLayout();
    // The buttons share the dialog as parent, which makes Qt treat them as one exclusive group; no
    // button group is needed.
    auto radio = [this, dashes](const char* name, const char* text) {
        auto* rb = new QRadioButton(QLatin1String(text), this);
        rb->setObjectName(QLatin1String(name));
        dashes->addWidget(rb);
        return rb;
    };
    rbSolid = radio("rbSolid", "Solid");
    rbDash = radio("rbDash", "Dash");
    rbDot = radio("rbDot", "Dot");
    rbDashDot = radio("rbDashDot", "Dash-Dot");
    rbDashDotDot = radio("rbDashDotDot", "Dash-Dot-Dot");
    grid->addLayout(dashes, 3, 1);
    chkIgnoreInPrinting = new QCheckBox(QStringLiteral("Ignore at printing"), this);
    chkIgnoreInPrinting->setObjectName(QStringLiteral("chkIgnoreInPrinting"));
    grid->addWidget(chkIgnoreInPrinting, 4, 1, 1, 2);

    pbExample = new TExampleBox(this, [this](QPainter& p) { paintExample(p); });
    pbExample->setObjectName(QStringLiteral("pbExample"));
    // The triangle and the circle in paintExample() follow this size, but the hatch lines and the
    // curve use fixed coordinates, so a new size means adapting them too.
    pbExample->setFixedSize(217, 225);
    grid->addWidget(pbExample, 2, 2, 3, 2);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    auto button = [this, buttons](const char* name, const char* text) {
        auto* b = new QPushButton(QLatin1String(text), this);
        b->setObjectName(QLatin1String(name));
        // Push buttons in a dialog are auto-default unless told otherwise; with that off, Enter in
        // the hex text does not press one of them and close the dialog.
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    QPushButton* ok = button("Button1", "OK");
    QPushButton* cancel = button("Button2", "Cancel");
    QPushButton* defaults = button("Button3", "Default");
    grid->addLayout(buttons, 5, 0, 1, 4);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Closes with a result of its own, so that btnEditPaletteClick() can tell Default from OK and
    // Cancel.
    connect(defaults, &QPushButton::clicked, this, [this] { done(mrDefault); });

    // The strip carries the square along; the square is the colour chosen.
    connect(ColorPicker1, &TColorPicker::hueChanged, this, [this](float hue) { ColorQuad1->setHue(hue); });
    connect(ColorQuad1, &TColorQuad::colorChanged, this, [this](TAlphaColor c) {
        // The box must have the colour first, because updatePallet() reads it from ColorBox1 and
        // not from the square.
        ColorBox1->setColor(c);
        updatePallet(true);
    });
    connect(cmbLineTypeNum, &QComboBox::currentIndexChanged, this, [this] { cmbLineTypeNumChange(); });
    connect(nbThickness, &TNumberBox::changeTracking, this, [this] { updatePallet(true); });
    connect(nbThickness, &TNumberBox::changed, this, [this] { updatePallet(true); });
    for (QRadioButton* rb : {rbSolid, rbDash, rbDot, rbDashDot, rbDashDotDot})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            // A click toggles two buttons, the old one off and the new one on; reacting to the one
            // going on stores the entry once.
            if (on)
                updatePallet(true);
        });
    connect(chkIgnoreInPrinting, &QCheckBox::toggled, this, [this] { updatePallet(true); });
    // textChanged also fires when code sets the text, which is why edColorChange() checks
    // FUpdating first.
    connect(edColor, &QLineEdit::textChanged, this, [this] { edColorChange(); });
}

// Null when no item is chosen or the index lies outside the list. The pointer belongs to
// FPalletList and is gone after the next setPalletList().
TDrawPallet* TfrmEditPallet::current() const
{
    const int i = cmbLineTypeNum->currentIndex();
    return i >= 0 && i < int(FPalletList.size()) ? FPalletList[size_t(i)].get() : nullptr;
}

void TfrmEditPallet::setPalletList(const TLinePalette& palette)
{
    FUpdating = true;
    FPalletList.clear();
    {
        // The first addItem() makes item 0 current. Unblocked, that would load the controls while
        // the list is still being filled.
        const QSignalBlocker block(cmbLineTypeNum);
        cmbLineTypeNum->clear();
        for (int i = 0; i < palette.count(); ++i) {
            auto e = std::make_unique<TDrawPallet>();
            e->copyFrom(*palette.at(i));
            FPalletList.push_back(std::move(e));
            cmbLineTypeNum->addItem(QStringLiteral("Line Type #") + QString::number(i + 1));
        }
    }
    FUpdating = false;
    // The combo box already stands at 0 without having told anyone, so chooseEntry() takes its
    // direct branch and loads the controls.
    chooseEntry(0);
}

void TfrmEditPallet::copyTo(TLinePalette& palette) const
{
    // Stops at the shorter of the two lists, so a difference in length never reads or writes past
    // an end.
    for (size_t i = 0; i < FPalletList.size() && int(i) < palette.count(); ++i)
        palette.at(int(i))->copyFrom(*FPalletList[i]);
}

void TfrmEditPallet::chooseEntry(int index)
{
    // Setting the index a combo box already has emits no signal, so in that case the entry is
    // loaded by a direct call.
    if (cmbLineTypeNum->currentIndex() == index)
        cmbLineTypeNumChange();
    else
        cmbLineTypeNum->setCurrentIndex(index);  // loads it
}

// Both callers hold FUpdating, so a signal sent on the way stores nothing. The box comes last and
// therefore ends at `c` even if the square's signal has put another colour into it.
void TfrmEditPallet::putColor(TAlphaColor c)
{
    ColorPicker1->setColor(c);
    ColorQuad1->setColor(c);
    ColorBox1->setColor(c);
}

void TfrmEditPallet::cmbLineTypeNumChange()
{
    // Without the flag the first signal from a control would store a mixed state, such as the
    // previous entry's thickness, in the entry just chosen.
    FUpdating = true;
    if (const TDrawPallet* e = current()) {
        putColor(e->GetColor());
        nbThickness->setValue(e->Thickness());
        switch (e->Dash()) {
        case TStrokeDash::Solid:
            rbSolid->setChecked(true);
            break;
        case TStrokeDash::Dash:
            rbDash->setChecked(true);
            break;
        case TStrokeDash::Dot:
            rbDot->setChecked(true);
            break;
        case TStrokeDash::DashDot:
            rbDashDot->setChecked(true);
            break;
        // Dash-Dot-Dot and any value without a case of its own end here.
        default:
            rbDashDotDot->setChecked(true);
            break;
        }
        chkIgnoreInPrinting->setChecked(e->IgnoreInPrinting());
        // Reads the colour back from ColorBox1, so it has to come after putColor().
        updateColorValues();
    }
    FUpdating = false;
    pbExample->update();
}

void TfrmEditPallet::updateColorValues()
{
    const TAlphaColor c = ColorBox1->color();
    // The old state is restored rather than cleared, because cmbLineTypeNumChange() calls this
    // with the flag already set and updatePallet() with it clear.
    const bool was = FUpdating;
    FUpdating = true;
    // The low three bytes are red, green and blue: 0xFF336699 gives 51, 102 and 153. The top byte
    // is not shown in these boxes.
    nbPaletteR->setValue((c >> 16) & 0xFF);
    nbPaletteG->setValue((c >> 8) & 0xFF);
    nbPaletteB->setValue(c & 0xFF);
    edColor->setText(alphaColorToHexText(c));
    FUpdating = was;
}

// Writes all controls into the chosen entry, whichever of them changed. Pass false when the change
// came from the hex text, so that it is not rewritten under the user's cursor.
void TfrmEditPallet::updatePallet(bool updateColorText)
{
    if (FUpdating)
        return;
    TDrawPallet* e = current();
    if (!e)
        return;
    e->SetColor(ColorBox1->color());
    e->setThickness(float(nbThickness->value()));
    if (rbSolid->isChecked())
        e->setDash(TStrokeDash::Solid);
    else if (rbDash->isChecked())
        e->setDash(TStrokeDash::Dash);
    else if (rbDot->isChecked())
        e->setDash(TStrokeDash::Dot);
    else if (rbDashDot->isChecked())
        e->setDash(TStrokeDash::DashDot);
    else if (rbDashDotDot->isChecked())
        e->setDash(TStrokeDash::DashDotDot);
    e->setIgnoreInPrinting(chkIgnoreInPrinting->isChecked());
    if (updateColorText)
        updateColorValues();
    pbExample->update();
}

void TfrmEditPallet::edColorChange()
{
    if (FUpdating)
        return;
    TAlphaColor c = 0;
    // Half-typed text that does not parse is ignored, and the entry keeps its last valid colour.
    if (!hexTextToAlphaColor(edColor->text(), c))
        return;
    if (c == ColorPicker1->color() && c == ColorBox1->color())
        return;
    FUpdating = true;
    putColor(c);
    // Set here because updatePallet(false) skips updateColorValues(), which would also replace the
    // text.
    nbPaletteR->setValue((c >> 16) & 0xFF);
    nbPaletteG->setValue((c >> 8) & 0xFF);
    nbPaletteB->setValue(c & 0xFF);
    // Must be cleared before updatePallet(), which returns at once while the flag is set.
    FUpdating = false;
    // The text being typed stays as it is.
    updatePallet(false);
}

void TfrmEditPallet::paintExample(QPainter& p)
{
    const int w = pbExample->width(), h = pbExample->height();
    p.fillRect(QRect(0, 0, w, h), Qt::black);
    const TDrawPallet* e = current();
    if (!e)
        return;
    TCanvas canvas(p, w, h);
    p.setRenderHint(QPainter::Antialiasing, true);
    canvas.setStroke(e->GetColor(), e->Thickness(), e->Dash());
    canvas.drawLine(TPointF(5.0f, 5.0f), TPointF(float(w - 5), 5.0f), 1.0f);
    // At 217 by 225 the corners are (108.5, 10), (212, 220) and (5, 220).
    const TPointF apex(w / 2.0, 10.0), right(double(w - 5), double(h - 5)), left(5.0, double(h - 5));
    canvas.drawLine(apex, right, 1.0f);
    canvas.drawLine(right, left, 1.0f);
    canvas.drawLine(left, apex, 1.0f);
    const TPointF c(w / 2.0, h / 2.0 + 30.0);
    canvas.drawEllipse(TRectF(c.x - 50.0f, c.y - 50.0f, c.x + 50.0f, c.y + 50.0f), 1.0f);
    // Fifteen hatch lines, 10 pixels apart from y = 15 to y = 155. Each ends 6 pixels earlier than
    // the one above, so the lengths fall from 90 to 6.
    for (int i = 0; i <= 14; ++i)
        canvas.drawLine(TPointF(5.0, 15.0 + 10.0 * i), TPointF(95.0 - 6.0 * i, 15.0 + 10.0 * i), 1.0f);
    QPainterPath curve(QPointF(130, 20));
    curve.cubicTo(QPointF(280, 80), QPointF(160, 180), QPointF(220, 200));
    canvas.drawPath(curve, 1.0f);
}

int TfrmEditPallet::runModal()
{
    if (modalRunner())
        return modalRunner()(*this);
    return exec();
}

std::function<int(TfrmEditPallet&)>& TfrmEditPallet::modalRunner()
{
    // Returned by reference, so a test assigns its runner straight into the slot; while it is
    // empty, runModal() uses exec().
    static std::function<int(TfrmEditPallet&)> runner;
    return runner;
}

// ---- the window's side ----------------------------------------------------------------------------------

void createEditPalletDialog(TEditor& editor)
{
    TPanelHost* host = panelHostOf(editor);
    if (!host)
        return;
    QWidget& w = *host->hostWidget();
    // A second call stops here, so the button is not connected twice and one click opens the
    // dialog once.
    if (findNamedControl<TfrmEditPallet>(&w, QStringLiteral("frmEditPallet")))
        return;
    // The window owns the dialog as its child; nobody keeps the pointer, and it is looked up by
    // name when needed.
    new TfrmEditPallet(&w);
    // The editor is captured by reference and must live as long as the button can be clicked. With
    // the window as context, the connection ends when the window does.
    if (auto* b = findNamedControl<QAbstractButton>(&w, QStringLiteral("btnEditPalette")))
        QObject::connect(b, &QAbstractButton::clicked, &w, [&editor] { btnEditPaletteClick(editor); });
}

void btnEditPaletteClick(TEditor& editor)
{
    TPanelHost* host = panelHostOf(editor);
    if (!host)
        return;
    auto* dlg = findNamedControl<TfrmEditPallet>(host->hostWidget(), QStringLiteral("frmEditPallet"));
    TLinePalette* palette = &editor.palette();
    if (!dlg)
        return;
    dlg->setPalletList(*palette);
    // After the list is filled: its entries' names are translated too.
    host->translateForm(dlg);
    // setPalletList() has chosen entry 0; this moves to the palette's selected one. A negative
    // index, such as -1, becomes 0.
    dlg->chooseEntry(std::max(0, palette->getSelectedPalletIndex()));
    const int r = dlg->runModal();
    if (r == QDialog::Accepted)
        dlg->copyTo(*palette);
    else if (r == TfrmEditPallet::mrDefault)
        host->initPalletList(false);
    else
        return;
    // Reached after OK and Default alike, while Cancel has already returned. The current entry is
    // refreshed before the panels and the drawing are repainted.
    palette->refreshCurrentFromSelected();
    host->repaintPalettePanels();
    editor.repaintDrawingArea();
}
