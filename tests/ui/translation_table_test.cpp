// Checks the built-in translation table as the translator loads it: its
// languages, its key set, the coverage of each language, the fixed English
// texts the code relies on, and the quality of the translations themselves.
#include "ui/multilang.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <map>
#include <utility>
#include <vector>

namespace {

// Compares hand-written expectations with the table that a default-built TMultiLang holds. A
// LangInfo is one expected column, and expectedKeys() joins the key lists into the one set the
// columns are measured against. Tests read through findPhrase for a language's own phrase, through
// getTranslation where the English fallback may answer, and through lang() to walk a whole column.
// One test also scans the program's sources for the keys they look up. The totals are written out
// as numbers, so a key added to the table means changing the key lists, the keys column and the
// totals of 597 together.
struct LangInfo {
    // Must match the table's own spelling to the letter. Armenian is "am" and Brazilian Portuguese
    // "pb" here, while "hy" and "pt-br" are expected to be unknown, and "zh-cn" is lower case
    // because "zh-CN" is expected to be unknown as well.
    const char* code;
    const char* name; // its caption in the Language menu
    // Expected number of phrases in this column, counting the two special rows "two-letter-codes"
    // and "LanguageName". With 597 in each of 13 columns the whole table holds 7761 phrases, the
    // product that the parse test expects.
    int keys;
};

// Column order of the table.
const std::vector<LangInfo> kLanguages = {
    {"ja", "日本語", 597},        {"en", "English", 597},   {"am", "Հայերեն", 597},
    {"de", "Deutsch", 597},       {"es", "Español", 597},   {"fr", "Français", 597},
    {"it", "Italiano", 597},      {"pl", "Polski", 597},    {"pb", "Português (Brasil)", 597},
    {"ro", "Română", 597},        {"ru", "Русский", 597},   {"tr", "Türkçe", 597},
    {"zh-cn", "简体中文 ", 597},
};

// Keys of the interface: menus, actions, tool buttons, side panel and dialogs.
const std::vector<const char*> kInterfaceKeys = {
    "TabPrickingIrons", "tabTop_Mandara", "tabTop_Leather", "Expander1", "frmOptions", "lblDMS_FontSize",
    "lblDim_Gap", "miPaths", "btnDrawOuterOffsetEdge", "actSetGridBackgroundBlack",
    "actSetGridBackgroundWhite", "actMakeCapPattern", "btnGiftCard", "miFile", "miEdit", "miTools", "miView", "miHelp", "miBoxStitch", "miToParts", "miRepository",
    "miStitchPattern", "miRotation", "miMandala", "miLayer", "miLeatherSimulator", "miLeather_MoveUp",
    "miLeather_MoveDown", "miLeather_Edit", "miLeather_Delete", "actNewProject", "actLoadProject",
    "actOpenNewWindow", "actSaveProject", "actSaveProjectAs", "actPrint", "actExportAsSVG", "actExportAsDXF",
    "actExportAsPDF", "actClose", "actImportSVG", "actResetView", "actShowHideGrid", "actShowHidePrintAreas",
    "actShowHideTracings", "actShowHideDimensionLines", "actShowHideScale", "actSelectAll",
    "actCopyToClipboard", "actPasteFromClipboard", "actCutToClipboard", "actDeleteSelectedShapes",
    "actDeselectAll", "actImportRepository", "actUndo", "actRedo", "actOpenOptions", "actExtendOrTrimLines",
    "actEditShapeSize", "actEditLineAngle", "actDeleteDuplicates", "actVisitWebsite", "actVisitYouTube",
    "actOpenDemoProject", "actVisitTwitter", "actVisitFAQ", "actViewReleaseNotes", "actHowToUseMandala",
    "actViewHotKeyList", "actShowReleaseNote", "actShowLicenseAgreement", "actShowAbout",
    "actMoveOrCopyWithSetDistance", "actChangeStitchingHoleShape", "actReversePath",
    "actSetAsRotationCenter", "actSetAsSnapPoint", "actCreateGroup", "actUngroup",
    "actDeleteStitchingHolesOnSelectedPaths", "actSeparateTemplateIntoShapes", "actConvertToPath",
    "actConvertACopyToPath", "actConvertArcToBezier", "actCountNumOfStitchingHolesOnSelectedPaths",
    "actBezierMenu", "actShowHideBeizerOffsetSupportLInes", "actBezierCp_makeOpponentSameLength",
    "actBezierCp_makeOpponentFlat", "actBezierCp_makeOpponentSymmetric", "actAlignment", "actAlignLeft",
    "actAlignRight", "actAlignTop", "actAlignBottom", "actAlignMiddleH", "actAlignMiddleV", "actOrder",
    "actOrder_BringToFront", "actOrder_SendToBack", "actEndsStitchHere", "actSelectNextStitchingHole",
    "actShowHideStitchingSimulator", "actToggleAlwaysShowStitchSimulator", "actBoxStitch",
    "actExtractAsBoxStitchLine", "actDesignHelper_GoldenRatio", "actDesignHelper_WhiteSilverRatio",
    "actRotateCW1Deg", "actRotateCW5Deg", "actRotateCCW1Deg", "actRotateCCW5Deg", "actSpecifyRotationAngle",
    "actMakeSelectedLineHorizontal", "actMakeSelectedLineVertical", "actSpecifyScaleRatio",
    "actSpecifyScaleRatioHorizontally", "actSpecifyScaleRatioVertically", "actScaleUp1", "actScaleUp5",
    "actScaleDown1", "actScaleDown5", "actCenterLine", "actFlipHorizontally", "actFlipVertically",
    "actLineSymmetry", "actEditFontList", "actMirrorMandalaItem", "actAddBackdrop", "actClearAll",
    "actDrawBoundary", "actDrawGoldenSpiral", "actLinePaletteShowHide", "actLinePaletteSelectAll",
    "actLinePaletteUnselectLineType", "actLinePaletteUnselectOthers", "actShowDonation", "actExtraToolsMenu",
    "actWatchBand", "actJigSaw", "actLetterStampSimulator", "actBoxJoint", "actMakeDiceCup", "actLayer",
    "actLayer_MoveToAnotherLayer", "actLayer_ChangeName", "actLayer_HideOtherLayers",
    "actLayer_ShowAllLayers", "actLayer_IgnoreLayer", "actLayer_MoveUp", "actLayer_MoveDown",
    "actLayer_MergeIntoBelow", "actLayer_FlattenAllLayers", "actLayer_ActivateLayerOfSelectedShape",
    "actLayer_MoveSelectedShapesToTheLayerBelow", "actLayer_ToggleIndependentLayer",
    "actLayer_DuplicateSelectedShapesOnBelowLayer", "actBackToSelectMode", "actLeatherSim_RotateImage",
    "actFixStitchingOrder", "actChangeThreadColor", "actExportCatalog", "actImportCatalog",
    "actSimulateWithLeatherPicture", "actLayer_AddNewLayer", "actLayer_DeleteLayer",
    "actLayer_HighlightShapesOnCurrentLayer", "sbSelect", "sbDot", "sbLine", "sbBezier", "sbCircle", "sbArc",
    "sbRect", "sbText", "sbStitch", "sbMentori", "sbOffset", "sbCenterLine", "sbDistMarkLine", "sbTrimming",
    "sbDimensionLine", "sbMandala", "sbBackdrop", "sbLeatherSimulator", "lblLineAngle", "rbLineAngleNone",
    "rbLineRelativeAngle", "rbLineHorizontal", "chkLineLength", "chkEllipseXlen", "chkEllipseYlen",
    "rbArc_R", "rbArc_3_points", "rbArc_HalfMoonRatio", "chkRectWidth", "chkRectHeight", "lblTextFontSize",
    "lblTextRotation", "btnCancelTextEditing", "lblTextTracking", "lblTextRadius", "chkInverted",
    "chkReduceOneBlade", "lblAutoPrickingMode", "rbAutoPitchAdjust", "rbFixedPitch", "rbSetNumOfHoles",
    "chkShowStitchPattern", "chkShowEvenStitches", "chkShowOddStitches", "lblMentoriRadius",
    "lblOffsetWidth", "lblCenterLineLen", "lblCenterLineDivisions", "chkDrawEdges", "lblMarkingPos1",
    "lblMarkingPos2", "lblMarkingLineLen", "chkDrawFirstPos", "chkContinuousDistanceMarking",
    "chkDms_SingleLine", "chkDms_TextInside", "chkDms_ArrowOnly", "chkDms_TextReverse", "lblDMS_Precision",
    "lblMandalaMode", "lblMandala_Num_Sections", "lblMandala_rotation", "lblMandala_Circle_factor",
    "lblMandala_ratio", "chkMandala_RelativeDiameter", "btnSetNewMandalaCenter",
    "chkMandala_NoIntersectionCalc", "btnMandala_ClearIntersections", "btnMandala_CalcIntersections",
    "btnAddBackdrop", "btnDeleteBackdrop", "lblTracePosX", "lblTraceRotation", "chkOpacity",
    "btnEditPalette", "btnOpenRepository", "rbBlackBG", "rbWhiteBG", "chkPinSideBar", "chkTrim_NotchMode",
    "lblNotchDepth", "lblNotchAngle", "chkHighlightActiveLayer", "chkOpenDemoAtStartup", "chkFillOn",
    "chkSimulatorOn", "lblLeatherShop", "lblLeatherBrand", "lblLeatherItem", "lblCatalogItemUnitPrice",
    "lblLayerCaption", "gbOP_DefaultPitchMode", "lblOP_DefaultPitchMode", "rbAutoPitchAuto",
    "rbAutoPitchFixed", "chkForceFitLastPrick", "gbOP_AutoSave", "chkUseAutoSave", "gbOP_EditOptions",
    "chkIncrementalSelection", "chkMentoriWithoutCtrl", "gbOP_PrintCalibration", "lblOP_ActualScaleLengthX",
    "lblOP_ActualScaleLengthY", "gbOP_BoxStitchHelper", "lblBoxStitchSearchDistance",
    "gbOP_AutoPitchParameters", "lblOP_AutoPitchPrecision", "lblOP_AutoPitchSteps",
    "lblOP_AutoPitchGapAllowance", "gbOP_ZoomAndScroll", "chkOP_ReverseZoomDirection",
    "chkOP_ReverseKeyboardPanDirection", "lblOP_PrintCalibrationNote", "gbOP_Unit", "rbUnitModeMetrics",
    "rbUnitModeImperial", "btnClosePrintPreview", "lblPPV_LineThickness", "chkPrintStitchingHoleAsDot",
    "chkShowNotForPrintLines", "chkPrintIntoMergin", "btnPageSetup", "btnExecutePrint", "chkTilePrint",
    "lblNumTilesX", "lblTilesOverlap", "chkPrintSelectedShapesOnly", "chkPreview_RulerInside",
    "chkPrintInColor", "gbSVG_StitchingHole", "gbSVG_Options", "lblSVG_HoleShape", "rbHole_AsIs",
    "rbHole_AsDot", "lblSVG_Diameter", "chkSVG_Out_Text", "chkSVG_Out_Template",
    "chkSVGOPT_DoNotOutputStrokeDash", "chkDXFExportFlipY", "lblSVG_BladeAsLine",
    "chkSVGOPT_ExportOnlySelected", "chkSVGOPT_DoNotExportHiddenLineType", "lblPTB_Title",
    "btnCreateNewGroup", "btnDeletePrickingIronGroup", "lblPTB_Name", "lblPTB_Kind", "lblPTB_Width",
    "lblPTB_Height", "lblPTB_Rotation", "lblPTB_Pitch", "lblPTB_NumBlades", "chkShow5mm", "chkPTB_Invert",
    "btnPTB_ApplyChange", "lblEP_LineType", "lblEP_Color", "lblEP_Thickness", "lblEP_Pattern",
    "chkIgnoreInPrinting", "sbAddToCanvas", "sbRename", "btnSortTemplate", "sbDelete", "sbRT_NewFolder",
    "sbRT_Move", "sbRT_Up", "sbRT_Down", "lblLA_Title", "lblLA_Description", "rbNoAdjustment", "rbUseLength",
    "rbUseRatio", "frmMoveOrCopy", "lblMC_moveto_x", "lblMC_moveto_y", "chkCopyInsteadOfMove",
    "btnMOC_reset_values", "lblImage", "lblCatalogItemCategory", "lblCatalogItemName",
    "btnCatalogItemImportImage", "lblCI_Scale", "lblCI_Rotation", "lblCI_RulerLength", "lblCI_AreaSelection",
    "btnCatalogItemMax", "btnCatalogItemSquare", "btnBringToView", "btnCatalogItemReset",
    "lblDONATION_HowTo", "lblGift", "lblDonateOnline", "lblDescriptionDonateOnline", "lblCrypto",
    "lblDC_Donation", "gbBJ_Dimensions", "lblBJ_BoxWidth", "lblBJ_BoxHeight", "lblBJ_BoxDepth",
    "lblBJ_PinWidth", "lblBJ_PinOverhang", "lblBJ_BottomOffset", "gbBJ_BoardThickness",
    "chkBJ_IsSameThickness", "lblBJ_KerfCompensation", "gbBJ_LidOptions", "rbBJ_ClosedBox", "rbBJ_OpenBox",
    "rbBJ_NoLid", "rbBJ_WithLid", "rbBJ_WithSlidingLid", "lblBJ_LidTopOffset", "lblBJ_GrooveDepth",
    "btnBJ_MakePattern", "btnBJ_Cancel", "lblBJ_Front", "lblBJ_Back", "lblBJ_Left", "lblBJ_Right",
    "lblBJ_Bottom", "lblBJ_Top", "lblDC_TopD", "lblDCup_BottomD", "lblDCup_Height", "lblDC_LeatherThickness",
    "lblDC_OffsetToStitchLine_sb", "lblDC_OffsetToStitchLine_ss", "lblDC_OffsetToStitchLine_sd",
    "chkStitchTopRim", "lblDC_OffsetToStitchLine_st", "lblDC_CompensationFactor", "frmJigsaw",
    "lblJIGSAW_Piece_Len", "lblJIGSAW_Num_x", "lblJIGSAW_Num_y", "chkJIGSAW_FlatEdge", "lblJIGSAW_Seed",
    "btnJIGSAW_Random", "chkJIGSAW_FlattenPath", "lblWB_WatchLen", "lblWB_LugInnerWidth",
    "lblWB_BuckleInnerWidth", "lblWB_BuckleInnerLen", "lblWB_WristCircumference", "btnWB_Calc",
    "btnWB_Create", "btnWB_Close", "frmLetterStampSimulator", "lblLS_FontSet", "lblLS_StampHeight",
    "lblLS_GapBetweenLines", "lblLS_StampText", "btnLS_AddFont", "btnLS_EditFont", "btnLS_Rename",
    "btnLS_Export", "btnLS_Import", "btnLS_Calc", "btnLS_MakePlaceholder", "lblLS_FontFace", "btnLS_Save",
    "btnLS_SaveAs", "btnLS_Close", "btnLS_DeleteFont", "frmWatchWizard", "frmPreview", "btnAddPage",
    "btnRemovePage", "frmCatalogShop", "frmCatalogGroup", "edCatalogItemUnit", "frmReleaseNotes",
};

// Built-in repository folders and messages, with their exact English phrases.
const std::vector<std::pair<const char*, const char*>> kEnglishMessages = {
    {"{63C47692-4F24-4B47-ADB1-D05E18A7C851}", "Coins and Bills"},
    {"{61857EFC-6E12-44D7-856A-9CC49846AA5F}", "Japanese Yen"},
    {"{27DD8B65-A4A3-4BCE-A524-B1E22DF1F59A}", "Documents"},
    {"{C1F31CD2-A055-4EB2-BE58-466D48271D77}", "Studs"},
    {"{9C421F11-4D7D-4928-A3B4-1E02C8BF0712}", "Circles/Ovals"},
    {"{AF0B5098-5880-4E60-A560-0ADBD5D5CC13}", "Square"},
    {"ImportSVGAsIs", "Do you want to disassemble SVG object into shapes after import?"},
    {"MakeShopFirst", "Please make a shop first."},
    {"MakeBrandFirst", "Please make a brand first."},
    {"OffsetNoRoom", "An offset of %1 mm inwards leaves no room inside %2 of the selected shapes: their copy would turn inside out, so none was made for them."},
    {"OffsetBendTooTight", "%2 of the selected shapes bend more tightly than %1 mm towards the copy's side: their copy would turn back on itself there, so none was made for them."},
    {"SizeAboveZero", "A size of 0 makes no shape: enter a size above 0."},
    {"HolesLeftOutNarrow", "%1 holes were left out where the outline runs closer than half a pitch to itself (a sharp point): they would overlap holes of the same row. The row still goes round as one loop."},
    {"num_duplicates", "There exists duplicates at the same location on the same layer:"},
    {"ask_duplicates_deleted", "Do you want to delete them?"},
    {"duplicates_deleted", "Number of deleted duplicates:"},
    {"numOfStitchingHoles", "Number of stitching holes: "},
    {"ShapesNotClosed", "To simulate with leather picture, selected shapes need to be closed (looped)."},
    {"askRotationAngle", "Specify rotation angle"},
    {"askRotationAngleBody", "Please specify the rotation angle:"},
    {"askScalingRatio", "Scaling Ratio"},
    {"askScalingRatioBody", "Please specify the ratio for scaling (0.1x - 10x):"},
    {"CaptionGuideSize_WS", "White Silver Ratio Guide Size"},
    {"QGuideSizeBody_WS", "Short side length of White Silver Ratio guide:"},
    {"CaptionGuideSize_GLD", "Golden Ratio Guide Size"},
    {"QGuideSizeBody_GLD", "Short side length of Golden Ratio guide (mm):"},
    {"TrimmingNotSupported", "Trimming is only available for line, Bezier curve, arc or circle in this version."},
    {"ExportedAsSVG", "Exported as SVG format:"},
    {"ExportedAsDXF", "Exported as DXF format:"},
    {"NothingToExport", "There is nothing to export."},
    {"NoPDFExport", "For PDF export, please use the Print feature. If you are using Windows OS, then please select \"Microsoft Print to PDF\" in the print dialog. If you are using macOS, please click the PDF pulldown at the left bottom of the Print dialog then select \"Save as PDF...\"."},
    {"Nothing2Print", "There is nothing to print."},
    {"NoPrinter", "At least one printer needs to be registered even if printing to PDF. There is an instruction for how to add a virtual printer to Mac available in the Frequently Asked Questions (FAQ) page of the Hidewright CAD website. Please refer to that."},
    {"MSPrint2PDF", "100mm scales will be printed at the right bottom corner for both vertical and horizontal direction. Please measure the actual length of those scales. If they are not exactly 100mm, please set the Print Scale Calibration parameter in the option settings from [Edit]->[Settings...]. There is an instruction for how to perform print calibration  in the Frequently Asked Questions (FAQ) page of the Hidewright CAD website too."},
    {"OneTemplateWas", "One template was "},
    {"MultipleTemplateWere", " templates were "},
    {"ImportSuccess", "imported successfully."},
    {"Nothing2Import", "There was nothing to import."},
    {"asksize", "Import Size"},
    {"asksizebody", "Specify the width of the SVG import in mm"},
    {"templatereg", " has been registered successfully."},
    {"regSelPartsToRepo", "Register selected shapes as a repository template"},
    {"regSelPartsToRepoBody", "Register name:"},
    {"#ofAutoPricks", "# of Pricked Holes:"},
    {"AutoPitch", "Auto pitch: "},
    {"EstimatedBestPitch", "Estimated best pitch: "},
    {"symmetryMode", "Symmetry Mode: Please click the symmetry line (Press ESC key to cancel)"},
    {"palletIsNotVisible", "Warning: The selected line palette is set as invisible."},
    {"LayerIsNotVisible", "Warning: The selected layer is set as invisible. Nothing will be shown even if you draw something."},
    {"LayerIgnored", "Warning: Layer ignore mode"},
    {"selectNextStitchingHoleMode", "Please click the next stitching hole. (Press ESC key to exit)"},
    {"Cancel_LayerIgnored_win", "Press Ctrl + Alt + i to cancel"},
    {"specifyAngleNeedsTwoLines", "To specify angle, please select two lines jointed at an end."},
    {"CaptionLayerChangeName", "Change Layer Name"},
    {"QLayerChangeName", "New layer name:"},
    {"LayerMoveModeOn", "Select the shapes you want to move to other layer, then click the destination layer in the layer list (Press ESC to cancel)"},
    {"confirmDeleteLayer", "Deleting this layer will also delete all the shapes on the layer. Are you sure you want to delete this layer?"},
    {"IndependentLayer", "Independent Layer"},
    {"LS_FontsetNameCaption", "Font set name"},
    {"LS_FontsetNameQ", "Please input the font set name:"},
    {"LS_ok2close", "Font set is changed. Do you want to leave without saving the changes?"},
    {"LS_ok2delete", "Do you want to delete this font set?"},
    {"FileNotFound", "File not found: "},
    {"OK2RemoveAll", "Is it okay to delete all the shapes?"},
    {"Require1Shape", "At least one shape is required to draw boundary."},
    {"RotationLimitation", "In the current version, only certain shapes can be rotated/scaled."},
    {"SaveProject?", "Do you want to save the changes to the current project?"},
    {"endlessloop", "Endless loop error"},
    {"CantMentori", "Can not perform corner beveling since two lines are not connected or crossed."},
    {"NotHWCFile", "Not a Hidewright CAD file or the file is corrupted."},
    {"DblClickLineTypeChangeDisabled", "Please use CTRL + Click instead of double-click to show/hide the shapes with a specific line type"},
    {"NEW_VERSION_IS_AVAILABLE1", "A newer version of Hidewright CAD v"},
    {"NEW_VERSION_IS_AVAILABLE2", " is available. Do you want to open the download page?"},
    {"SelectedHoles", "# of selected holes:"},
    {"TotalLen", "Total Len="},
    {"radius", "Radius: "},
    {"directdist", "Distance="},
    {"Width=", "Width="},
    {"Height=", "Height="},
    {"diameter", "Diameter="},
    {"rounddist", "Circumference="},
    {"applychanges", "Do you want to apply changes before closing?"},
    {"bladeformaterror", "Error in number of blades. Please put numbers separated by space."},
    {"bladeformaterror2", "Please put 1 or larger number(s) in the numbers of blades field separated by space."},
    {"CannotDeleteSystePrickingIrons", "This pricking iron group is defined by system. Cannot be deleted."},
    {"OK2DeletePrickingIron", "Are you sure to delete "},
    {"RT_SelectMoveDestination", "Click the destination (Press ESC to cancel)"},
    {"ok2delete?", "Is it okay to delete?"},
    {"renametemplate", "Rename template"},
    {"renametemplatebody", "Rename as:"},
    {"RequireNewProject", "To use this feature, please perform \"New Project\" first."},
    {"BJ_STR_INNER_DIM", "Inner Dimension:"},
    {"Depth=", "Depth="},
    {"deleteLeather", "Are you sure to delete the following leather?"},
    {"deleteCatalog", "Are you sure to delete the following catalog?(WARNING: All the items in this catalog are also deleted!!)"},
    {"OpeningNewWindow", "Opening a new window…"},
    // Messages of SVG import, export, printing to PDF, recovery and the dice cup.
    {"SVGSkipTransform", "transforms that cannot be read"},
    {"SVGSkipPath", "paths whose data cannot be read"},
    {"SVGSkipElement", "%1 elements, which are not read"},
    {"SVGSkipMoreElements", "and %1 more kinds of elements, which are not read"},
    {"SVGSkipText", "texts that cannot be read"},
    {"SVGSkipLongText", "texts beyond 256 characters each or 1024 in all"},
    {"SVGSkipHidden", "hidden elements (display:none or visibility:hidden)"},
    {"SVGSkipStyleRule", "style sheet rules that show or hide elements, which are not applied"},
    {"PictureTooLargeToShow", "Picture too large to show (%1 x %2 pixels)"},
    {"SVGSkippedOnce", "once"},
    {"SVGSkippedTimes", "%1 times"},
    {"SVGSkippedFirst", "the first: "},
    {"SVGImportSkippedDone", "The SVG file was imported, but parts of it were left out:"},
    {"SVGImportFailed", "The SVG file cannot be imported:"},
    {"SVGImportSkipped", "Left out of the file:"},
    {"ExportFailed", "The file could not be written:"},
    {"PrintedToPDF", "Printed to the PDF file:"},
    {"PrintToPDFFailed", "The PDF file could not be written:"},
    {"RecoveredUnsavedWork", "Unsaved work was recovered (saved automatically at %1). It is an untitled project now: save it to keep it."},
    {"DiceCupNoDiscHoles", "The bottom's stitching circle could not be pricked."},
    {"DiceCupNoPanel", "The side panel's outline could not be read."},
    {"DiceCupNoPitch", "The pricking pitch must be more than 0."},
    {"DiceCupNoRoomInDisc", "The bottom's stitching line leaves no room: (Db) must be more than twice (sb)."},
    {"DiceCupNoRoomInSide", "The side panel's stitching lines leave no room: (sd) + (st) must be less than the panel's width."},
    {"DiceCupNoRoute", "The stitching lines of the cup could not be followed."},
    {"DiceCupNoSeam", "The side seam's offset (ss) is longer than a stitching line."},
    {"DiceCupNoStitchLine", "A stitching line of the side panel could not be made."},
    {"GuideSizeTooLarge", "The guide's short side can be at most %1 mm."},
    {"BoxStitchUnpaired", "Holes left without a partner (it would lie on another): %1"},
    {"ColorTextInvalid", "Not a colour: type #RRGGBB"},
    {"EditBeyondRange", "The edit was not made: it would put a shape beyond the coordinate range a project can hold."},
    {"FileExistsReplace", "%1 already exists. Do you want to replace it?"},
    {"ProjectNotOpened", "The project could not be opened:"},
    {"NoPDFExportPrintToFile", "A PDF is made by printing: choose %1 > %2, then the printer \"%3\"."},
    {"ProjectFileMissing", "The project file does not exist:"},
    {"StatusSaved", "Saved %1"},
    {"StatusWorkKept", "Unsaved work kept automatically at %1"},
    {"StatusReadingCopiedShapes", "Reading the copied shapes..."},
};

// Captions that other parts of the program show and document in English.
const std::vector<std::pair<const char*, const char*>> kEnglishCaptions = {
    {"frmWatchWizard", "Watch Band Wizard"},
    {"frmPreview", "Print Preview"},
    {"btnAddPage", "Page +"},
    {"btnRemovePage", "Page -"},
    {"frmCatalogShop", "New Catalog"},
    {"frmCatalogGroup", "Catalog Group"},
    {"edCatalogItemUnit", "Unit"},
    {"frmReleaseNotes", "Release Notes"},
    {"miFile", "&File"},
    {"miEdit", "&Edit"},
    {"miTools", "&Tools"},
    {"miView", "&View"},
    {"miHelp", "&Help"},
    {"miBoxStitch", "Box Stitch Helper"},
    {"miToParts", "Register as a template to the repository"},
    {"miRepository", "Repository Related"},
    {"miLayer", "Layer"},
    {"miLeather_Edit", "Edit leather information"},
    {"miLeather_Delete", "Delete leather"},
    {"actNewProject", "New Project"},
    {"actLoadProject", "Load Project..."},
    {"actOpenNewWindow", "Open New Window"},
    {"actSaveProject", "Save Project"},
    {"actSaveProjectAs", "Save Project As..."},
    {"actPrint", "Print"},
    {"actExportAsSVG", "Export As SVG..."},
    {"actExportAsDXF", "Export As DXF..."},
    {"actExportAsPDF", "Export As PDF"},
    {"actClose", "Exit"},
    {"actImportSVG", "Import SVG File"},
    {"actShowHideGrid", "Show/Hide Grid"},
    {"actShowHidePrintAreas", "Show/Hide Print Area"},
    {"actShowHideTracings", "Show/Hide Tracings"},
    {"actCopyToClipboard", "Copy"},
    {"actPasteFromClipboard", "Paste"},
    {"actCutToClipboard", "Cut"},
    {"actDeleteSelectedShapes", "Delete"},
    {"actImportRepository", "Import Repository Template"},
    {"actUndo", "Undo"},
    {"actRedo", "Redo"},
    {"actOpenOptions", "Settings..."},
    {"actExtendOrTrimLines", "Extend or tim two lines to intersection"},
    {"actEditShapeSize", "Specify the size of the selected shape(s) by number"},
    {"actEditLineAngle", "Change angle of two lines"},
    {"actDeleteDuplicates", "Delete duplicated shape at the same location on the same layer"},
    {"actVisitWebsite", "Check Updates On Website"},
    {"actVisitYouTube", "Watch Tutorial Videos"},
    {"actOpenDemoProject", "Open demo project"},
    {"actVisitTwitter", "Visit X(Twitter)"},
    {"actVisitFAQ", "Read Frequently Asked Questions (FAQ)"},
    {"actViewReleaseNotes", "View Release Notes"},
    {"actHowToUseMandala", "How to use Mandala Mode"},
    {"actViewHotKeyList", "Hot Keys & Shortcut Keys"},
    {"actShowReleaseNote", "Show Release Notes"},
    {"actShowLicenseAgreement", "Show License Agreement"},
    {"actShowAbout", "&About Hidewright CAD..."},
    {"actMoveOrCopyWithSetDistance", "Move or copy to a set distance..."},
    {"actChangeStitchingHoleShape", "Open Pricking Iron Toolbox..."},
    {"actReversePath", "Reverse Path Drawing Direction"},
    {"actCreateGroup", "Group Selected Shapes"},
    {"actUngroup", "Ungroup"},
    {"actDeleteStitchingHolesOnSelectedPaths", "Delete stitching holes on the selected line(s)"},
    {"actSeparateTemplateIntoShapes", "Separate a template into shapes"},
    {"actConvertToPath", "Convert selected shape(s) into a template object"},
    {"actConvertACopyToPath", "Convert a copy of selected Shape(s) into a template object"},
    {"actConvertArcToBezier", "Convert an arc  to a Bezier curve"},
    {"actCountNumOfStitchingHolesOnSelectedPaths", "Count the number of stitching holes on the selected stitching lines"},
    {"actBezierMenu", "Bezier curve"},
    {"actShowHideBeizerOffsetSupportLInes", "Show/hide offset support of the selected Bezier lines"},
    {"actBezierCp_makeOpponentSameLength", "Make the length of the control line of the jointed Bezier curve the same"},
    {"actBezierCp_makeOpponentFlat", "Move the control point of the jointed Bezier curve to diagonal position"},
    {"actBezierCp_makeOpponentSymmetric", "Make the control point of the jointed Bezier curve symmetrical"},
    {"actAlignment", "Alignment"},
    {"actAlignLeft", "Align Left"},
    {"actAlignRight", "Align Right"},
    {"actAlignTop", "Align Top"},
    {"actAlignBottom", "Align Bottom"},
    {"actAlignMiddleH", "Align Middle Horizontally"},
    {"actAlignMiddleV", "Align Middle Vertically"},
    {"actOrder", "Order"},
    {"actOrder_BringToFront", "Bring to front"},
    {"actOrder_SendToBack", "Send to back"},
    {"actEndsStitchHere", "Ends stitch here"},
    {"actSelectNextStitchingHole", "Specify the next stitching hole"},
    {"actShowHideStitchingSimulator", "Turn On/Off Stitching Simulator"},
    {"actToggleAlwaysShowStitchSimulator", "Toggle Always Show Stitch Simulator for selected items"},
    {"actBoxStitch", "Project stitching holes on the selected line(s)"},
    {"actExtractAsBoxStitchLine", "Stretch selected curves to linear shape"},
    {"actDesignHelper_GoldenRatio", "Golden Ratio Guide"},
    {"actDesignHelper_WhiteSilverRatio", "White Silver Ratio"},
    {"actRotateCW1Deg", "Rotate 1 degree clockwise"},
    {"actRotateCW5Deg", "Rotate 5 degree clockwise"},
    {"actRotateCCW1Deg", "Rotate 1 degree counter-clockwise"},
    {"actRotateCCW5Deg", "Rotate 5 degree counter-clockwise"},
    {"actSpecifyRotationAngle", "Specify rotation angle"},
    {"actMakeSelectedLineHorizontal", "Make the specified line horizontal"},
    {"actMakeSelectedLineVertical", "Make the specified line vertical"},
    {"actSpecifyScaleRatio", "Scale Selected Items With Specified Ratio"},
    {"actSpecifyScaleRatioHorizontally", "Scale Horizontally With Specified Ratio"},
    {"actSpecifyScaleRatioVertically", "Scale Vertically With Specified Ratio"},
    {"actScaleUp1", "Scale up by 1%"},
    {"actScaleUp5", "Scale up by 5%"},
    {"actScaleDown1", "Scale down by 1%"},
    {"actScaleDown5", "Scale down by 5%"},
    {"actFlipHorizontally", "Flip Horizontally"},
    {"actFlipVertically", "Flip Vertically"},
    {"actLineSymmetry", "Symmetry"},
    {"actEditFontList", "Edit Available Font List"},
    {"actMirrorMandalaItem", "Mirror within a mandala section"},
    {"actAddBackdrop", "Add a trace"},
    {"actClearAll", "Clear All"},
    {"actDrawBoundary", "Draw Boundary"},
    {"actDrawGoldenSpiral", "Draw golden spiral"},
    {"actLinePaletteShowHide", "Show/hide this line type"},
    {"actLinePaletteSelectAll", "Select all shapes with this line type"},
    {"actLinePaletteUnselectLineType", "Unselect all shapes with this line type"},
    {"actLinePaletteUnselectOthers", "Unselect all shapes other than this line type"},
    {"actShowDonation", "Make A Donation"},
    {"actWatchBand", "Watch Band"},
    {"actJigSaw", "Jigsaw Puzzle"},
    {"actLetterStampSimulator", "Letter Stamp Simulator"},
    {"actBoxJoint", "Box Joint Maker"},
    {"actMakeDiceCup", "Dice Cup Designer"},
    {"actLayer", "Layer"},
    {"actLayer_MoveToAnotherLayer", "Move selected shapes to another layer"},
    {"actLayer_ChangeName", "Change layer name"},
    {"actLayer_HideOtherLayers", "Hide other layers"},
    {"actLayer_ShowAllLayers", "Show all layers"},
    {"actLayer_MoveUp", "Move layer one up"},
    {"actLayer_MoveDown", "Move layer one down"},
    {"actLayer_MergeIntoBelow", "Merge with below layer"},
    {"actLayer_FlattenAllLayers", "Flatten all layers"},
    {"actLayer_ActivateLayerOfSelectedShape", "Activate the layer of the shape under the mouse cursor"},
    {"actLayer_MoveSelectedShapesToTheLayerBelow", "Move the selected shapes to the layer below"},
    {"actLayer_ToggleIndependentLayer", "Set or Unset as Independent Layer"},
    {"actLayer_DuplicateSelectedShapesOnBelowLayer", "Duplicate the selected shapes on the layer below"},
    {"actLeatherSim_RotateImage", "Rotate leather image 90 degrees clockwise"},
    {"actFixStitchingOrder", "Auto fix the stitching simulation order"},
    {"actChangeThreadColor", "Change thread color for stitching simulator"},
    {"actExportCatalog", "Export leather and tool catalog data"},
    {"actImportCatalog", "Import leather and tool catalog data"},
    {"actSimulateWithLeatherPicture", "Simulate with leather picture"},
    {"actLayer_AddNewLayer", "Add a new layer"},
    {"actLayer_DeleteLayer", "Delete layer"},
    {"actLayer_HighlightShapesOnCurrentLayer", "Toggle Highlighting the shapes on the active layer"},
    {"sbStitch", "Stitching"},
    {"sbMentori", "Beveling"},
    {"sbOffset", "Offset"},
    {"sbBackdrop", "Tracing"},
    {"sbLeatherSimulator", "Leather Simulator"},
    {"lblLineAngle", "Set Angle:"},
    {"chkLineLength", "Length:"},
    {"chkEllipseXlen", "Diameter:"},
    {"rbArc_R", "Arc Radius:"},
    {"rbArc_3_points", "3 Points"},
    {"rbArc_HalfMoonRatio", "Semicircle:"},
    {"lblTextFontSize", "Font Size:"},
    {"btnCancelTextEditing", "Cancel"},
    {"lblTextTracking", "Tracking:"},
    {"lblTextRadius", "Radius:"},
    {"chkInverted", "Reverse"},
    {"chkReduceOneBlade", "Reduce 1 Blade"},
    {"rbAutoPitchAdjust", "Auto Pitch"},
    {"rbFixedPitch", "Fixed Pitch:"},
    {"rbSetNumOfHoles", "Set # of holes:"},
    {"chkShowStitchPattern", "Show Stitches:"},
    {"chkShowEvenStitches", "Even"},
    {"chkShowOddStitches", "Odd"},
    {"lblMentoriRadius", "Bevel Radius:"},
    {"lblOffsetWidth", "Offset Width:"},
    {"lblCenterLineLen", "Line Length:"},
    {"lblMarkingPos1", "Put a mark at"},
    {"lblMarkingPos2", "mm from the clicked Point"},
    {"lblMarkingLineLen", "  Length:"},
    {"chkDms_SingleLine", "Single Line"},
    {"chkDms_TextInside", "Inside"},
    {"chkDms_ArrowOnly", "Arrow Only"},
    {"chkDms_TextReverse", "Reverse Text"},
    {"lblDMS_Precision", "Precision:"},
    {"lblMandalaMode", "Mandala Mode:"},
    {"lblMandala_Num_Sections", "Number of sections:"},
    {"lblMandala_rotation", "Angle:"},
    {"lblMandala_Circle_factor", "Multiplier:"},
    {"chkMandala_RelativeDiameter", "Relative Diameter"},
    {"btnSetNewMandalaCenter", "Change Mandala center"},
    {"chkMandala_NoIntersectionCalc", "Skip Intersection Calculation"},
    {"btnMandala_ClearIntersections", "Clear Intersections"},
    {"btnMandala_CalcIntersections", "Recalc Intersections"},
    {"btnAddBackdrop", "Add A Trace..."},
    {"btnDeleteBackdrop", "Delete"},
    {"lblTracePosX", "Position XY:"},
    {"lblTraceRotation", "Rotation:"},
    {"chkOpacity", "Opacity:"},
    {"btnOpenRepository", "Open Repository"},
    {"chkPinSideBar", "Pin Sidebar"},
    {"chkTrim_NotchMode", "Notching Mode"},
    {"lblNotchDepth", "Notch Depth:"},
    {"lblNotchAngle", "Notch Angle:"},
    {"chkHighlightActiveLayer", "No layer highlight"},
    {"chkOpenDemoAtStartup", "Open demo project at startup"},
    {"chkFillOn", "Show filled shapes"},
    {"chkSimulatorOn", "Show leather simulation"},
    {"lblLeatherShop", "Shop:"},
    {"lblLeatherBrand", "Brand:"},
    {"lblCatalogItemUnitPrice", "Unit Price:"},
    {"lblLayerCaption", "Layer"},
    {"gbOP_DefaultPitchMode", "Default Auto Stitching Mode"},
    {"lblOP_DefaultPitchMode", "Default Pitch Mode:"},
    {"rbAutoPitchAuto", "Auto Pitch"},
    {"rbAutoPitchFixed", "Fixed Pitch"},
    {"chkForceFitLastPrick", "Force fit the last stitching hole to the end"},
    {"gbOP_AutoSave", "Auto Save"},
    {"gbOP_EditOptions", "Editing Related Options"},
    {"chkIncrementalSelection", "Do not require holding CTRL key for multiple shape selection"},
    {"chkMentoriWithoutCtrl", "Allow multiple line selection without CTRL key for Beveling feature"},
    {"gbOP_PrintCalibration", "Print Scale Calibration"},
    {"lblOP_ActualScaleLengthX", "Printed horizontal scale actual length:"},
    {"lblOP_ActualScaleLengthY", "Printed vertical scale actual length:"},
    {"gbOP_BoxStitchHelper", "Box Stitch Helper"},
    {"lblBoxStitchSearchDistance", "Distance to look for the box stitch pairing line candidates:"},
    {"gbOP_AutoPitchParameters", "Auto Pitch Related Parameters"},
    {"lblOP_AutoPitchPrecision", "Precision:"},
    {"lblOP_AutoPitchSteps", "Trial Count:"},
    {"lblOP_AutoPitchGapAllowance", "Gap Allowance"},
    {"gbOP_ZoomAndScroll", "Zoom and Scroll"},
    {"chkOP_ReverseZoomDirection", "Reverse mouse wheel zoom direction"},
    {"chkOP_ReverseKeyboardPanDirection", "Reverse grid area moving direction by cursor keys"},
    {"lblOP_PrintCalibrationNote", "NOTE: Before calibration, please set both values to 100mm. Then print a page with \"Portrait Orientation\" and type in the actual printed length for horizontal and vertical scale below."},
    {"gbOP_Unit", "Length Unit"},
    {"rbUnitModeMetrics", "Metrics (mm)"},
    {"rbUnitModeImperial", "Imperial (Inch)"},
    {"btnClosePrintPreview", "Close"},
    {"lblPPV_LineThickness", "Thickness: x"},
    {"chkPrintStitchingHoleAsDot", "Print stitching holes as dots"},
    {"chkShowNotForPrintLines", "Show shapes to be ignored at printing"},
    {"chkPrintIntoMergin", "Print shapes outside the print area"},
    {"btnPageSetup", "Page Settings"},
    {"btnExecutePrint", "Print"},
    {"chkTilePrint", "Tile Print"},
    {"lblNumTilesX", "# of horizontal tiles:"},
    {"lblTilesOverlap", "Overlap length (mm):"},
    {"chkPrintSelectedShapesOnly", "Print selected shapes only"},
    {"chkPreview_RulerInside", "Print ruler inside"},
    {"chkPrintInColor", "Color Print"},
    {"gbSVG_StitchingHole", "Stitching Holes Shape"},
    {"gbSVG_Options", "Export Options"},
    {"rbHole_AsIs", "Export as is"},
    {"rbHole_AsDot", "Export as dots"},
    {"lblSVG_Diameter", "Diameter:"},
    {"chkSVG_Out_Text", "Include text shapes to SVG/DXF"},
    {"chkSVG_Out_Template", "Include repository templates to SVG/DXF"},
    {"chkSVGOPT_DoNotOutputStrokeDash", "Do not include stroke dash information in SVG export"},
    {"chkDXFExportFlipY", "Invert Y-Axis when exporting as DXF"},
    {"chkSVGOPT_ExportOnlySelected", "Export only the selected shapes to SVG/DXF."},
    {"chkSVGOPT_DoNotExportHiddenLineType", "Do not export the shapes with hidden line type(s)."},
    {"lblPTB_Title", "Pricking Iron Toolbox"},
    {"btnCreateNewGroup", "Add New"},
    {"btnDeletePrickingIronGroup", "Delete"},
    {"lblPTB_Name", "Name:"},
    {"lblPTB_Kind", "Kind:"},
    {"lblPTB_Width", "Width:"},
    {"lblPTB_Height", "Height:"},
    {"lblPTB_Pitch", "Pitch:"},
    {"lblPTB_NumBlades", "Blades:"},
    {"chkShow5mm", "Show Axis"},
    {"chkPTB_Invert", "Reverse Blade"},
    {"btnPTB_ApplyChange", "Apply Changes Made"},
    {"lblEP_LineType", "Type:"},
    {"lblEP_Color", "Color:"},
    {"lblEP_Thickness", "Thickness:"},
    {"lblEP_Pattern", "Pattern:"},
    {"chkIgnoreInPrinting", "Ignore at printing"},
    {"sbAddToCanvas", "Add To Canvas"},
    {"sbRename", "Rename"},
    {"btnSortTemplate", "Sort"},
    {"sbDelete", "Delete"},
    {"sbRT_NewFolder", "New Folder"},
    {"sbRT_Move", "Move"},
    {"sbRT_Up", "Up"},
    {"sbRT_Down", "Down"},
    {"lblLA_Title", "Leather Length Compensation"},
    {"lblLA_Description", "A leather sheet tend to stretch (expand) a few percent from the original length when making round form. So when you convert the curved part with this Box Stitch Helper feature, you may need to apply a strech factor(For example, if you know your 1.8mm leather sheet will expand 1.5% when you wrap it around a 90mm cylinder, specify -1.5% below.)"},
    {"rbNoAdjustment", "No compensation necessary"},
    {"rbUseLength", "Specify the actual length:"},
    {"rbUseRatio", "Specify the strech ratio:"},
    {"frmMoveOrCopy", "Move or copy to a set distance"},
    {"lblMC_moveto_x", "Move to (X direction): "},
    {"lblMC_moveto_y", "Move to (Y direction): "},
    {"chkCopyInsteadOfMove", "Keep the original shapes and create a copy."},
    {"btnMOC_reset_values", "Reset values"},
    {"lblImage", "Image:"},
    {"lblCatalogItemCategory", "Category:"},
    {"lblCatalogItemName", "Item Name:"},
    {"btnCatalogItemImportImage", "Import..."},
    {"lblCI_Scale", "Scale:"},
    {"lblCI_Rotation", "Image Rotation:"},
    {"lblCI_RulerLength", "Ruler Length (mm):"},
    {"lblCI_AreaSelection", "Area Selection:"},
    {"btnCatalogItemMax", "Maximize"},
    {"btnCatalogItemSquare", "Square"},
    {"btnBringToView", "Bring To View"},
    {"btnCatalogItemReset", "Reset"},
    {"gbBJ_Dimensions", "Box Dimensions (Outer)"},
    {"lblBJ_BoxWidth", "Box Width:"},
    {"lblBJ_BoxHeight", "Box Height:"},
    {"lblBJ_BoxDepth", "Box Depth:"},
    {"lblBJ_PinWidth", "Pin Width:"},
    {"lblBJ_PinOverhang", "Pin Overhanging:"},
    {"lblBJ_BottomOffset", "Bottom Offset:"},
    {"gbBJ_BoardThickness", "Board Thickness and Kerf"},
    {"chkBJ_IsSameThickness", "Same thickness"},
    {"lblBJ_KerfCompensation", "Laser Kerf Loss:"},
    {"gbBJ_LidOptions", "Lid Options"},
    {"rbBJ_ClosedBox", "Closed Box"},
    {"rbBJ_OpenBox", "Open Top Box"},
    {"rbBJ_NoLid", "No Lid"},
    {"rbBJ_WithLid", "With Lid"},
    {"rbBJ_WithSlidingLid", "With Sliding Lid"},
    {"lblBJ_LidTopOffset", "Slide Groove Offset from Top:"},
    {"lblBJ_GrooveDepth", "Slide Lid Groove Depth:"},
    {"btnBJ_MakePattern", "Make Pattern"},
    {"btnBJ_Cancel", "Cancel"},
    {"lblBJ_Front", "Front:"},
    {"lblBJ_Back", "Back:"},
    {"lblBJ_Left", "Left:"},
    {"lblBJ_Right", "Right:"},
    {"lblBJ_Bottom", "Bottom:"},
    {"lblBJ_Top", "Top:"},
    {"lblDC_TopD", "Inner diameter at the top of the cup (Dt):"},
    {"lblDCup_BottomD", "Inner diameter at the bottom of the cup (Db):"},
    {"lblDCup_Height", "Cup height (h):"},
    {"lblDC_LeatherThickness", "Side leather thickness (t):"},
    {"lblDC_OffsetToStitchLine_sb", "Offset to the stitching line of the bottom (circular) piece (sb):"},
    {"lblDC_OffsetToStitchLine_ss", "Offset to the stitching line for closing the side seam (ss):"},
    {"lblDC_OffsetToStitchLine_sd", "Offset to the lower stitching line of the side panel (sd):"},
    {"chkStitchTopRim", "Add stitching at the top of the cup"},
    {"lblDC_OffsetToStitchLine_st", "Offset to the upper stitching line of the side panel (st):"},
    {"lblDC_CompensationFactor", "Correction factor based on leather thickness (f):"},
    {"frmJigsaw", "JigSaw Puzzle Piece Settings"},
    {"lblJIGSAW_Piece_Len", "JigSaw Piece Length:"},
    {"lblJIGSAW_Num_x", "# of pieces (horizontal):"},
    {"lblJIGSAW_Num_y", "# of pieces (vertical):"},
    {"chkJIGSAW_FlatEdge", "Make the edges straight."},
    {"lblJIGSAW_Seed", "Random Seed Value:"},
    {"btnJIGSAW_Random", "Randomize Seed"},
    {"chkJIGSAW_FlattenPath", "Draw pieces as vector paths instead of Bezier curves."},
    {"lblWB_WatchLen", "Watch Body Length:"},
    {"lblWB_LugInnerWidth", "Watch lug inner width:"},
    {"lblWB_BuckleInnerWidth", "Buckle inner width:"},
    {"lblWB_BuckleInnerLen", "Buckle inner length:"},
    {"lblWB_WristCircumference", "Wrist Circumference:"},
    {"btnWB_Calc", "Calculate"},
    {"btnWB_Create", "Create"},
    {"btnWB_Close", "Close"},
    {"frmLetterStampSimulator", "Letter Stamp Simulator"},
    {"lblLS_FontSet", "Font Set Name: "},
    {"lblLS_StampHeight", "Stamp Height (mm): "},
    {"lblLS_GapBetweenLines", "Gap Between Lines: "},
    {"lblLS_StampText", "Stamp Text: "},
    {"btnLS_AddFont", "Add"},
    {"btnLS_EditFont", "Edit"},
    {"btnLS_Rename", "Rename"},
    {"btnLS_Export", "Export"},
    {"btnLS_Import", "Import"},
    {"btnLS_Calc", "Calculate"},
    {"btnLS_MakePlaceholder", "Create Frame"},
    {"lblLS_FontFace", "Font Name:"},
    {"btnLS_Save", "Save"},
    {"btnLS_SaveAs", "Save As..."},
    {"btnLS_Close", "Close"},
    {"btnLS_DeleteFont", "Delete"},
};

// Keys that only Japanese and English carry.
const std::vector<const char*> kJapaneseEnglishOnly = {
    "actOpenNewWindow", "miRepository", "actToggleAlwaysShowStitchSimulator", "ShapesNotClosed",
    "rbSetNumOfHoles", "gbOP_Unit", "rbUnitModeMetrics", "rbUnitModeImperial", "actMakeDiceCup",
    "actSimulateWithLeatherPicture", "lblCI_Scale", "lblCI_Rotation", "lblCI_RulerLength",
    "lblCI_AreaSelection", "btnCatalogItemMax", "btnCatalogItemSquare", "btnBringToView",
    "btnCatalogItemReset", "OpeningNewWindow",
};

// The trimming command's message about ellipses, which the table carries in
// Japanese and English so its dialog is never empty.
const char* const kOvalTrimmingKey = "OvalTrimmingNotSupported";

// Turns a UTF-8 literal into the UTF-16 text that the translator works with. The decoding matters
// for captions outside ASCII: "Türkçe" is 8 bytes but 6 characters, and reading it byte by byte as
// Latin-1 would give 8 wrong ones that equal nothing in the table.
QString u(const char* s) { return QString::fromUtf8(s); }

// Builds the full set of keys from four sources: three keys named directly, 19 from dialogs and
// prompts, kInterfaceKeys and the key half of kEnglishMessages. A set keeps a repeated key once,
// so its size is the number of distinct keys, and a key listed twice by mistake makes the total
// fall short. The first two sources give 22 keys, which leaves 575 for the two long lists.
QSet<QString> expectedKeys()
{
    // The ellipse message's key is in none of the lists below, so it has to be added here. Without
    // it the set would hold 596 keys, and both full languages would be reported as having an
    // unknown key.
    QSet<QString> keys{u("two-letter-codes"), u("LanguageName"), u(kOvalTrimmingKey)};
    // Captions, buttons and texts of dialogs and prompts.
    for (const char* k : {"LineTypeNo", "frmRepository", "btnClose", "Button2", "frmCatalogItem", "lblCatalogItemMemo",
                          "btnRM_Close", "btnRM_Cancel", "frmDonation", "btnPromptOK", "btnPromptCancel",
                          "btnPromptYes", "btnPromptNo", "btnPromptAbort", "btnPromptRetry", "btnPromptIgnore",
                          "btnPromptYesToAll", "SelectFolder", "lblDonationHow"})
        keys.insert(u(k));
    // kEnglishCaptions is not read in this function. A key written only there would have to exist
    // in the table for the caption test and would still be reported as unknown by the key set
    // test, so a new interface key goes into kInterfaceKeys even when its caption is listed too.
    for (const char* k : kInterfaceKeys)
        keys.insert(u(k));
    // Only the key matters here; the phrase beside it is compared in EnglishMessagesAreExact. One
    // entry in that list therefore does two jobs: it makes the key an expected one and fixes its
    // English wording.
    for (const auto& [k, phrase] : kEnglishMessages)
        keys.insert(u(k));
    return keys;
}

// Answers true at the first character that is kana or a Han ideograph, so a phrase may mix in
// Latin words, digits or signs: "SVG形式" passes through its last two characters, while "SVG" alone
// does not. An empty phrase has no characters to match and gives false.
bool hasKanaOrHan(const QString& phrase)
{
    // Works on whole code points, so a character stored as a surrogate pair is one value here and
    // not two halves. Such values lie above 0xFFFF and so outside the ranges below, which means
    // that a phrase needs at least one character of the basic plane to be accepted.
    const QList<uint> ucs = phrase.toUcs4();
    for (const uint c : ucs) {
        // The kana range starts at 0x3040, just after the CJK punctuation, so a phrase whose only
        // East Asian sign is the full stop "。" (0x3002) does not count as written in the script.
        // Full-width signs such as "：" (0xFF1A) lie outside the ranges for the same reason. The
        // ideograph 日 is 0x65E5 and falls in the unified block.
        if ((c >= 0x3040 && c <= 0x30FF) ||  // Hiragana, Katakana
            (c >= 0x3400 && c <= 0x4DBF) ||  // CJK extension A
            (c >= 0x4E00 && c <= 0x9FFF) ||  // CJK unified ideographs
            (c >= 0xF900 && c <= 0xFAFF))    // CJK compatibility ideographs
            return true;
    }
    return false;
}

// GoogleTest builds a new fixture object for each test, so the translator is constructed anew and
// nothing a test does can carry over to the next one. The tests can therefore run in any order or
// singly.
class TranslationTableTest : public ::testing::Test {
protected:
    // Filled by its default constructor: the tests query it without any loading step. No test adds
    // phrases to it; the fallback test, which needs a table with a gap, builds a translator of its
    // own.
    TMultiLang ml;

