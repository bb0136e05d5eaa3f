#include "materials/leather_list_entry.h"

#include "materials/leather_catalog.h"
#include "materials/leather_panel_logic.h"

#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <QFrame>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kRowRole = Qt::UserRole;

void* entryPtr(const QVariant& v)
{
    return v.value<void*>();
}

// The thumbnail of an entry, made the first time the entry is painted:
// filling a long list decodes only the pictures of the entries in view, the
// others as they are scrolled to.
class TLeatherThumbnailLabel : public QLabel {
public:
    TLeatherThumbnailLabel(QWidget* parent, THW_Catalog* item, int height, QString tooLargeText)
        : QLabel(parent), FItem(item), FHeight(height), FTooLargeText(std::move(tooLargeText))
    {
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        if (FItem) {
            const QImage& thumb = FItem->thumbnail(FHeight);
            const QSize oversize = FItem->oversizePicture();
            FItem = nullptr;
            if (!thumb.isNull()) {
                setPixmap(QPixmap::fromImage(thumb));
            } else if (oversize.isValid()) {
                // A picture over the bound is never decoded: the entry says
                // so in the thumbnail's place, rather than staying blank.
                setWordWrap(true);
                setAlignment(Qt::AlignCenter);
                setFrameShape(QFrame::Box);
                setText(FTooLargeText.arg(oversize.width()).arg(oversize.height()));
            }
        }
        QLabel::paintEvent(e);
    }

private:
    THW_Catalog* FItem;
    int FHeight;
    QString FTooLargeText;
};

// The label and picture of a list entry do not take the mouse: a click goes
// to the entry.
QWidget* makeEntryWidget(QWidget* parent, THW_Catalog* item, const QString& tooLargeText)
{
    const bool placeholder = item->Name() == QLatin1String("-");
    const TLeatherListMetrics m = leatherListMetrics(placeholder);
    auto* box = new QWidget(parent);
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(2, 0, 2, 5);
    col->setSpacing(0);
    auto* name = new QLabel(item->Name(), box);
    name->setObjectName(QStringLiteral("lblLeatherName"));
    name->setFixedHeight(m.labelHeight);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* image = new TLeatherThumbnailLabel(
        box, item, m.imageHeight, tooLargeText.isEmpty() ? QString::fromUtf8(kPictureTooLargeText) : tooLargeText);
    image->setObjectName(QStringLiteral("imgLeather"));
    image->setFixedHeight(m.imageHeight);
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(name);
    col->addWidget(image);
    col->addStretch(1);
    return box;
}

} // namespace

void showLeatherEntry(QListWidget& list, QListWidgetItem* row, THW_Catalog* item, const QString& tooLargeText)
{
    const TLeatherListMetrics m = leatherListMetrics(item->Name() == QLatin1String("-"));
    row->setData(kRowRole, QVariant::fromValue(static_cast<void*>(item)));
    row->setSizeHint(QSize(0, m.itemHeight));
    list.setItemWidget(row, makeEntryWidget(&list, item, tooLargeText));
}

THW_Catalog* leatherOfEntry(const QListWidgetItem* row)
{
    return row ? static_cast<THW_Catalog*>(entryPtr(row->data(kRowRole))) : nullptr;
}

