#pragma once

#include "bookdb/keyset.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class Book;
class TextBox;
class frmFeastSelect;
class CommonDialog;

/// \brief The feast preparation wizard: community, feast, number of writings
/// and topic lead to a search of the book, a choice of the sections found
/// (frmFeastSelect), and a printout or a text file of the chosen writings.
///
/// One frame per step stands in view at a time; the wizard asks the book
/// through a connection of its own, so the reader's place never moves.
class frmFeast : public QWidget {
    Q_OBJECT
public:
    /// The window's Load: opens the book at bookPath on a connection of its
    /// own and prepares every step. communityName: the reader's setting,
    /// which step 1 starts from (the name chosen there is told by
    /// communityNameChosen); dialogs: the printer and file dialogs it shares
    /// with the reader.
    frmFeast(const QString &bookPath, const QString &communityName, CommonDialog &dialogs, QWidget *parent);
    ~frmFeast() override;

    /// Shows step CurrentStep: its frame alone, and the step counter.
    void SetStep();
    /// Searches the book for the topic; true when sections were found and the
    /// user goes on with them. The sections found stay in FeastSections.
    bool FindFeastWrittings();
    /// Saves the chosen writings to a text file the user names.
    void savetofile();

    /// The step shown, 1 to 5.
    int CurrentStep = 1;

    // Controls, named as the program names them.
    QList<QGroupBox *> famFeast;
    QLabel *lblStep = nullptr;
    QLabel *lblStepNumber = nullptr;
    TextBox *txtCommunityName = nullptr;
    QComboBox *cmbFeastname = nullptr;
    QComboBox *cmbNumber = nullptr;
    QLineEdit *txtConcept = nullptr;
    QList<QPushButton *> cmdNext;
    QList<QPushButton *> cmdPrevious;
    QList<QPushButton *> cmdOutput;
    enum OutputButton { OutputPrint, OutputSave };
    QPushButton *cmdcancel = nullptr;
    /// The print preview of the chosen writings, one sheet each.
    QPushButton *cmdPreview = nullptr;
    /// The wizard's own reading of the book.
    Book *datFeast = nullptr;
    /// The sections the last topic search found, in reading order.
    Keyset FeastSections;
    /// The chosen writings, one finished block each after an empty first
    /// line; filled by the selection window's OK.
    QStringList FeastLines;

    /// The selection window opened by the last search, while it is open.
    frmFeastSelect *selectionWindow() const;

Q_SIGNALS:
    /// Step 1 was left with Next: the community name as the user confirmed it
    /// (any text, an empty one too), for the reader to keep and store at once.
    void communityNameChosen(const QString &communityName);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void Load();
    void goToStep(int step);
    void cmdNext_Click(int index);
    void cmdPrevious_Click(int index);
    void cmdOutput_Click(int index);
    void cmdcancel_Click();
    void printWritings();

    QString m_bookPath;
    QString m_communityName;
    CommonDialog &m_dialogs;
    QPointer<frmFeastSelect> m_select;
    bool m_placed = false;
};