    // Gives one language's key-to-phrase map by reference, so that callers can walk it without a
    // copy and compare iterators taken from two separate calls. The reference points into ml and
    // is good as long as the fixture lives. An unknown code gives an empty map, so a test then
    // fails on a count or a missing key and does not crash.
    const TIndividualLang& lang(const char* code) const
    {
        // Static because the function returns a reference, which would dangle if it named an
        // ordinary local. Loops over this empty map run zero times, so an absent language is
        // noticed by the tests that demand a size or a minimum count, not by those that only look
        // at the phrases they find.
        static const TIndividualLang empty;
        // The lookup uses find and not an index operator, since indexing a map inserts a missing
        // key, and a const function must leave the table as it is.
        auto it = ml.table().find(u(code));
        return it == ml.table().end() ? empty : it->second;
    }
};

} // namespace

// Parses the built-in resource a second time, apart from the fixture's own translator. Parsing it
// here gives access to the error text and the error line, and comparing both counts with the same
// product shows that the translator took in as many phrases as the parser finds.
TEST_F(TranslationTableTest, ResourceParsesWithoutErrorAndHoldsEveryPhrase)
{
    // The table is read through its compiled-in path, so the test sees the copy inside the test
    // program and not a file on disk. After a change to the table the program has to be built
    // again before this test can notice it.
    QFile f(TMultiLang::BuiltinTablePath);
    // An ASSERT leaves the test at once, so nothing is read from a file that did not open. With an
    // EXPECT the parser would go on with an empty text, and the failures after it would hide the
    // real cause.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << "the built-in table is not compiled into the program";
    // Decoding does not fail on bad bytes: Qt puts the replacement character U+FFFD in their
    // place. A damaged encoding can therefore pass this test and is caught in
    // PhrasesAreSingleLinesWithoutTabs, which looks for that character.
    const QString text = QString::fromUtf8(f.readAll());
    TLangTable table;
    // Both start at 0, and for errorLine 0 is also the value expected after a good parse. The
    // count is of single phrases, not of rows: one key translated into 13 languages adds 13.
    int count = 0, errorLine = 0;
    QString error;
    // The parser's own message is attached to the failure, so a broken row is explained in the
    // test output. As this is an EXPECT, the checks after it still run and show how many phrases
    // were read up to then.
    EXPECT_TRUE(TMultiLang::parseTSV(text, table, count, error, errorLine)) << error.toStdString();
    EXPECT_EQ(errorLine, 0);
    // Every one of the 597 keys in all 13 languages.
    EXPECT_EQ(count, 597 * 13);
    // The same total asked of the fixture's translator. If the parser agrees and this line does
    // not, the difference lies in how the translator loads the table, not in the table's text.
    EXPECT_EQ(ml.phraseCount(), 597 * 13);
}

