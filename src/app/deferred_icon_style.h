#pragma once
// The application's style with one difference: the icon of a toolbar's or
// menu bar's overflow button is read from the style the first time it is
// drawn or measured, not when the button is made. Reading that picture
// loads every image-format plug-in of the system, and the main window's menu
// bar makes its overflow button at start-up although it shows only when the
// window is too narrow for the menus. The icon, once read, is the style's own.
#include <QProxyStyle>

class TDeferredIconStyle : public QProxyStyle {
public:
    // The base style is made from its name (as QStyleFactory knows it).
    explicit TDeferredIconStyle(const QString& baseStyleName);
    // Over a given base style, which it owns.
    explicit TDeferredIconStyle(QStyle* baseStyle);

    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

    // True for the icons this style leaves until they are used.
    static bool defers(StandardPixmap which, const QStyleOption* option);
};
