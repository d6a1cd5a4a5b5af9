#pragma once

#include <QDialog>
#include <QList>

class QComboBox;
class QPushButton;
class RecordSource;

/// \brief The go-to-page dialog: an editable list of the page numbers and Go!
/// It stays in front of the reader until Go! or Cancel closes it.
class frmGoto : public QDialog {
    Q_OBJECT
public:
    frmGoto(RecordSource *source, QWidget *parent);

    QComboBox *cmbPage = nullptr;
    /// The buttons, indexed by GotoButton.
    QList<QPushButton *> cmdGoto;
    enum GotoButton { GotoGo, GotoCancel };

    void cmdGoto_Click(int index);

protected:
    void reject() override;

private:
    RecordSource *m_source;
};