// Three checks pin the set down from different sides: the listed codes are accepted, close
// variants are refused, and the number of codes is 13. The last one is what rules out a fourteenth
// language that neither list mentions.
TEST_F(TranslationTableTest, SupportsExactlyTheThirteenCodes)
{
    for (const LangInfo& l : kLanguages)
        EXPECT_TRUE(ml.isSupported(u(l.code))) << l.code;
    // Near misses that must not be accepted: standard codes the table spells differently ("hy",
    // "pt-br"), bare or regional forms ("zh", "de-DE"), other letter case ("EN") and the empty
    // text. The match is thus expected to be exact, with no folding of case and no cutting of the
    // region, so a system locale such as "de-DE" has to be reduced to "de" before it is asked
    // about.
    for (const char* code : {"hy", "pt", "pt-br", "zh", "zh-CN", "EN", "JA", "", "de-DE"})
        EXPECT_FALSE(ml.isSupported(u(code))) << code;
    // Given that the thirteen different codes above are supported, a size of 13 leaves no room for
    // another. A new language needs this number changed together with kLanguages and the products
    // in the parse test.
    EXPECT_EQ(ml.languageCodes().size(), 13);
}

// Two keys carry data about the column itself and not text for the interface. The phrase under
// "two-letter-codes" repeats the column's own code, which exposes shifted or swapped columns: if
// the German and Spanish columns changed places, "de" would answer "es".
TEST_F(TranslationTableTest, SpecialRowsNameEachLanguage)
{
    for (const LangInfo& l : kLanguages) {
        QString phrase;
        // findPhrase looks in the named language alone, so a missing row cannot be covered up by
        // the English one. The ASSERT keeps the comparison after it from working on text that was
        // never filled in.
        ASSERT_TRUE(ml.findPhrase(u(l.code), u("two-letter-codes"), phrase)) << l.code;
        EXPECT_EQ(phrase, u(l.code));
        // The same variable is used again and still holds the language code from the lookup above.
        // Stopping here when the row is missing avoids a second, misleading message that compares
        // that code with the caption.
        ASSERT_TRUE(ml.findPhrase(u(l.code), u("LanguageName"), phrase)) << l.code;
        // The comparison is exact, blanks included. The expected Chinese caption ends in a blank,
        // so trimming either side or tidying the list at the top would make this line fail.
        EXPECT_EQ(phrase, u(l.name)) << l.code;
    }
    // The Chinese caption keeps its trailing blank.
    EXPECT_EQ(ml.getTranslation(u("zh-cn"), u("LanguageName")), u("简体中文 "));
}

