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
class RecordSource;

/// \brief The query dialog: up to seven texts joined by AND or OR restrict the
/// reader to the sections whose body holds them.
///
/// The dialog lives while it is open: closing it keeps its texts for the next
/// opening, in the texts its opener keeps. While it is open the user leaves it only by OK
/// or Cancel: when another window of the program becomes active, the dialog
/// loads again in place and comes back to the front.
class frmQuery : public QDialog {
    Q_OBJECT
public:
    /// The texts of the dialog's boxes, kept from one opening to the next.
    using SavedTexts = std::array<QString, 7>;

    /// source: the reader's record source, which the query restricts.
    frmQuery(RecordSource &source, SavedTexts &savedTexts, QWidget *parent);

    /// The SQL text of the query as the record source names it; empty (after
    /// the message) when the first box is empty.
    QString MakeSQLString();
    /// Runs the query on the main window's record source.
    void DisplaySQLResults();
    /// Tells how many sections the query found; "Clear" tells nothing.
    void ShowNumberFound(const QString &choice);

    /// The texts and connectors as the form holds them.
    QueryForm form() const;

    QGroupBox *famTexts = nullptr;
    QCheckBox *chkHeader = nullptr;
    QList<QLineEdit *> txtQuery;
    QList<QComboBox *> cboAndOr;
    QList<QPushButton *> cmdQuery;
    enum QueryButton { QueryOk, QueryClear, QueryCancel };

Q_SIGNALS:
    /// A query is about to replace the whole book.
    void queryStarting();
    /// The query's first text, for the find box.
    void findTextChosen(const QString &text);
    /// The query asks for the headers index of its sections.
    void headersIndexWanted();
    /// Nothing matched and the whole book is back: the page should be composed again.
    void wholeBookBack();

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

    RecordSource &m_source;
    SavedTexts &m_savedTexts;
    /// The query is running: its own windows and messages do not reload the dialog.
    bool m_running = false;
    bool m_unloaded = false;
};
