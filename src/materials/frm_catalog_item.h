#pragma once
// The leather item editor: name, address, memo, category, price and unit of a
// leather, and its picture with the resolution set against an on-screen ruler
// cross of known length, a rotation and a selection of the area to keep. The
// dialog changes no catalog data: the add and edit commands read its controls
// after it closed with OK and cut the selection out of the shown picture.
#include <QDialog>
#include <QGraphicsObject>
#include <QImage>
#include <QPointF>
#include <QRectF>

#include <functional>

class QComboBox;
class QGraphicsLineItem;
class QGraphicsPixmapItem;
class QGraphicsScene;
class QGraphicsView;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class TNumberBox;

// The selection rectangle on the picture, in picture pixels: moved by a drag
// inside it, resized by its grips (7 pixels), never smaller than its minimum.
class TCatalogSelection : public QGraphicsObject {
    Q_OBJECT
public:
    static constexpr double kGripSize = 7.0;
    static constexpr double kMinSize = 100.0;

    explicit TCatalogSelection(QGraphicsItem* parent = nullptr);

    QRectF rect() const { return FRect; }
    void setRect(const QRectF& r);
    // The part of the rectangle a press at `p` grabs: 0 none, 1 inside (move),
    // 2 and more a grip.
    int hitPart(const QPointF& p) const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

signals:
    void rectChanged();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* e) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* e) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* e) override;

private:
    QRectF FRect;
    int FDragPart = 0;
    QPointF FDragStart;
    QRectF FDragRect;
};

class TfrmCatalogItem : public QDialog {
    Q_OBJECT
public:
    // Runs the dialog modally and returns when it closed; tests replace it.
    using TModalRunner = std::function<void(TfrmCatalogItem&)>;
    static void setModalRunner(TModalRunner runner);

    explicit TfrmCatalogItem(QWidget* parent = nullptr);

    // 0 while open, 1 after OK, 2 after Cancel.
    int FPressedButton = 0;

    void resetModalResult() { FPressedButton = 0; }
    // Shows the dialog through the modal runner; returns FPressedButton.
    int showModal();

    // Shows a copy of the picture and keeps another as the original for the
    // rotation; a null picture clears the shown one to grey and does not count
    // as a loaded picture. Puts `dpi` into the resolution box and places the ruler.
    void setImage(const QImage& bitmap, float dpi);
    // Loads an image file as the import button does; false (after telling the
    // user why) for a file that is not a picture or is too large.
    bool importImageFile(const QString& fileName);

    bool isImageLoaded() const { return FImageLoaded; }
    const QImage& shownImage() const { return FShownImage; }
    const QImage& orgBitmap() const { return FOrgBitmap; }
    // The selection in picture pixels and the shown picture cut to it.
    QRectF selectionRect() const;
    void setSelectionRect(const QRectF& r);
    QImage selectedImage() const;
    // Centre of the ruler cross and the length of its arms, in picture pixels.
    QPointF rulerCentre() const;
    void setRulerCentre(const QPointF& c);
    double rulerArmLength() const;
    double zoom() const;

    // Selection helpers (the buttons call them).
    void maximizeSelection();
    void squareSelection();
    void resetSelection();
    void bringToView();

    // Controls.
    QLineEdit* edName = nullptr;
    QLineEdit* edURL = nullptr;
    QPlainTextEdit* memoMemo = nullptr;
    QComboBox* cmbCatalogItemCategory = nullptr;
    TNumberBox* nbCatalogItemUnitPrice = nullptr;
    QLineEdit* edCatalogItemUnit = nullptr;
    QPushButton* btnCatalogItemImportImage = nullptr;
    TNumberBox* nbCatalogItemDPI = nullptr;
    TNumberBox* nbCatalogItemScale = nullptr;
    TNumberBox* nbCatalogItemImageRotation = nullptr;
    TNumberBox* nbCatalogItemRulerLen = nullptr;
    QGraphicsView* ScrollBox1 = nullptr;
    QGraphicsScene* FScene = nullptr;
    QGraphicsPixmapItem* imgCatalogItem = nullptr;
    TCatalogSelection* Selection1 = nullptr;
    QGraphicsLineItem* lineH = nullptr;
    QGraphicsLineItem* lineV = nullptr;
    QPushButton* btnCatalogItemMax = nullptr;
    QPushButton* btnCatalogItemSquare = nullptr;
    QPushButton* btnBringToView = nullptr;
    QPushButton* btnCatalogItemReset = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;

    // Pointer state of the picture.
    bool FImageUpdating = false;
    bool FIsRulerDragging = false;
    QPointF FRulerMouseDownPos;
    QPointF FRulerOrigin;
    bool FPanActive = false;
    QPoint FPanVp;
    QPointF FPanLastContentPt;
    bool FIsMouseDown = false;

public slots:
    void Button1Click();
    void Button2Click();
    void btnCatalogItemImportImageClick();

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void placeRuler();
    void applyZoom();
    void applyRotation();
    void setArmHighlight(bool on);
    bool isOnArm(const QPointF& p) const;
    bool isInCross(const QPointF& p) const;
    void showPicture(const QImage& img);

    QImage FOrgBitmap;
    QImage FShownImage;
    bool FImageLoaded = false;
    bool FArmHighlighted = false;
};