// Compares the two full languages with the expected set in both directions and names the keys that
// differ. The size test for the remaining languages can only say that a number is off, so this is
// the place to look first when a key was added or renamed.
TEST_F(TranslationTableTest, JapaneseAndEnglishHoldExactlyTheKeySet)
{
    const QSet<QString> expected = expectedKeys();
    // Checks the test's own lists before the table is judged by them. A key added to a list makes
    // this 598, and a key repeated in place of another makes it 596. Either way the test stops
    // here, since the differences reported below would blame the table for a slip in the lists.
    ASSERT_EQ(expected.size(), 597) << "the list of keys in this test is itself wrong";
    for (const char* code : {"ja", "en"}) {
        QSet<QString> actual;
        // The keys are copied into a set so that the two sides can be subtracted. Calling lang()
        // twice in the loop header is sound only because it returns a reference: the begin and end
        // iterators have to come from the same map.
        for (auto it = lang(code).constBegin(); it != lang(code).constEnd(); ++it)
            actual.insert(it.key());
        // Set subtraction leaves the expected keys that the column does not have. ADD_FAILURE does
        // not stop the test, so one run lists the missing keys together and goes on to the second
        // language.
        for (const QString& k : expected - actual)
            ADD_FAILURE() << code << " lacks " << k.toStdString();
        // The opposite difference: keys in the table that no list here mentions. Renaming a key in
        // the table alone shows up twice, once above under the old name and once here under the
        // new one.
        for (const QString& k : actual - expected)
            ADD_FAILURE() << code << " has the unknown key " << k.toStdString();
    }
}

