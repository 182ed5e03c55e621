#pragma once
// "Definice středisek": the centres with their structure codes. Only STRUCTO takes input; each
// change is written at once, that column of that row.
#include <QAbstractTableModel>
#include <vector>

#include "dialogs/EngineDialog.h"
#include "engine/SuiteDefinitions.h"

class QTableView;

namespace kex::ui {

class TFstrnapc;

class CentreStructureModel : public QAbstractTableModel {
    Q_OBJECT
public:
    CentreStructureModel(TFstrnapc& dialog, SuiteDefinitions& definitions);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

private:
    TFstrnapc& m_dialog;
    SuiteDefinitions& m_definitions;
    std::vector<CentreStructure> m_rows;
};

class TFstrnapc : public EngineDialog {
    Q_OBJECT
public:
    TFstrnapc(QWidget* parent, SuiteDefinitions& definitions);
    QTableView* grid() const { return m_grid; }

private:
    QTableView* m_grid;
};

} // namespace kex::ui
