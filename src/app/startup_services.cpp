// The services that window creation and destruction call in other parts of the
// program. Each one either calls its owner or, while the owner does not exist
// yet, does nothing: none of these placeholders writes a user file.
#include "app/frm_hidewright.h"

#include "ui/command_line.h"
#include "app/frm_documents.h"
#include "app/window_text_editing.h"
#include "ui/multilang.h"
#include "ui/length_units.h"
#include "ui/number_box.h"
#include "model/options.h"
#include "ui/options_file.h"
#include "ui/prompts.h"
#include "model/line_palette.h"
#include "materials/repository_window.h"
#include "model/hw_state.h"
#include "model/undo_history.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>

std::function<bool(TfrmHidewright*, const QString&)> TfrmHidewright::startupDocumentsGateForTests;

namespace {

// Copies what the options file keeps of a palette entry.
void copyStoredPalletFields(TDrawPallet& to, const TDrawPallet& from)
{
    to.setColor_BlackMode(from.Color_BlackMode());
    to.setColor_WhiteMode(from.Color_WhiteMode());
    to.setThickness(from.Thickness());
    to.setDash(from.Dash());
    to.setIgnoreInPrinting(from.IgnoreInPrinting());
}

} // namespace

void TfrmHidewright::collectOptionsWindowState(TOptionsWindowState& st) const
{
    for (int i = 0; i < kOptionsPalletCount && i < pallets()->count(); ++i)
        st.Pallets[static_cast<size_t>(i)].copyFrom(*pallets()->at(i));
    st.FontRequireReset = false;
    st.FontNames.clear();
    for (int i = 0; i < cmbFontNames->count(); ++i)
        st.FontNames << cmbFontNames->itemText(i);
    st.SelectedFontName = listedFontFamily(*this);
    if (auto* c = control<QComboBox>(QStringLiteral("cmbDim_Pallet")))
        st.DimLineType = c->currentIndex();
    // The gap is kept in millimetres; the box shows the user's unit once the
    // first idle step has switched the length boxes.
    if (TNumberBox* nb = numberBox(QStringLiteral("nbDim_Gap1")))
        st.DimGap = FDoneOnce ? getKeptLengthFromNumberBox(nb, FOptions->UnitMode()) : nb->value();
    if (TNumberBox* nb = numberBox(QStringLiteral("nbDMS_FontSize")))
        st.DimFontSize = nb->value();
    if (TNumberBox* nb = numberBox(QStringLiteral("nbDMS_Precision")))
        st.DimPrecision = static_cast<int>(nb->value());
    if (TNumberBox* nb = numberBox(QStringLiteral("nbFontSize")))
        st.TextFontSize = nb->value();
    st.LangID = FLangID;
    st.PinSideBarChecked = chkPinSideBar->isChecked();
    if (auto* c = control<QCheckBox>(QStringLiteral("chkOpenDemoAtStartup")))
        st.OpenDemoAtStartupChecked = c->isChecked();
}

