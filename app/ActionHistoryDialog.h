#pragma once
// "Historie akcí" (menu "Servis"): the record of who did what, in its order, narrowed to one
// action and one workstation if the accountant wishes, and printable. Reads only.
#include <functional>

#include "dialogs/EngineDialog.h"
#include "reports/Report.h"

class QComboBox;
class QLabel;
class QTableView;

namespace kex {
class Workstation;
struct AuditFilter;
}

namespace kex::ui {

class ResultModel;

class ActionHistoryDialog : public EngineDialog {
    Q_OBJECT
public:
    // `print` shows a printout (the window's print preview).
    ActionHistoryDialog(QWidget* parent, Workstation& workstation, std::function<void(const reports::Report&)> print);

    // Reads the record again with the filter chosen.
    void reload();
    void printRows();

    QComboBox* actionChoice() const { return m_action; }
    QComboBox* workstationChoice() const { return m_workstation; }
    QTableView* grid() const { return m_grid; }
    ResultModel* model() const { return m_model; }
    QLabel* summary() const { return m_summary; }

private:
    // The action and the workstation chosen above the grid.
    AuditFilter chosenFilter() const;

    Workstation& m_ws;
    std::function<void(const reports::Report&)> m_print;
    QComboBox* m_action;
    QComboBox* m_workstation;
    QTableView* m_grid;
    ResultModel* m_model;
    QLabel* m_summary;
};

} // namespace kex::ui
