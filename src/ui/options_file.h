#pragma once
// The options file "hw_options.ini" in the per-user folder: the options record
// together with the part of the main window's state that lives across runs
// (palette entries, font list, dimension and text settings, side-bar pin,
// demo panel, language).
//
// Reading never fails: a missing file, a missing key or a damaged value leaves
// the current value as it is. Writing happens only once the current terms of
// use were accepted and goes through QSaveFile, keeping the keys and sections
// of the existing file in place and appending new ones.
#include <QString>
#include <QStringList>
#include <vector>

#include "model/options.h"
#include "model/draw_pallet.h"

class TIniDocument;

inline constexpr int kOptionsPalletCount = 40;

// The main window's state that the options file holds besides THW_Options.
// The window copies its widgets into this record before writing and shows the
// record's values after reading; every field starts at the window's default.
struct TOptionsWindowState {
    // Palette entries 0 to 39 ([LinePallet0] ... [LinePallet39]).
    std::vector<TDrawPallet> Pallets = std::vector<TDrawPallet>(kOptionsPalletCount);

    // [Font]: when RequireReset is true after reading, the window lists the
    // system fonts again; otherwise FontNames is the list from the file.
    bool FontRequireReset = true;
    QStringList FontNames;
    // Selected item of the font list; written as [Text] FontFace ("Arial"
    // when nothing is selected). Reading puts FontFace into DefaultFont.
    QString SelectedFontName;

    int DimLineType = 7;        // item index of cmbDim_Pallet
    double DimGap = 0.5;        // nbDim_Gap1 in millimetres
    double DimFontSize = 2.0;   // nbDMS_FontSize
    int DimPrecision = 2;       // nbDMS_Precision
    double TextFontSize = 10.0; // nbFontSize

    QString LangID;                       // the window's language, written as [General] LangID
    bool PinSideBarChecked = true;        // chkPinSideBar
    bool OpenDemoAtStartupChecked = true; // chkOpenDemoAtStartup
};

// Full path of "hw_options.ini" in the per-user folder.
QString optionsFilePath();

// Reads the options file into the record and the window state. Returns false
// (and changes nothing) when the file does not exist or cannot be opened; for
// a file that is there but cannot be read (a pipe, a device, a folder, one
// far too large) `error` tells why, and stays empty when there is no file.
bool readOptionsFile(const QString& path, THW_Options& options, TOptionsWindowState& state,
                     QString* error = nullptr);
// The same from a document already in memory (for callers that hold one).
void readOptionsDocument(const TIniDocument& ini, THW_Options& options, TOptionsWindowState& state);

enum class TOptionsWriteResult {
    Written,
    NotAccepted, // the current terms of use were not accepted: nothing written
    Failed,      // the file could not be written; the old file is left whole
};

// Writes every key in the program's order into the existing file's content
// (or a fresh file). `error` receives the reason of a failure.
TOptionsWriteResult writeOptionsFile(const QString& path, const THW_Options& options,
                                     const TOptionsWindowState& state, QString* error = nullptr);
// Puts every key into a document, in order (no check of the terms).
void writeOptionsDocument(TIniDocument& ini, const THW_Options& options, const TOptionsWindowState& state);

// Records that this version's release notes were shown ([Version]
// AppVersion), as soon as they are: the file is read again and only that key
// changes, so no option of this window is written before its end and what
// another window wrote stays; the file is replaced atomically. Like every
// write, only once the current terms of use were accepted. A window started
// meanwhile (another window of the user) then does not show the notes again.
TOptionsWriteResult writeReleaseNotesShown(const QString& path, const THW_Options& options,
                                           QString* error = nullptr);

// writeOptionsFile for the end of the program: a failure is shown to the user
// (through TPrompts) and returned, never thrown, so the saves that follow
// still run.
TOptionsWriteResult saveOptionsFileAtExit(const QString& path, const THW_Options& options,
                                          const TOptionsWindowState& state);

// Value rules of the options file, exposed for tests and other ini readers.
// Each returns true and sets `out` when the text is a valid value of its kind.
// Integer: decimal, or hexadecimal with a "0x" or "$" prefix, 32-bit.
bool iniParseInteger(const QString& text, int& out);
// Colour: an integer as above but 64-bit, cut to its low 32 bits.
bool iniParseColor(const QString& text, TAlphaColor& out);
// Boolean: an integer, any value other than 0 meaning true.
bool iniParseBool(const QString& text, bool& out);
// Float: every "," replaced by "." and read with a point; finite and within
// single precision.
bool iniParseFloat(const QString& text, float& out);
// Float written by the program: widened to double, up to 15 significant digits.
QString iniFloatText(double v);