// Two conditions work together for each language: it holds 597 keys, and the keys it holds are
// among the 597 expected ones. A map cannot hold a key twice, so both together mean that the
// column has exactly the expected set, although neither condition would prove that alone.
TEST_F(TranslationTableTest, EveryLanguageHasItsKeyCountAndNoForeignKey)
{
    const QSet<QString> expected = expectedKeys();
    for (const LangInfo& l : kLanguages) {
        // With one key missing this reads 596 against 597 and does not say which key it is. An
        // absent language reads 0 here, because lang() then returns its empty map and the loop
        // below has nothing to visit.
        EXPECT_EQ(lang(l.code).size(), l.keys) << l.code;
        for (auto it = lang(l.code).constBegin(); it != lang(l.code).constEnd(); ++it)
            EXPECT_TRUE(expected.contains(it.key())) << l.code << " has the unknown key " << it.key().toStdString();
    }
}

// Keys once left to English have a phrase of their own in every language.
TEST_F(TranslationTableTest, KeysOnceOnlyJapaneseAndEnglishReadInEveryLanguage)
{
    // A copy, because the ellipse message is added to it below while the list at the top stays as
    // it is for the source scan.
    std::vector<const char*> keys = kJapaneseEnglishOnly;
    // Fixes the length of the list before it is used, so that dropping an entry does not quietly
    // narrow the test. With the ellipse message added there are 20 keys, which makes 260 lookups
    // over 13 languages.
    ASSERT_EQ(keys.size(), 19u);
    keys.push_back(kOvalTrimmingKey);
    for (const char* key : keys) {
        // The English text is fetched once per key as the yardstick for the comparison below,
        // which wants a phrase of the language's own and not a copy of this one.
        const QString english = ml.getTranslation(u("en"), u(key));
        for (const LangInfo& l : kLanguages) {
            QString phrase;
            // findPhrase is used here because getTranslation would answer with the English phrase
            // when the language has none, and the lookup would then seem to succeed. The emptiness
            // test covers a row that exists with nothing in it.
            EXPECT_TRUE(ml.findPhrase(u(l.code), u(key), phrase) && !phrase.isEmpty()) << l.code << " lacks " << key;
            // English is left out since it would be compared with itself and fail for each key.
            if (u(l.code) != u("en")) {
                EXPECT_NE(phrase, english) << l.code << " " << key;
            }
        }
    }
}

