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
    auto* image = new QLabel(box);
    image->setObjectName(QStringLiteral("imgLeather"));
    image->setFixedHeight(m.imageHeight);
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    const QImage& thumb = item->thumbnail(m.imageHeight);
    if (!thumb.isNull())
        image->setPixmap(QPixmap::fromImage(thumb));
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

