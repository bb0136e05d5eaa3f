#include "app/deferred_icon_style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>

namespace {

// Stands for a standard icon of the style until the icon is first used.
class TDeferredStandardIconEngine : public QIconEngine {
public:
    TDeferredStandardIconEngine(const QStyle* style, QStyle::StandardPixmap which) : FStyle(style), FWhich(which) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state, qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    // Asking whether there is an icon must not read it: the style has one
    // for every overflow button it deferred.
    bool isNull() override { return FRead ? FIcon.isNull() : false; }
    QString key() const override { return QStringLiteral("hwDeferredStandardIcon"); }
    QIconEngine* clone() const override
    {
        auto* c = new TDeferredStandardIconEngine(FStyle, FWhich);
        c->FIcon = FIcon;
        c->FRead = FRead;
        return c;
    }

    const QIcon& icon()
    {
        if (!FRead) {
            FRead = true;
            // The style that deferred it asks its base; once that style is
            // gone, the application's present style answers.
            if (const auto* proxy = qobject_cast<const QProxyStyle*>(FStyle.data()))
                FIcon = proxy->baseStyle()->standardIcon(FWhich);
            else
                FIcon = QApplication::style()->standardIcon(FWhich);
        }
        return FIcon;
    }

private:
    QPointer<const QStyle> FStyle;
    QStyle::StandardPixmap FWhich;
    QIcon FIcon;
    bool FRead = false;
};

} // namespace

TDeferredIconStyle::TDeferredIconStyle(const QString& baseStyleName) : QProxyStyle(baseStyleName) {}

TDeferredIconStyle::TDeferredIconStyle(QStyle* baseStyle) : QProxyStyle(baseStyle) {}

bool TDeferredIconStyle::defers(StandardPixmap which, const QStyleOption* option)
{
    // With an option the caller asks for a particular direction or state:
    // that is read at once, as the base style does.
    return !option && (which == SP_ToolBarHorizontalExtensionButton || which == SP_ToolBarVerticalExtensionButton);
}

QIcon TDeferredIconStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const
{
    if (defers(which, option))
        return QIcon(new TDeferredStandardIconEngine(this, which));
    return QProxyStyle::standardIcon(which, option, widget);
}