// Shows the difference between the two lookups: findPhrase answers for one language only, while
// getTranslation falls back to English when a known language lacks the key. The built-in table has
// no gaps to show this with, so a small table with a gap is built by hand.
TEST_F(TranslationTableTest, MissingPhrasesFallBackToEnglish)
{
    QString phrase;
    // A table whose Portuguese lacks a message.
    TMultiLang partial(false);
    // This message is given to English and withheld from Portuguese, which makes the gap. Its
    // leading blank is part of the text, as the phrase follows a version number, and the fallback
    // has to hand it over unchanged.
    partial.addTranslation(u("en"), u("NEW_VERSION_IS_AVAILABLE2"), u(" is available. Do you want to open the download page?"));
    partial.addTranslation(u("en"), u("OpeningNewWindow"), u("Opening a new window…"));
    // This key exists in both languages, so the table also covers the opposite case, in which the
    // fallback must not step in.
    partial.addTranslation(u("pb"), u("OpeningNewWindow"), u("Abrindo uma nova janela…"));
    // A gap is reported as "not found" here. The coverage tests in this file depend on it: if
    // findPhrase also fell back to English, a missing translation would look like a present one.
    EXPECT_FALSE(partial.findPhrase(u("pb"), u("NEW_VERSION_IS_AVAILABLE2"), phrase));
    // The same language and key as in the line above, now asked through the lookup with the
    // fallback. The English text comes back whole, including its leading blank.
    EXPECT_EQ(partial.getTranslation(u("pb"), u("NEW_VERSION_IS_AVAILABLE2")),
              u(" is available. Do you want to open the download page?"));
    // The language's own phrase goes before the English one, although English holds this key too.
    // A fallback that tried English first would pass the check above and fail here.
    EXPECT_EQ(partial.getTranslation(u("pb"), u("OpeningNewWindow")), u("Abrindo uma nova janela…"));
    // A language outside the table gets nothing, not even English.
    EXPECT_TRUE(ml.getTranslation(u("pt"), u("actNewProject")).isEmpty());
    // The default name of a new layer exists in both full languages.
    EXPECT_FALSE(ml.getTranslation(u("ja"), u("lblLayerCaption")).isEmpty());
    // This caption is also used as the default name of a new layer, so its wording shows up in the
    // user's drawings and not only in the interface.
    EXPECT_EQ(ml.getTranslation(u("en"), u("lblLayerCaption")), u("Layer"));
    // A text that is merely not empty could also be the English fallback. Being different from
    // "Layer" shows that the Japanese phrase is a translation.
    EXPECT_NE(ml.getTranslation(u("ja"), u("lblLayerCaption")), u("Layer"));
}

