#pragma once

#include <QDialog>
#include <QList>

class QGroupBox;
class QListWidget;
class QPushButton;
class RecordSource;

/// \brief The headers index: the beginnings of consecutive sections, to pick
/// one and go to it.
///
/// Without a query it lists the sections from the page shown onward; while a
/// query is in force, the query's sections from the first. The list is built
/// when the window opens and does not change while it is open. While it is
/// open the user leaves it only by choosing an item or closing it: when
/// another window of the program becomes active, it beeps and comes back.
class frmHeaders : public QDialog {
    Q_OBJECT
public:
    /// source: the reader's record source; queryMode: it holds a query's
    /// sections rather than the whole book.
    frmHeaders(RecordSource &source, bool queryMode, QWidget *parent);

    /// Builds the list from the record source.
    void SetupScreen();

    QGroupBox *famHidden = nullptr;
    QListWidget *lstAll = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdAll = nullptr;
    /// The ID of the section of each item of lstAll.
    QList<qint64> HeaderIds;

public Q_SLOTS:
    /// Escape is the Close button.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void Load();
    /// Goes to the section of the selected item and closes the window.
    void goToSelected();
    void cmdAll_Click();

    RecordSource &m_source;
    bool m_queryMode;
    bool m_gone = false;
    bool m_enterDown = false;
};
