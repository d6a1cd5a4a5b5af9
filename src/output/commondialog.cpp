#include "output/commondialog.h"

#include "app/fileexists.h"
#include "app/platform.h"

#include <QPrinter>

CommonDialog::CommonDialog(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("cdlPrint"));
}

// Defined here because deleting m_printer needs the complete QPrinter type, which the header only
// declares.
CommonDialog::~CommonDialog() = default;

QPrinter *CommonDialog::printer()
{
    // Made on first use: looking up the system's printers may take a moment.
    if (!m_printer)
        m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_printer.get();
}

bool CommonDialog::ShowPrinter(QWidget *parent)
{
    QPrinter *target = printer();
    // The file printed to last is not offered again: a Print then would replace it.
    if (!target->outputFileName().isEmpty())
        target->setOutputFileName(freshFileName(target->outputFileName()));
    if (!platform().printerDialog(parent, target))
        return false;
    m_copies = qMax(1, target->copyCount());
    return true;
}

bool CommonDialog::ShowSave(QWidget *parent)
{
    const std::optional<QString> chosen = platform().saveFileName(parent, DialogTitle, Filter);
    // An empty path counts as Cancel, and FileName keeps its earlier value.
    if (!chosen || chosen->isEmpty())
        return false;
    FileName = *chosen;
    return true;
}