// Fixes the wording of the messages down to the last blank, because some of them are put together
// with other text: "Radius: " ends in a blank and "Width=" does not. Rewording a message in the
// table means changing kEnglishMessages in the same step.
TEST_F(TranslationTableTest, EnglishMessagesAreExact)
{
    for (const auto& [key, phrase] : kEnglishMessages) {
        // Declared inside the loop so that a message from the previous round cannot be taken for
        // this one.
        QString actual;
        // Stops at the first key that is missing. The key set test is the one that lists the
        // missing keys together, so this one leaves that to it and only makes sure there is a text
        // to compare.
        ASSERT_TRUE(ml.findPhrase(u("en"), u(key), actual)) << key;
        // Both sides are turned into UTF-8 standard strings, which GoogleTest prints as readable
        // text when they differ. The comparison is then one of bytes, so the single character "…"
        // in "Opening a new window…" is not equal to three full stops.
        EXPECT_EQ(actual.toUtf8().toStdString(), std::string(phrase)) << key;
    }
    // The wording of this message is left open. What matters is that there is some text, since the
    // dialog that shows it would otherwise come up empty.
    EXPECT_FALSE(ml.getTranslation(u("en"), u(kOvalTrimmingKey)).isEmpty());
    EXPECT_FALSE(ml.getTranslation(u("ja"), u(kOvalTrimmingKey)).isEmpty());
}

// Compares captions as exactly as the messages above. The ampersand in "&File", which marks the
// menu's shortcut letter, the colon at the end of a label and the two blanks inside the caption of
// actConvertArcToBezier are all part of the expected text. Not each interface key is listed:
// "miPaths", for instance, has no fixed English caption here.
TEST_F(TranslationTableTest, EnglishCaptionsMatchTheInterface)
{
    for (const auto& [key, caption] : kEnglishCaptions) {
        QString actual;
        // Asks English directly and reports the key by name. A caption listed under a mistyped key
        // stops the test here and is not compared with an empty text.
        ASSERT_TRUE(ml.findPhrase(u("en"), u(key), actual)) << key;
        EXPECT_EQ(actual.toUtf8().toStdString(), std::string(caption)) << key;
    }
}

// The table is a tab-separated file with one row per line, so a tab or a line break inside a
// phrase would collide with its structure. Finding one in a loaded phrase means that the row was
// not split where it should have been.
TEST_F(TranslationTableTest, PhrasesAreSingleLinesWithoutTabs)
{
    // Walks the languages that are really in the loaded table and not kLanguages, so a column
    // nobody expected would be checked as well.
    for (const auto& [code, phrases] : ml.table())
        for (auto it = phrases.constBegin(); it != phrases.constEnd(); ++it) {
            // Trimming is applied only for this question, so a phrase made of blanks alone counts
            // as empty. Blanks around real text are allowed and in places required, as in "
            // templates were ".
            EXPECT_FALSE(it.value().trimmed().isEmpty()) << code.toStdString() << " " << it.key().toStdString();
            // The carriage return is looked for along with the tab and the line feed because of
            // files saved with CR LF line ends: if such a text is split at the line feed alone,
            // the CR stays attached to the last column of each row.
            EXPECT_FALSE(it.value().contains(QLatin1Char('\t')) || it.value().contains(QLatin1Char('\n')) ||
                         it.value().contains(QLatin1Char('\r')))
                << code.toStdString() << " " << it.key().toStdString();
            // U+FFFD is what the UTF-8 decoder leaves where it meets invalid bytes. Its presence
            // in a phrase points to damaged encoding in the table file, which the parser itself
            // has no reason to refuse.
            EXPECT_FALSE(it.value().contains(QChar::ReplacementCharacter)) << code.toStdString() << " " << it.key().toStdString();
        }
}

// The links of the notice panel over the drawing, the generators a user
// reaches from the Tools menu and its submenus read in every language.
TEST_F(TranslationTableTest, NoticeLinksGeneratorsAndToolSubmenusInEveryLanguage)
{
    // A hand-picked group of entries a user meets early. They get a check of their own because the
    // test on copied text below tolerates a share of phrases equal to English, and none of these
    // may be among them.
    for (const char* key : {"actVisitYouTube", "actShowDonation", "actBoxJoint", "actLetterStampSimulator",
                            "miPaths", "actBezierMenu", "actExtraToolsMenu"}) {
        const QString english = ml.getTranslation(u("en"), u(key));
        // An empty English text would make the comparison below pass for any translation, so the
        // yardstick is checked before it is used.
        ASSERT_FALSE(english.isEmpty()) << key;
        for (const LangInfo& l : kLanguages) {
            if (u(l.code) == u("en"))
                continue;
            QString phrase;
            // Asked without the fallback, so a missing phrase is reported as missing. Through
            // getTranslation it would come back as the English text and be reported as an
            // untranslated copy.
            EXPECT_TRUE(ml.findPhrase(u(l.code), u(key), phrase)) << l.code << " lacks " << key;
            // Exact inequality is asked for, so even a change of letter case counts as different.
            // The line tells a copied phrase from another one and says nothing about the quality
            // of the wording.
            EXPECT_NE(phrase, english) << l.code << " " << key;
        }
    }
}

// Fewer than one phrase in ten may read exactly as the English one, leaving
// aside phrases made only of names, formats and units.
TEST_F(TranslationTableTest, OtherLanguagesAreTranslatedNotCopied)
{
    // Held as a reference for the lookups in the loops below. Its value() gives an empty text for
    // a key that English lacks, without adding that key to the map.
    const TIndividualLang& en = lang("en");
    for (const LangInfo& l : kLanguages) {
        const QString code = u(l.code);
        // English would match itself throughout. Japanese is left out because
        // JapaneseAndChineseAreWrittenInTheirScripts asks more of it: there a phrase without a
        // single Japanese character fails, with no share allowed.
        if (code == u("en") || code == u("ja"))
            continue;
        // compared is the base of the ratio and counts only phrases that could differ from
        // English, while same counts those that do not. Both start again for each language, so a
        // good language cannot make up for a poor one.
        int compared = 0, same = 0;
        QStringList copies;
        const TIndividualLang& phrases = lang(l.code);
        for (auto it = phrases.constBegin(); it != phrases.constEnd(); ++it) {
            // These two rows describe the language and are not translations of anything, so they
            // would only enlarge the base of the ratio.
            if (it.key() == u("two-letter-codes") || it.key() == u("LanguageName"))
                continue;
            const QString english = en.value(it.key());
            // The decision is made on the English text and not on the translation, so a key is
            // left out for the whole table or for none of it. Languages with the same keys are
            // therefore measured against the same number of phrases.
            if (isLanguageNeutral(english))
                continue;
            ++compared;
            if (it.value() == english) {
                ++same;
                // The keys are collected for the failure message, so that someone fixing the table
                // gets the list of phrases to translate and not only a number.
                copies << it.key();
            }
        }
        // Guards the ratio itself. If the filter for neutral phrases took out too much, or the
        // language were nearly empty, a tenth of the small remainder would say little about the
        // translation.
        ASSERT_GT(compared, 300) << l.code;
        // The share is compared by multiplying and not by dividing, which keeps it exact in whole
        // numbers. With 450 phrases compared, 44 copies pass because 440 is below 450, and 45 fail
        // because 450 is not below 450.
        EXPECT_LT(same * 10, compared) << l.code << ": " << same << " of " << compared
                                       << " phrases equal English: " << copies.join(u(", ")).toStdString();
    }
}

// A stricter check than the share of copies above: for these two languages one phrase in Latin
// letters alone is a failure, and there is no exception for names or formats. It can be this
// strict because the script shows at once whether a phrase was translated.
TEST_F(TranslationTableTest, JapaneseAndChineseAreWrittenInTheirScripts)
{
    for (const char* code : {"ja", "zh-cn"}) {
        const TIndividualLang& phrases = lang(code);
        for (auto it = phrases.constBegin(); it != phrases.constEnd(); ++it) {
            // The code row holds Latin letters by nature ("ja", "zh-cn") and would fail the script
            // check.
            if (it.key() == u("two-letter-codes") || it.key() == u("LanguageName"))
                continue;
            // One fitting character is enough, so product words, placeholders such as %1 and units
            // may stay in Latin letters inside the phrase. The phrase is printed with the failure,
            // since the key alone does not show what was left untranslated.
            EXPECT_TRUE(hasKanaOrHan(it.value())) << code << " " << it.key().toStdString() << ": "
                                                  << it.value().toStdString();
        }
    }
    // Japanese uses kana, not only characters shared with Chinese.
    int withKana = 0;
    // Chinese text put into the Japanese column by mistake would pass the check above, as
    // ideographs count for both languages. It contains no kana, so counting the phrases with kana
    // tells the two apart. The special rows need no exception: "ja" and "日本語" have no kana and add
    // nothing.
    for (auto it = lang("ja").constBegin(); it != lang("ja").constEnd(); ++it)
        for (const QChar c : it.value())
            if (c.unicode() >= 0x3040 && c.unicode() <= 0x30FF) {
                // Counts phrases and not characters. Leaving the inner loop after the first kana
                // keeps one long sentence from making up for many short captions without any.
                ++withKana;
                break;
            }
    // More than 400 of the 597 Japanese phrases, about two in three, must hold kana. It cannot be
    // asked of all of them, since captions written purely in ideographs are normal Japanese.
    EXPECT_GT(withKana, 400);
    EXPECT_EQ(ml.getTranslation(u("ru"), u("LanguageName")), u("Русский"));
}

// Texts that are concatenated with a number or a name keep their separating
// blank in every language written with spaces between words.
TEST_F(TranslationTableTest, ConcatenatedPhrasesKeepTheirBlanks)
{
    // English serves as the model: where its text begins or ends with a blank, something is joined
    // on at that side, and the translation has to leave the same gap.
    const TIndividualLang& en = lang("en");
    for (const LangInfo& l : kLanguages) {
        const QString code = u(l.code);
        // These two are written without blanks between words, so a gap before a joined number or
        // name is a matter of style there and is not asked for.
        if (code == u("ja") || code == u("zh-cn"))
            continue;
        const TIndividualLang& phrases = lang(l.code);
        for (auto it = phrases.constBegin(); it != phrases.constEnd(); ++it) {
            const QString english = en.value(it.key());
            // For "Auto pitch: " the translation must also end in a blank, or the number that
            // follows would stick to the text. The rule runs one way only: a translation may have
            // a blank at its end where English has none.
            if (english.endsWith(QLatin1Char(' '))) {
                EXPECT_TRUE(it.value().endsWith(QLatin1Char(' '))) << l.code << " " << it.key().toStdString();
            }
            // Tested on its own and not as an alternative to the check above, because a phrase can
            // need both. " templates were " stands between a number and the words after it and has
            // to keep its blank on each side.
            if (english.startsWith(QLatin1Char(' '))) {
                EXPECT_TRUE(it.value().startsWith(QLatin1Char(' '))) << l.code << " " << it.key().toStdString();
            }
        }
    }
}

