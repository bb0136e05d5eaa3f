/*
 * Keeps the backdrops in an owning vector whose order is the paint order, and treats them as a
 * group. Pointers handed out by add and the hit test stay valid until that backdrop is removed or
 * the list is cleared, since growing the vector moves only the owners. Saving asks each backdrop
 * for its record; reading back goes through backdropFromRecord, while findBackdropImageFile serves
 * backdrops that are loaded from an image file.
 */
#include "materials/backdrop_list.h"

#include "canvas/view_transform.h"
#include "model/hw_path.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

int TBackdropList::indexOf(const TBackdrop* b) const
{
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].get() == b)
            return int(i);
    return -1;
}

TBackdrop* TBackdropList::add(std::unique_ptr<TBackdrop> b)
{
    FItems.push_back(std::move(b));
    return FItems.back().get();
}

bool TBackdropList::remove(TBackdrop* b)
{
    const int i = indexOf(b);
    if (i < 0)
        return false;
    FItems.erase(FItems.begin() + i);
    return true;
}

void TBackdropList::unselectAll()
{
    for (const auto& b : FItems)
        b->setSelected(false);
}

TBackdrop* TBackdropList::findBackdropAt(const TPointF& p) const
{
    for (const auto& b : FItems)
        if (b->contains(p))
            return b.get();
    return nullptr;
}

float TBackdropList::getBackdropsMaxRight() const
{
    float right = 0.0f;
    // The angle plays no part: a backdrop at x 10 with width 50 counts as 60 however it is turned.
    for (const auto& b : FItems)
        right = std::max(right, b->leftTop().x + b->width());
    return right;
}

void TBackdropList::paint(QPainter& painter, const TViewTransform& view, float opacity, bool outlineSelected,
                          TAlphaColor outlineColor, float outlineThickness) const
{
    for (const auto& b : FItems)
        b->paint(painter, view.realToScreenPt(b->leftTop()), view.FScale, opacity,
                 outlineSelected && b->isSelected(), outlineColor, outlineThickness);
}

std::vector<TJsonValue> TBackdropList::records() const
{
    std::vector<TJsonValue> out;
    out.reserve(FItems.size());
    for (const auto& b : FItems)
        out.push_back(b->ToJson());
    return out;
}

void checkBackdropRecord(const TJsonValue& record)
{
    if (!record.isObject())
        throw TJsonError("a backdrop record must be an object");
    // The converted values are dropped; these calls are here for the errors they throw.
    jsonToText(record.get(QStringLiteral("fullpath")));
    jsonToPointF(record.get(QStringLiteral("topleft")));
    jsonToFloat(record.get(QStringLiteral("angle")));
    if (const TJsonValue* rc = record.find(QStringLiteral("rotc")))
        jsonToPointF(*rc);
    // Present; a value that is no positive number is mended when read.
    for (const char* key : {"dpi", "w", "h"})
        record.get(QLatin1String(key));
    if (const TJsonValue* zip = record.find(QStringLiteral("zipbmp")))
        jsonToText(*zip);
}

std::unique_ptr<TBackdrop> backdropFromRecord(const TJsonValue& record, qint64 room, QString* pictureError)
{
    auto b = std::make_unique<TBackdrop>();
    // Set here because loadJson does not read "fullpath".
    b->setFullPath(backdropFileName(jsonToText(record.get(QStringLiteral("fullpath")))));
    b->loadJson(record, room, pictureError);
    // performUndo needs two states, so without this one the first later change could not be
    // undone.
    b->addCurrentStateToUndo();
    return b;
}

QString findBackdropImageFile(const QString& projectFile, const QString& path)
{
    if (!path.isEmpty() && QFileInfo(path).isFile())
        return path;
    if (projectFile.isEmpty())
        return QString();
    const QString name = backdropFileName(path);
    if (name.isEmpty())
        return QString();
    // With the project in /home/u, "C:\scans\a.png" is retried as /home/u/a.png.
    const QString retry = QDir(QFileInfo(projectFile).absolutePath()).filePath(name);
    return QFileInfo(retry).isFile() ? retry : QString();
}
