#include "materials/leather_list_entry.h"

#include "materials/leather_catalog.h"
#include "materials/leather_panel_logic.h"

#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QVBoxLayout>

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
    TLeatherThumbnailLabel(QWidget* parent, THW_Catalog* item, int height) : QLabel(parent), FItem(item), FHeight(height)
    {
    }

protected:
    void paintEvent(QPaintEvent* e) override
    {
        if (FItem) {
            const QImage& thumb = FItem->thumbnail(FHeight);
            FItem = nullptr;
            if (!thumb.isNull())
                setPixmap(QPixmap::fromImage(thumb));
        }
        QLabel::paintEvent(e);
    }

private:
    THW_Catalog* FItem;
    int FHeight;
};

// The label and picture of a list entry do not take the mouse: a click goes
// to the entry.
QWidget* makeEntryWidget(QWidget* parent, THW_Catalog* item)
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
    auto* image = new TLeatherThumbnailLabel(box, item, m.imageHeight);
    image->setObjectName(QStringLiteral("imgLeather"));
    image->setFixedHeight(m.imageHeight);
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(name);
    col->addWidget(image);
    col->addStretch(1);
    return box;
}

} // namespace

void showLeatherEntry(QListWidget& list, QListWidgetItem* row, THW_Catalog* item)
{
    const TLeatherListMetrics m = leatherListMetrics(item->Name() == QLatin1String("-"));
    row->setData(kRowRole, QVariant::fromValue(static_cast<void*>(item)));
    row->setSizeHint(QSize(0, m.itemHeight));
    list.setItemWidget(row, makeEntryWidget(&list, item));
}

THW_Catalog* leatherOfEntry(const QListWidgetItem* row)
{
    return row ? static_cast<THW_Catalog*>(entryPtr(row->data(kRowRole))) : nullptr;
}

