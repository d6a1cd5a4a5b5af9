#pragma once

#include <QDialog>
#include <QList>

class QComboBox;
class QPushButton;

/// \brief The go-to-page dialog: an editable list of the page numbers and Go!
/// It stays in front of the reader until Go! or Cancel closes it.
class frmGoto : public QDialog {
    Q_OBJECT
public:
    explicit frmGoto(QWidget *parent);

    QComboBox *cmbPage = nullptr;
    /// The buttons, indexed by GotoButton.
    QList<QPushButton *> cmdGoto;
    enum GotoButton { GotoGo, GotoCancel };

    void cmdGoto_Click(int index);

Q_SIGNALS:
    /// Go! with a page number in the book's range: the reader should show that page.
    void pageChosen(qint64 page);

protected:
    void reject() override;
};
