#pragma once
// The user's settings: automatic pricking and pitch fitting, autosave, editing
// conveniences, SVG/DXF/print settings, zoom and scroll directions, stitch
// display, notches, interface language, unit mode with its length format, and
// the bookkeeping of version, accepted terms of use and pricking-iron upgrade.
//
// A plain record (no widgets): the main window owns one instance; the options
// file (options_file.h) mirrors it, the options dialog edits part of it.
#include <QMap>
#include <QString>

#include "model/hw_types.h"

// Unit in which lengths are shown and typed. Lengths are always held in mm.
// Both mode enums hold any int (an options file may carry a value this
// version does not know; the formatters fall back to millimetres for it).
enum TUnitMode : int { umMM = 0, umIN = 1 };

// How inches are written: decimals, fractions of a power of two, or a fraction
// followed by the decimal in brackets when the length is a whole multiple of
// the fraction step (decimal otherwise).
enum TInchDisplayMode : int { idmDecimal = 0, idmFraction = 1, idmHybrid = 2 };

// How lengths are formatted, and every how many grid steps the major and
// medium grid lines fall. Passed by value to the length routines.
struct TLengthFormatSettings {
    TUnitMode UnitMode = umMM;
    TInchDisplayMode InchDisplayMode = idmHybrid;
    int InchDecimalDigits = 6;
    int InchFractionDenom = 64; // 0 or below stands for 64
    int MmDecimalDigits = 2;
    int LargeTickInterval = 10;
    int SmallTickInterval = 5;
};

// Version stamp of the current terms of use; the options file is written only
// once the user has accepted exactly these terms.
inline constexpr const char* kCurrentLicenseVersion = "20240908";

class THW_Options {
public:
    // Every field at its default; unit mode millimetres with matching format.
    THW_Options() { SetUnitMode(umMM); }
    virtual ~THW_Options() = default;
    THW_Options(const THW_Options&) = default;
    THW_Options& operator=(const THW_Options&) = default;

