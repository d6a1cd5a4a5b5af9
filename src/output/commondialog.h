#pragma once

#include <QObject>
#include <QString>
#include <memory>

class QPrinter;
class QWidget;

/// \brief The main window's common dialog (cdlPrint): the printer dialog with
/// the printer it sets up, and the file-save dialog.
///
/// The printer is kept for the whole run, so the printer and number of copies
/// chosen once are offered again. A Cancel in either dialog is returned as
/// false and ends the command that showed it, silently.
class CommonDialog : public QObject {
    Q_OBJECT
public:
    explicit CommonDialog(QObject *parent = nullptr);
    ~CommonDialog() override;

    /// The file types offered, as "Text File (*.txt)|*.txt".
    QString Filter;
    QString DialogTitle;
    /// The path chosen in the last save dialog, exactly as chosen.
    QString FileName;

    /// Shows the printer dialog; false on Cancel. Copies() is then the number
    /// chosen. The output file it proposes is never one that exists.
    bool ShowPrinter(QWidget *parent);
    /// Shows the save dialog with Filter and DialogTitle; false on Cancel, otherwise FileName holds the path.
    bool ShowSave(QWidget *parent);

    /// The printer the last printer dialog set up.
    QPrinter *printer();
    /// The number of copies chosen in the last printer dialog (1 before any).
    int Copies() const { return m_copies; }

private:
    std::unique_ptr<QPrinter> m_printer;
    int m_copies = 1;
};
