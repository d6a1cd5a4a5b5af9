#pragma once

#include <QDialog>
#include <QList>
#include <QVector>

class QGroupBox;
class QListWidget;
class QPushButton;
class frmFeast;

/// \brief The choice of writings: one line per section the wizard's search
/// found; OK turns the chosen lines into FeastLines and moves the wizard to
/// its output step.
class frmFeastSelect : public QDialog {
    Q_OBJECT
public:
    /// The most lines the list shows.
    static constexpr int MaxLines = 500;

    /// The window's Load: fills the list from the search result of \a wizard.
    explicit frmFeastSelect(frmFeast *wizard);
    ~frmFeastSelect() override;

    /// Fills lstFeast and FeastItemIDs from the sections the wizard's search found.
    void SetupFeastSelect();

    QGroupBox *famFeastSelect = nullptr;
    QListWidget *lstFeast = nullptr;
    QList<QPushButton *> cmdFeastSelect;
    enum SelectButton { SelectCancel, SelectOk };
    /// The ID of the section behind each list line, by list index.
    QVector<qint64> FeastItemIDs;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void cmdFeastSelect_Click(int index);

    frmFeast *m_wizard;
    bool m_placed = false;
};
