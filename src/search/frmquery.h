#pragma once

#include "search/querybuilder.h"

#include <QDialog>
#include <QList>
#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

/// \brief The query dialog: up to seven texts joined by AND or OR restrict the
/// reader to the sections whose body holds them.
///
/// The dialog lives while it is open: closing it keeps its texts for the next
/// opening: it tells them to its opener (textsKept). While it is open the user leaves it only by OK
/// or Cancel: when another window of the program becomes active, the dialog
/// loads again in place and comes back to the front.
class frmQuery : public QDialog {
    Q_OBJECT
public:
    /// The texts of the dialog's boxes, kept from one opening to the next.
    using SavedTexts = std::array<QString, 7>;

    /// \a savedTexts: the texts of the last opening.
    frmQuery(const SavedTexts &savedTexts, QWidget *parent);

    /// Whether the form can be run; false (after the message) when the first box is empty.
    bool MakeSQLString();
    /// Asks for the query of the form to be run (queryWanted); the reader
    /// closes the dialog when it ran, and leaves it open with its entries when
    /// it failed.
    void DisplaySQLResults();

    /// The texts and connectors as the form holds them.
    QueryForm form() const;

    QGroupBox *famTexts = nullptr;
    QCheckBox *chkHeader = nullptr;
    QList<QLineEdit *> txtQuery;
    QList<QComboBox *> cboAndOr;
    QList<QPushButton *> cmdQuery;
    enum QueryButton { QueryOk, QueryClear, QueryCancel };

Q_SIGNALS:
    /// The reader asked for the query of \a form; with \a headers, for its headers index in place of the count.
    void queryWanted(const QueryForm &form, bool headers);
    /// The texts of the boxes as the dialog closes, for the next opening.
    void textsKept(const frmQuery::SavedTexts &texts);

public Q_SLOTS:
    /// Escape is the Cancel button.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createControls();
    void Load();
    void Unload();
    void reloadInPlace();
    void cmdQuery_Click(int index);

    SavedTexts m_savedTexts;
    /// The query is running: its own windows and messages do not reload the dialog.
    bool m_running = false;
    bool m_unloaded = false;
};
