#pragma once

#include "bookdb/sectionscope.h"

#include "search/findall.h"
#include "search/findallsearch.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeView;
class Book;
class FindAllPlaces;

/// \brief "Find All": every place where a word or phrase stands, in the
/// whole book or, while a query is shown, in the query's sections only, one
/// row each with its page and its context, as a window a reader keeps open
/// beside the page.
///
/// The list follows the box as the reader types (the search runs off the
/// window's thread, see FindAllSearch) and follows the sections in reach
/// when a query is made or lifted. Enter or double-click on a row asks the main
/// window to show the place (placeChosen); the window stays open. The list
/// can be saved as a text file or printed: the window hands the text to
/// whoever does that (exportAsked, printAsked).
class frmFindAll : public QDialog {
    Q_OBJECT
public:
    /// Every place in \a book, or in the query's sections of \a scope.
    frmFindAll(const Book &book, const SectionScope &scope, QWidget *parent);

    /// The reader made a query or lifted it, or the book was opened again: the list follows.
    void setScope(const SectionScope &scope);

    /// The list's columns.
    enum Column { PageColumn, PlaceColumn };
    /// What the place column's cells hold besides their whole text.
    enum Role { BeforeRole = Qt::UserRole, MatchRole, AfterRole };

    QLineEdit *txtFind = nullptr;
    QCheckBox *chkWholeWord = nullptr;
    /// Where the search looks: the whole book, or the query's sections only.
    QLabel *lblScope = nullptr;
    /// "214 places in 131 sections", or how the search goes.
    QLabel *lblCount = nullptr;
    QTreeView *lstPlaces = nullptr;
    QPushButton *cmdGo = nullptr;
    QPushButton *cmdExport = nullptr;
    QPushButton *cmdPrint = nullptr;
    QPushButton *cmdClose = nullptr;

    /// The places listed, in reading order.
    const QList<findall::Place> &places() const;
    /// The search for the box's text is done (or there is nothing to look for).
    bool isSearchDone() const { return !m_search->isRunning(); }
    /// The list as a file or a sheet holds it (findall::listText).
    QString listText() const;

Q_SIGNALS:
    /// The reader chose a place: the page should show its section with it selected.
    void placeChosen(qint64 id, qsizetype start, qsizetype length);
    /// The reader asked to save the list; text is what the file should hold.
    void exportAsked(const QString &text);
    /// The reader asked to print the list (through the print preview).
    void printAsked(const QString &text);

protected:
    /// Each showing starts in the box, its text chosen, ready to be typed over.
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    /// Starts the search for what the box and the option say, in the scope shown now.
    void search();
    void takeBatch(const FindAllSearch::Batch &batch);
    void showScope();
    void goToCurrent();

    const Book &m_book;
    SectionScope m_scope;
    FindAllSearch *m_search = nullptr;
    FindAllPlaces *m_places = nullptr;
    findall::Summary m_summary;
    /// Gathers a query made or lifted into one new search.
    QTimer *m_scopeChanged = nullptr;
};
