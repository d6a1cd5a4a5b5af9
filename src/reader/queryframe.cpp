/*
 * Builds the frame with the two query buttons and passes their clicks on as signals.
 */
#include "reader/queryframe.h"

#include "app/named.h"
#include "app/twips.h"

#include <QGroupBox>
#include <QPushButton>

QueryFrame::QueryFrame(QWidget *parent)
    : QObject(parent)
{
    famQuery = named(new QGroupBox(QStringLiteral("Query"), parent), QStringLiteral("famQuery"));
    // The captions must stand in the order of QueryButton, whose values index cmdQuery below.
    const QStringList queryCaptions{QStringLiteral("&Query"), QStringLiteral("&UnQuery")};
    for (int i = 0; i < queryCaptions.size(); ++i) {
        auto *button = named(new QPushButton(queryCaptions[i], famQuery), QStringLiteral("cmdQuery_%1").arg(i));
        // The tops come to 270 and 645.
        twips::setGeometry(button, 105, 270 + i * 375, 900, 330);
        cmdQuery.append(button);
    }
    connect(cmdQuery[QueryButtonIndex], &QPushButton::clicked, this, &QueryFrame::queryDialogWanted);
    connect(cmdQuery[UnQueryButtonIndex], &QPushButton::clicked, this, &QueryFrame::wholeBookWanted);
}
