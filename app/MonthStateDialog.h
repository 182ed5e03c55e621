#pragma once
// "Stav měsíce": is the month finished? Per tab the documents of the month, those posted, those
// open and the postings, then the open documents with their reason. "Prověřit" runs the rules over
// them and rolls back; "Tisk" shows the printout; a double click on an open document closes the
// dialog with that document chosen, for the window to open the posting session on it.
#include <functional>
#include <optional>
#include <string>

#include "core/Period.h"
#include "dialogs/EngineDialog.h"
#include "engine/MonthState.h"

class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;

namespace kex {
class Workstation;
}

namespace kex::ui {

class TabGrid;

// The document a double click chose.
struct ChosenDocument {
    Period period;
    Tab tab;
    std::string number;
};

class MonthStateDialog : public EngineDialog {
    Q_OBJECT
public:
    // Reads the state of `period` (its month, year and centre); the engine's failure to read it
    // is thrown from here.
    MonthStateDialog(QWidget* parent, Workstation& workstation, const Period& period);

    // How the printout is shown: the window's print preview.
    std::function<void(const reports::Report&)> preview;

    const MonthState& state() const { return m_state; }
    const std::optional<ChosenDocument>& chosen() const { return m_chosen; }
    TabGrid* tabsGrid() const { return m_tabs; }
    TabGrid* openGrid() const { return m_open; }

public slots:
    // "Načíst": the state of the month and centre in the fields.
    void Nacist();
    // "Prověřit": the same with the dry run of the rules.
    void Proverit();
    // "Tisk": the printout "Stav měsíce" of what the dialog shows.
    void Tisk();
    // A double click on an open document.
    void openDocumentChosen(const QModelIndex& index);

private:
    // The month, year and centre of the fields; UsageError when they name no period.
    Period fieldsPeriod() const;
    void read(const Period& period, bool check);
    void show();

    Workstation& m_ws;
    Period m_period;
    MonthState m_state;
    std::optional<ChosenDocument> m_chosen;
    QLineEdit* m_month;
    QLineEdit* m_year;
    QLineEdit* m_centre;
    QLabel* m_heading;
    QLabel* m_summary;
    TabGrid* m_tabs;
    TabGrid* m_open;
};

} // namespace kex::ui
