#pragma once
// The page picker of a PDF chosen as backdrop: a list of the pages with a
// check box each and a preview of the page chosen. Import makes a backdrop
// of every checked page.
#include <QDialog>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class QLabel;
class QListWidget;
class QPdfDocument;
class QPushButton;
class QScrollArea;
class TBackdrop;
class TEditor;

// A PDF that cannot be opened (missing, damaged, password refused).
class TPdfOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TfrmPDFViewer : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPDFViewer(QWidget* parent = nullptr);
    ~TfrmPDFViewer() override;

    // Opens the document and fills the page list (all pages checked when
    // there are fewer than 3). A protected document asks once for the
    // password. Throws TPdfOpenError when it cannot be opened.
    void setPDF(const QString& fileName);
    QPdfDocument& document() { return *FPdf; }
    // Closes the document and deactivates the preview.
    void closeDocument();
    void deactivatePreview();

    // 0-based indexes of the checked pages, in order.
    std::vector<int> checkedPages() const;
    void setPageChecked(int page, bool checked);

    void ListBox1Change();
    void ListBox1ChangeCheck();
    void ScrollBoxResize();

    // exec(), or the test's runner.
    int runModal();
    static std::function<int(TfrmPDFViewer&)>& modalRunner();

    double PixelsPerInch = 96.0;
    QListWidget* ListBox1 = nullptr;
    QScrollArea* ScrollBox = nullptr;
    QLabel* FPdfView = nullptr;
    QPushButton* btnLS_Import = nullptr;
    QPushButton* btnPDFViewer_cancel = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void showPage(int page);
    std::unique_ptr<QPdfDocument> FPdf;
    bool FPreviewActive = false;
    int FShownPage = 0;
};

// Lets the user pick pages of the PDF and makes a backdrop of each, placed to
// the right of all backdrops; returns the last one made, or null. Every
// failure ends in a message; pages made before it stay.
TBackdrop* importPdfPagesAsBackdrops(TEditor& w, const QString& fileName);
// The picker of the editor's window (made with the other dialogs).
TfrmPDFViewer* pdfViewerOf(TEditor& w);
