#pragma once

#include <QProxyStyle>

/// \brief The program's widget style: the platform's own, except for the two
/// pieces of the main window that the stock style takes from image files,
/// which are drawn here alike: the menu bar's overflow arrow and the frame
/// of a group box.
///
/// Loading the first image file scans and loads every image-format plugin
/// installed, which would make each start wait for it.
class ReaderStyle : public QProxyStyle {
    Q_OBJECT
public:
    ReaderStyle();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption *option = nullptr,
                       const QWidget *widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
};