// Labels whose English text holds the unit word "mm" on its own are switched
// to "in" in inch mode; the translations keep the word so the switch works.
TEST_F(TranslationTableTest, StandaloneMillimetreWordSurvivesTranslation)
{
    // Matches "mm" only between blanks or the ends of the text: "mm from the clicked Point"
    // matches at its start, but "Overlap length (mm):" and "100mm" do not. The conditions on both
    // sides are lookarounds, so the blanks are not part of the match. Being static, the pattern is
    // compiled once.
    static const QRegularExpression unitWord(QStringLiteral("(?<=\\s|^)mm(?=\\s|$)"));
    const TIndividualLang& en = lang("en");
    int checked = 0;
    for (const char* key : kInterfaceKeys) {
        // The English label decides whether a key takes part. Labels that show no unit, or show it
        // inside brackets, are passed over for the whole table.
        if (!unitWord.match(en.value(u(key))).hasMatch())
            continue;
        for (const LangInfo& l : kLanguages) {
            QString phrase;
            // A language that lacks the key is passed over here, because the key count test
            // already reports that. This test asks only whether a phrase that exists kept its unit
            // word.
            if (ml.findPhrase(u(l.code), u(key), phrase)) {
                // Counts the phrases that were really examined. English takes part in this loop
                // too, so each key that passes the filter adds at least one.
                ++checked;
                EXPECT_TRUE(unitWord.match(phrase).hasMatch()) << l.code << " " << key << ": " << phrase.toStdString();
            }
        }
    }
    // Without this the test would pass with nothing examined, for example after the English labels
    // had been rewritten so that no unit word stands alone in them any more.
    EXPECT_GT(checked, 0);
}

// The program's own messages are looked up by key with an English text beside
// the key in the code ("tr(editor, \"ExportFailed\", \"The file could not be
// written:\")"), which shows only while the table lacks the key. Each such key
// is in the table with a phrase in every language, so no message shows in
// English where another language is chosen.
TEST_F(TranslationTableTest, EveryMessageTheProgramLooksUpHasItsPhrases)
{
    // The path is put together at compile time from the fixtures folder, two levels up and then
    // into src. The test therefore reads the source tree itself and needs it to be present where
    // it runs, unlike the other tests, which need only the compiled-in table.
    const QString sourceDir = QStringLiteral(HW_FIXTURES_DIR "/../../src");
    // A directory walk over a missing folder simply finds no files, and the test would then fail
    // at its last line with a puzzling count. This check names the folder that was expected.
    ASSERT_TRUE(QDir(sourceDir).exists()) << sourceDir.toStdString();
    // Finds calls of the five listed functions with an optional plain name as first argument, then
    // a key in quotes, then one or more string literals. In tr(editor, "ExportFailed", "The file
    // could not be written:") the first group is ExportFailed and the second the quoted text. A
    // key held in a variable, or one with signs such as "SaveProject?", does not fit the pattern
    // and is not looked at here.
    static const QRegularExpression lookUp(
        QStringLiteral("\\b(?:tr|trOr|phrase|translated|skip)\\((?:[A-Za-z_]\\w*,\\s*)?\"([A-Za-z]\\w*)\",\\s*"
                       "((?:\"(?:[^\"\\\\]|\\\\.)*\"\\s*)+)"));
    // Takes the literals out of the second group one at a time, without their outer quotes. The
    // part about the backslash lets an escaped quote pass as content, so a text with a quotation
    // in it is not cut off in the middle.
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\]|\\\\.)*)\""));
    const TIndividualLang& en = lang("en");
    int found = 0;
    // Goes through the subfolders as well, but reads only .cpp files; a lookup written in a header
    // is not seen by this test.
    QDirIterator it(sourceDir, {QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        QFile f(file);
        // A file that cannot be opened stops the test. Skipping it would leave its lookups
        // unchecked while the rest still passed.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << file.toStdString();
        const QString code = QString::fromUtf8(f.readAll());
        // The pattern runs over the whole file as one text and not line by line, so a call that is
        // wrapped over several lines is still found: the gaps it allows between arguments include
        // line breaks.
        for (auto m = lookUp.globalMatch(code); m.hasNext();) {
            const auto match = m.next();
            const QString key = match.captured(1);
            QString english;
            // Adjacent literals are one text to the compiler, so they are joined in the same way:
            // "Reading the " followed by "copied shapes..." gives the full sentence with nothing
            // added between the parts.
            for (auto l = literal.globalMatch(match.captured(2)); l.hasNext();)
                english += l.next().captured(1);
            // Undoes the escaping of quotes only. Other escapes stay as they are written in the
            // source, which is enough because the text is only tested for being empty and is not
            // compared with the table.
            english.replace(QStringLiteral("\\\""), QStringLiteral("\""));
            // Counts calls and not distinct keys, so a message looked up in two places adds two.
            // The count shows at the end that the pattern still fits the way the program writes
            // its lookups.
            ++found;
            // File name and key are put together once for the messages below, so a failure leads
            // straight to the place in the sources.
            const std::string where = (QFileInfo(file).fileName() + QLatin1Char(' ') + key).toStdString();
            // Ends the whole test at the first key the table lacks, so further missing keys appear
            // only after this one has been added. Fatal here, while a gap in a single language
            // below is not.
            ASSERT_TRUE(en.contains(key)) << where << " is not in the table";
            // The table's English is what shows; the text in the code only
            // stands in while a key is missing, and is never empty.
            EXPECT_FALSE(english.isEmpty()) << where;
            // Keys on this list are exempt from the coverage check below, which lets them pass
            // whatever the column holds. Their phrases are checked in
            // KeysOnceOnlyJapaneseAndEnglishReadInEveryLanguage instead, which asks for them in
            // each of the 13 languages.
            const bool onlyJaEn = std::any_of(kJapaneseEnglishOnly.begin(), kJapaneseEnglishOnly.end(),
                                              [&key](const char* k) { return key == u(k); });
            for (const LangInfo& l : kLanguages)
                EXPECT_TRUE(onlyJaEn || lang(l.code).contains(key))
                    << where << " has no phrase in " << l.code;
        }
    }
    // The SVG import alone looks up more than ten.
    EXPECT_GT(found, 20);
}

// The Language menu names each language in itself, as a speaker of it looks
// for it: never by its English name.
TEST_F(TranslationTableTest, EachLanguageIsNamedInItself)
{
    // The names that must not show up in the menu. English has no entry, because its own name in
    // itself is the English one and would fail the check.
    const std::vector<std::pair<const char*, const char*>> english = {
        {"ja", "Japanese"}, {"am", "Armenian"}, {"de", "German"},     {"es", "Spanish"},
        {"fr", "French"},   {"it", "Italian"},  {"pl", "Polish"},     {"pb", "Portuguese"},
        {"ro", "Romanian"}, {"ru", "Russian"},  {"tr", "Turkish"},    {"zh-cn", "Chinese"},
    };
    for (const auto& [code, name] : english) {
        // getTranslation is enough here although it may fall back: SpecialRowsNameEachLanguage
        // already makes sure that each column has its own caption.
        const QString shown = ml.getTranslation(u(code), u("LanguageName"));
        // Looks for the name as a whole word in any letter case, so "German", "german" and
        // "Deutsch (German)" would all be caught, while "Română" does not match "Romanian". The
        // names are plain letters and can go into the pattern without escaping.
        const QRegularExpression englishName(QStringLiteral("\\b%1\\b").arg(u(name)),
                                             QRegularExpression::CaseInsensitiveOption);
        EXPECT_FALSE(englishName.match(shown).hasMatch()) << code << ": " << shown.toStdString();
    }
    // The check above only rules out the English name, so a wrong or garbled caption could still
    // pass it. Four captions are therefore also compared in full.
    EXPECT_EQ(ml.getTranslation(u("am"), u("LanguageName")), u("Հայերեն"));
    EXPECT_EQ(ml.getTranslation(u("pb"), u("LanguageName")), u("Português (Brasil)"));
    EXPECT_EQ(ml.getTranslation(u("ro"), u("LanguageName")), u("Română"));
    // Trimmed because the Chinese caption ends in a blank that SpecialRowsNameEachLanguage insists
    // on. Here only the name itself is of interest.
    EXPECT_EQ(ml.getTranslation(u("zh-cn"), u("LanguageName")).trimmed(), u("简体中文"));
}

// A pricking iron is called by one word of the trade in each language: the
// tab of the irons, the toolbox and the messages about them agree.
TEST_F(TranslationTableTest, OneTermForThePrickingIronInEachLanguage)
{
    // The terms are written in lower case, because the phrase is lowered before the search; a
    // capital letter here would never match. Some are cut short, such as "pricchett", so that
    // different endings of the word fit. Qt lowers letters without the Turkish rule, so "Zımba" is
    // found, but "ZIMBA" would become "zimba" and not match "zımba".
    const std::vector<std::pair<const char*, const char*>> terms = {
        {"ja", "目打ち"},     {"am", "ծակիչ"},      {"de", "pricheisen"}, {"es", "prichetero"},
        {"fr", "griffe"},    {"it", "pricchett"}, {"pl", "przebijak"},  {"pb", "de galinha"},
        {"ro", "dăl"},       {"ru", "пробойник"}, {"tr", "zımba"},      {"zh-cn", "菱斩"},
    };
    int keys = 0;
    const TIndividualLang& en = lang("en");
    for (auto it = en.constBegin(); it != en.constEnd(); ++it) {
        // The English column selects the keys, so a new message that speaks of the tool takes part
        // without being listed here. Ignoring case and searching inside the text covers both "Open
        // Pricking Iron Toolbox..." and "This pricking iron group is defined by system."
        if (!it.value().contains(u("pricking iron"), Qt::CaseInsensitive))
            continue;
        ++keys;
        for (const auto& [code, term] : terms) {
            // A missing translation comes back as the English phrase, which contains none of the
            // terms. It therefore fails on the next line, and the message shows the English text
            // that took its place.
            const QString phrase = ml.getTranslation(u(code), it.key());
            EXPECT_TRUE(phrase.toLower().contains(u(term))) << code << " " << it.key().toStdString() << ": "
                                                            << phrase.toStdString() << " lacks " << term;
        }
    }
    // Makes sure the search found something to check. If the English texts began to call the tool
    // by another name, the loop would select no keys and the test would pass without comparing a
    // single term.
    EXPECT_GE(keys, 5);
    // A hollow punch ("vazador") is another tool.
    EXPECT_FALSE(ml.getTranslation(u("pb"), u("TabPrickingIrons")).contains(u("Vazador"), Qt::CaseInsensitive));
}
