#pragma once

#include <QString>
#include <functional>

class QWidget;

/// \brief Runs work off the window's thread while the window keeps painting,
/// with a progress dialog that shows itself once the work has run for half a
/// second. The work is given a function to tell the share done (0 to 100)
/// from its thread. Returns when the work is done; the user cannot start
/// anything else meanwhile.
void workWithProgress(QWidget *parent, const QString &label,
                      const std::function<void(const std::function<void(int)> &)> &work);

/// \brief As workWithProgress, with a Cancel button: the work is also given a
/// function that says, from its thread, whether the user has cancelled, and
/// should then stop soon. True when the work was not cancelled.
bool workWithProgressOrCancel(
    QWidget *parent, const QString &label,
    const std::function<void(const std::function<void(int)> &, const std::function<bool()> &)> &work);
