#pragma once
// "Definice výkonů": the local table vykony.dbf in a grid with a navigator (insert, delete, edit,
// post, cancel, refresh). Typing into a row edits it; the edit is written by "post", by moving
// to another row or by "OK", and dropped by "cancel" or by closing the window.
#include <QAbstractTableModel>
#include <optional>
#include <vector>

#include "dialogs/EngineDialog.h"
#include "engine/OutputsTable.h"

class QTableView;

namespace kex::ui {

class TFvykony;

class OutputsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    OutputsModel(TFvykony& dialog, OutputsTable& table);
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    bool editing() const { return m_pending >= 0; }
    int pendingRow() const { return m_pending; }
    // The navigator's actions; false when a check refused the pending row.
    bool insertRow();
    bool post();
    void cancel();
    bool removeRow(int row);
    void refresh();

private:
    TFvykony& m_dialog;
    OutputsTable& m_table;
    std::vector<OutputsTable::Row> m_rows;
    int m_pending = -1;
    std::optional<OutputsTable::Row> m_before; // the row as stored, for cancel; none for a new row
};

class TFvykony : public EngineDialog {
    Q_OBJECT
public:
    TFvykony(QWidget* parent, OutputsTable& table);
    QTableView* grid() const { return m_grid; }
    OutputsModel* model() const { return m_model; }

    void accept() override; // "OK": a pending edit is posted first
    void reject() override; // closing the window drops a pending edit

public slots:
    void InsertClick();
    void DeleteClick();
    void EditClick();
    void PostClick();
    void CancelClick();
    void RefreshClick();

private:
    QTableView* m_grid;
    OutputsModel* m_model;
};

} // namespace kex::ui