    bool IsFixedPitchDefault() const { return FIsFixedPitchDefault; }
    void setIsFixedPitchDefault(bool v) { FIsFixedPitchDefault = v; }
    bool UseAutoSave() const { return FUseAutoSave; }
    void setUseAutoSave(bool v) { FUseAutoSave = v; }
    bool ForceFitLastPrick() const { return FForceFitLastPrick; }
    void setForceFitLastPrick(bool v) { FForceFitLastPrick = v; }
    bool IncrementalSelectionMode() const { return FIncrementalSelectionMode; }
    void setIncrementalSelectionMode(bool v) { FIncrementalSelectionMode = v; }
    bool MentoriWithoutCtrl() const { return FMentoriWithoutCtrl; }
    void setMentoriWithoutCtrl(bool v) { FMentoriWithoutCtrl = v; }
    float SVGDotRadius() const { return FSVGDotRadius; }
    void setSVGDotRadius(float v) { FSVGDotRadius = v; }
    // Measured length (mm) of the printed 100 mm check scale, x and y.
    TPointF PrintCalibration() const { return FPrintCalibration; }
    void setPrintCalibration(const TPointF& v) { FPrintCalibration = v; }
    float BoxStitchDistance() const { return FBoxStitchDistance; }
    void setBoxStitchDistance(float v) { FBoxStitchDistance = v; }
    bool SVG_with_templates() const { return FSVG_with_templates; }
    void setSVG_with_templates(bool v) { FSVG_with_templates = v; }
    bool SVG_with_text_shapes() const { return FSVG_with_text_shapes; }
    void setSVG_with_text_shapes(bool v) { FSVG_with_text_shapes = v; }
    bool SVG_as_dots() const { return FSVG_as_dots; }
    void setSVG_as_dots(bool v) { FSVG_as_dots = v; }
    QString LangID() const { return FLangID; }
    void setLangID(const QString& v) { FLangID = v; }
    float AutoPitchStopGap() const { return FAutoPitchStopGap; }
    void setAutoPitchStopGap(float v) { FAutoPitchStopGap = v; }
    int AutoPitchSteps() const { return FAutoPitchSteps; }
    void setAutoPitchSteps(int v) { FAutoPitchSteps = v; }
    float AutoPitchPrecision() const { return FAutoPitchPrecision; }
    void setAutoPitchPrecision(float v) { FAutoPitchPrecision = v; }
    QString LastVersion() const { return FLastVersion; }
    void setLastVersion(const QString& v) { FLastVersion = v; }
    QString LastLicenseVer() const { return FLastLicenseVer; }
    void setLastLicenseVer(const QString& v) { FLastLicenseVer = v; }
    // True when the user has accepted the current terms of use.
    bool currentTermsAccepted() const { return FLastLicenseVer == QLatin1String(kCurrentLicenseVersion); }
    TAlphaColor StitchColor() const { return FStitchColor; }
    void setStitchColor(TAlphaColor v) { FStitchColor = v; }
    float StitchThickness() const { return FStitchThickness; }
    void setStitchThickness(float v) { FStitchThickness = v; }
    bool ShowStitchPattern() const { return FShowStitchPattern; }
    void setShowStitchPattern(bool v) { FShowStitchPattern = v; }
    float StitchOpacity() const { return FStitchOpacity; }
    void setStitchOpacity(float v) { FStitchOpacity = v; }
    bool ReverseMouseWheelZoomDirection() const { return FReverseMouseWheelZoomDirection; }
    void setReverseMouseWheelZoomDirection(bool v) { FReverseMouseWheelZoomDirection = v; }
    bool ReverseCursorKeyGridAreaMove() const { return FReverseCursorKeyGridAreaMove; }
    void setReverseCursorKeyGridAreaMove(bool v) { FReverseCursorKeyGridAreaMove = v; }
    bool DXFExportInvertY() const { return FDXFExportInvertY; }
    void setDXFExportInvertY(bool v) { FDXFExportInvertY = v; }
    TAlphaColor WhiteBGColor() const { return FWhiteBGColor; }
    void setWhiteBGColor(TAlphaColor v) { FWhiteBGColor = v; }
    bool LoadDemoProjectAtStartup() const { return FLoadDemoProjectAtStartup; }
    void setLoadDemoProjectAtStartup(bool v) { FLoadDemoProjectAtStartup = v; }
    bool PinSideBar() const { return FPinSideBar; }
    void setPinSideBar(bool v) { FPinSideBar = v; }
    QString DefaultFont() const { return FDefaultFont; }
    void setDefaultFont(const QString& v) { FDefaultFont = v; }
    bool PrintInColor() const { return FPrintInColor; }
    void setPrintInColor(bool v) { FPrintInColor = v; }
    bool HighlightSnapTargets() const { return FHighlightSnapTargets; }
    void setHighlightSnapTargets(bool v) { FHighlightSnapTargets = v; }
    float NotchAngle() const { return FNotchAngle; }
    void setNotchAngle(float v) { FNotchAngle = v; }
    float NotchDepth() const { return FNotchDepth; }
    void setNotchDepth(float v) { FNotchDepth = v; }
    bool UseDXFR14() const { return FUseDXFR14; }
    void setUseDXFR14(bool v) { FUseDXFR14 = v; }
    bool PrintRulerInside() const { return FPrintRulerInside; }
    void setPrintRulerInside(bool v) { FPrintRulerInside = v; }
    TUnitMode UnitMode() const { return FUnitMode; }
    // Stores the mode and refills the length-format settings to match it.
    void SetUnitMode(TUnitMode value);
    void setUnitMode(TUnitMode value) { SetUnitMode(value); }
    const TLengthFormatSettings& LengthFormatSettings() const { return FLengthFormatSettings; }
    void setLengthFormatSettings(const TLengthFormatSettings& v) { FLengthFormatSettings = v; }
    bool NewPrickingIronsAdded() const { return FNewPrickingIronsAdded; }
    void setNewPrickingIronsAdded(bool v) { FNewPrickingIronsAdded = v; }
    // The folder a file dialog of one kind of file (kFileDialogKinds) last
    // chose a file in; empty when none was chosen yet.
    QString LastFolder(const QString& kind) const { return FLastFolders.value(kind); }
    void setLastFolder(const QString& kind, const QString& folder) { FLastFolders.insert(kind, folder); }

private:
    bool FIsFixedPitchDefault = false;
    bool FUseAutoSave = false;
    bool FForceFitLastPrick = true;
    bool FIncrementalSelectionMode = false;
    bool FMentoriWithoutCtrl = true;
    float FSVGDotRadius = 0.5f;
    TPointF FPrintCalibration{100.0f, 100.0f};
    float FBoxStitchDistance = 100.0f;
    bool FSVG_with_templates = false;
    bool FSVG_with_text_shapes = false;
    bool FSVG_as_dots = true;
    QString FLangID;
    float FAutoPitchStopGap = 0.1f;
    int FAutoPitchSteps = 50;
    float FAutoPitchPrecision = 0.001f;
    QString FLastVersion;
    QString FLastLicenseVer;
    TAlphaColor FStitchColor = 0xFFFFFFFFu;
    float FStitchThickness = 3.0f;
    bool FShowStitchPattern = false;
    float FStitchOpacity = 1.0f;
    bool FReverseMouseWheelZoomDirection = false;
    bool FReverseCursorKeyGridAreaMove = true;
    bool FDXFExportInvertY = true;
    TAlphaColor FWhiteBGColor = 0xFFF8F8F8u;
    bool FLoadDemoProjectAtStartup = true;
    bool FPinSideBar = true;
    QString FDefaultFont;
    bool FPrintInColor = false;
    bool FHighlightSnapTargets = true;
    float FNotchAngle = 45.0f;
    float FNotchDepth = 2.0f;
    bool FUseDXFR14 = true;
    bool FPrintRulerInside = false;
    TUnitMode FUnitMode = umMM;
    TLengthFormatSettings FLengthFormatSettings;
    bool FNewPrickingIronsAdded = false;
    QMap<QString, QString> FLastFolders;
};

// The kinds of file whose dialogs remember their folder, as the keys of the
// options file's [Folders] section.
inline constexpr const char* kFileDialogKinds[] = {"Project", "ImportSVG", "Export", "Backdrop",
                                                   "Catalog", "Translation", "Repository"};

// The length format that belongs to a unit mode: hybrid inches with 6
// decimals and 1/64 steps, 2 mm decimals, grid intervals 8/4 (inches) or 10/5
// (millimetres). Any mode other than umMM takes the inch intervals.
inline TLengthFormatSettings lengthFormatForUnitMode(TUnitMode value)
{
    TLengthFormatSettings s;
    s.UnitMode = value;
    s.InchDisplayMode = idmHybrid;
    s.InchDecimalDigits = 6;
    s.InchFractionDenom = 64;
    s.MmDecimalDigits = 2;
    if (value == umMM) {
        s.LargeTickInterval = 10;
        s.SmallTickInterval = 5;
    } else {
        s.LargeTickInterval = 8;
        s.SmallTickInterval = 4;
    }
    return s;
}

inline void THW_Options::SetUnitMode(TUnitMode value)
{
    FUnitMode = value;
    FLengthFormatSettings = lengthFormatForUnitMode(value);
}
