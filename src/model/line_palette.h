#pragma once
// The 40 line types of the window: their defaults, which one is current, the
// colour, thickness and dash that new shapes take, which entry governs a
// shape, hiding an entry, restyling the selection and the pop-up selection
// commands. No widgets: the swatches paint and click through the window.
#include "model/draw_pallet.h"
#include "model/hw_types.h"

#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QRect;
class THW_Path;

inline constexpr int kPalletCount = 40;
inline constexpr int kStitchingHolePallet = 36;
inline constexpr int kBoundaryPallet = 37;
inline constexpr int kScalePallet = 38;
inline constexpr int kOffsetPreviewPallet = 39;

class TLinePalette {
public:
    // Makes the 40 entries with entry 0 selected and the default table applied;
    // the current line type is entry 0's.
    TLinePalette();

    int count() const { return static_cast<int>(FPalletList.size()); }
    TDrawPallet* at(int index) const;
    int indexOf(const TDrawPallet* entry) const;

    // Writes the default colours and thickness of every entry and the dash of
    // those entries that have one in the table. Flags are left alone.
    void applyDefaults();

    // Marks `entry` the only selected one and takes its colour for the current
    // background, thickness and dash as the current line type. `entry` null
    // unselects all and keeps the current line type.
    void selectPallet(TDrawPallet* entry);
    // The last selected entry in list order; null when none.
    TDrawPallet* getSelectedPallet() const;
    int getSelectedPalletIndex() const;
    // The entry last picked by a click or a right click (pop-up target).
    TDrawPallet* selectedPalette() const { return FSelectedPalette; }
    void setSelectedPalette(TDrawPallet* entry) { FSelectedPalette = entry; }

    TAlphaColor currentColor() const { return FCurrentColor; }
    float currentThickness() const { return FCurrentThickness; }
    TStrokeDash currentDash() const { return FCurrentDash; }
    // Re-reads the current line type from the selected entry (after the
    // palette editor changed it).
    void refreshCurrentFromSelected();

    // Sets the background mode of every entry (which colour GetColor returns).
    void setBlackBackgroundMode(bool black);

    // The entry that governs a shape: stitching holes entry 36; an index in
    // 0..39 that entry; otherwise by colour and dash, then by colour alone;
    // null when no entry matches (callers treat that as visible).
    TDrawPallet* getPalletOfPath(const THW_Path* path) const;
    // True unless the shape's entry is hidden.
    bool isPathVisible(const THW_Path* path) const;

    // Flips the entry's visibility; when it becomes hidden every selected
    // shape it governs (getPalletOfPath) is unselected. Returns the new state.
    bool togglePalletVisibility(TDrawPallet* entry, const std::vector<THW_Path*>& shapes);
    void setAllPalletsVisible(bool visible);

    // Gives every selected shape that is not a stitching hole the entry's index,
    // colour for the current background, thickness and dash. Each mandala set
    // is reported once through `mandalaUpdated`. Returns whether a shape changed.
    bool restyleSelected(const TDrawPallet* entry, const std::vector<THW_Path*>& shapes,
                         const std::function<void(THW_Path*)>& mandalaUpdated = {});

    // Pop-up commands on the shapes whose palette index is the entry's index.
    void selectAllOf(const TDrawPallet* entry, const std::vector<THW_Path*>& shapes) const;
    void unselectLineType(const TDrawPallet* entry, const std::vector<THW_Path*>& shapes) const;
    void unselectOthers(const TDrawPallet* entry, const std::vector<THW_Path*>& shapes) const;

    // Paints one swatch: background, the entry's line across at half height,
    // a red frame when selected and both diagonals when hidden.
    static void paintSwatch(QPainter& p, const QRect& r, const TDrawPallet& entry, bool blackBackground,
                            float lineFactor);

private:
    std::vector<std::unique_ptr<TDrawPallet>> FPalletList;
    TDrawPallet* FSelectedPalette = nullptr;
    TAlphaColor FCurrentColor = 0xFFFFFFFFu;
    float FCurrentThickness = 2.0f;
    TStrokeDash FCurrentDash = TStrokeDash::Solid;
};

// Qt pen style of a dash.
Qt::PenStyle penStyleOfDash(TStrokeDash dash);
