/*
 * Carries out Platform's requests with Qt's dialogs and desktop services, each modal call
 * returning once its dialog closes. platform() hands out one static instance of it while no other
 * is installed.
 */
#pragma once

#include "app/platform.h"

/// \brief The real dialogs of the desktop.
class QtPlatform : public Platform {
public:
    // The style's low four bits choose the buttons, the next three the icon: 36 is 32 + 4, a
    // question with Yes and No.
    int MsgBox(const QString &text, int style, const QString &caption) override;
    bool notice(const Notice &notice) override;
    void Beep() override;
    // The last accepted path is shared by all callers; Cancel leaves it unchanged.
    std::optional<QString> saveFileName(QWidget *parent, const QString &title, const QString &filter,
                                        const QString &proposedName = QString()) override;
    bool printerDialog(QWidget *parent, QPrinter *printer) override;
    void printPreview(QWidget *parent, QPrinter *printer, const std::function<void(QPrinter *)> &paint,
                      const std::function<bool(QWidget *)> &print) override;
    std::optional<QString> openFileName(QWidget *parent, const QString &title, const QString &filter,
                                        const QString &folder) override;
    void openFolder(const QString &folder) override;
    std::optional<QFont> fontDialog(QWidget *parent, const QFont &initial) override;
    std::optional<QColor> colorDialog(QWidget *parent, const QColor &initial) override;
    std::optional<QString> inputText(QWidget *parent, const QString &title, const QString &label,
                                     const QString &text) override;
};

/// Turns a "Description (*.ext)|*.ext" filter into the form Qt's file dialog reads.
QString qtFileFilter(const QString &filter);
