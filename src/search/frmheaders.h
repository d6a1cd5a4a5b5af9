#pragma once

#include <QDialog>
#include <QList>

class QGroupBox;
class QListWidget;
class QPushButton;
struct HeaderList;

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
    /// \a list: the sections to list (search/headerswalk.h); \a queryMode: they
    /// are a query's rather than the whole book's from the page shown on.
    frmHeaders(const HeaderList &list, bool queryMode, QWidget *parent);

    /// Shows the list.
    void SetupScreen(const HeaderList &list);

    QGroupBox *famHidden = nullptr;
    QListWidget *lstAll = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdAll = nullptr;
    /// The ID of the section of each item of lstAll.
    QList<qint64> HeaderIds;

Q_SIGNALS:
    /// The reader chose a section: the page is to begin with it.
    void sectionChosen(qint64 id);

public Q_SLOTS:
    /// Escape is the Close button.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void Load(const HeaderList &list);
    /// Goes to the section of the selected item and closes the window.
    void goToSelected();
    void cmdAll_Click();

    bool m_queryMode;
    bool m_gone = false;
    bool m_enterDown = false;
};