void TfrmHidewright::readOptionsIni()
{
    TOptionsWindowState st;
    collectOptionsWindowState(st);
    st.FontRequireReset = true;
    QString unusable;
    if (!readOptionsFile(optionsFilePath(), *FOptions, st, &unusable)) {
        // Something that is no settings file stands in its place (a pipe, a
        // device, a folder): the session runs on the defaults, says so now,
        // once, and leaves the thing alone at exit too.
        if (!unusable.isEmpty()) {
            FOptionsFileUsable = false;
            TPrompts::messageDlg(QStringLiteral("The settings file cannot be used: %1\nThe settings of this session "
                                                "are not kept, and the terms of use and the release notes come "
                                                "at each start. Nothing in its place is changed. Move it away and "
                                                "start the program again to keep the settings.")
                                     .arg(unusable),
                                 TMsgDlgType::Warning, mbOK, this);
        }
        return;
    }
    for (int i = 0; i < kOptionsPalletCount && i < pallets()->count(); ++i)
        copyStoredPalletFields(*pallets()->at(i), st.Pallets[static_cast<size_t>(i)]);
    pallets()->refreshCurrentFromSelected();
    if (!st.FontRequireReset) {
        cmbFontNames->clear();
        cmbFontNames->addItems(st.FontNames);
    }
    if (auto* c = control<QComboBox>(QStringLiteral("cmbDim_Pallet")))
        c->setCurrentIndex(st.DimLineType);
    if (TNumberBox* nb = numberBox(QStringLiteral("nbDim_Gap1")))
        nb->setValue(st.DimGap);
    if (TNumberBox* nb = numberBox(QStringLiteral("nbDMS_FontSize")))
        nb->setValue(st.DimFontSize);
    if (TNumberBox* nb = numberBox(QStringLiteral("nbDMS_Precision")))
        nb->setValue(st.DimPrecision);
    if (TNumberBox* nb = numberBox(QStringLiteral("nbFontSize")))
        nb->setValue(st.TextFontSize);
    chkPinSideBar->setChecked(st.PinSideBarChecked);
    pnlRight->setVisible(st.PinSideBarChecked);
    pnlRight2->setVisible(st.PinSideBarChecked);
    CalloutPanel1->setVisible(!st.PinSideBarChecked);
    if (auto* c = control<QCheckBox>(QStringLiteral("chkOpenDemoAtStartup")))
        c->setChecked(st.OpenDemoAtStartupChecked);
    const char* pitchMode = FOptions->IsFixedPitchDefault() ? "rbFixedPitch" : "rbAutoPitchAdjust";
    if (auto* rb = control<QRadioButton>(QString::fromLatin1(pitchMode)))
        rb->setChecked(true);
    repaintPalettePanels();
}

bool TfrmHidewright::writeOptionsIni(QString& error)
{
    // Told at start: nothing is written over what stands in the file's place.
    if (!FOptionsFileUsable)
        return true;
    TOptionsWindowState st;
    collectOptionsWindowState(st);
    const TOptionsWriteResult r = saveOptionsFileAtExit(optionsFilePath(), *FOptions, st);
    if (r == TOptionsWriteResult::Failed) {
        error = QStringLiteral("cannot be written");
        return false;
    }
    return true;
}

bool TfrmHidewright::processCommandLine()
{
    // The first argument goes once to the project reader; a window started by
    // the new-window command ("--instance-id") skips the autosave recovery.
    TProjectCommands::installProjectFile([](TfrmHidewright* w) { return &w->project(); });
    const TCommandLineOutcome outcome =
        examineCommandLine(FArguments, [this](const QString& f) { return loadCommandLineProject(this, f); });
    // A window that was given a project takes over no autosave file and opens
    // no demo, whether or not the file could be read.
    FProjectFromCommandLine = outcome.projectTried;
    return outcome.handled || outcome.projectTried;
}

bool TfrmHidewright::showStartupDocuments(const QString& ALangID)
{
    if (startupDocumentsGateForTests)
        return startupDocumentsGateForTests(this, ALangID);
    // At the first start (and after new terms) the terms come up over the
    // main window, which is shown as soon as it is built.
    if (FOptions->LastLicenseVer() != QLatin1String(kTermsStamp) && !isVisible()) {
        centerOnScreen();
        show();
    }
    // The notes are recorded as shown the moment they come up: a window the
    // user starts while this one is open must not show them again. Only that
    // mark is written now; the other options wait for the end of the session,
    // whose write also tells the user of any failure.
    const TMultiLang* table = FMultiLang.get();
    return runStartupDocuments(
        this, *FOptions, ALangID, [this] { FProject->extractDemoProjects(); },
        [this] {
            if (FOptionsFileUsable)
                writeReleaseNotesShown(optionsFilePath(), *FOptions);
        },
        [table, ALangID](const QString& key) { return table ? table->getTranslation(ALangID, key) : QString(); });
}

bool TfrmHidewright::saveRepositoryIndex(QString& error)
{
    // Without its folder the session kept no repository: nothing to write.
    if (!FRepositoryFolderUsable)
        return true;
    return savePartsRepositoryIndex(*this, error);
}

bool TfrmHidewright::saveRepositoryTree(QString& error)
{
    if (!FRepositoryFolderUsable)
        return true;
    return savePartsRepositoryTree(*this, error);
}

bool TfrmHidewright::undoStackEmpty() const
{
    return hwState().UndoHistory().UndoCount() == 0;
}

