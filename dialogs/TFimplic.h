#pragma once
// "Nastavení zaúčtování": every posting setting of keximpl as an edit field, check box, radio
// group or choice list on three tabs, and the journal-code translations in a grid. "Uložit" checks
// and stores everything in one transaction and closes; "Zpět" stores nothing.
#include <QMap>
#include <QString>
#include <span>
#include <string>

#include "dialogs/EngineDialog.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QTabWidget;
class QTableWidget;

namespace kex {
class SettingsEditor;
}

namespace kex::ui {

class TFimplic : public EngineDialog {
    Q_OBJECT
public:
    struct Line; // one line of a block of settings, see the .cpp

    TFimplic(QWidget* parent, SettingsEditor& editor);

    // Loads every key ("Neni " + key for each key without a row; its control stays as designed).
    void FormShow();
    // The BezStredisko stored by the last "Uložit".
    const std::string& savedBezStredisko() const { return m_savedBezStredisko; }

    QTabWidget* tabs() const { return m_tabs; }
    QTableWidget* journalGrid() const { return m_grid; }
    QComboBox* typUcto() const { return m_typUcto; }
    QLineEdit* edit(const QString& key) const { return m_edits.value(key); }
    QCheckBox* check(const QString& key) const { return m_checks.value(key); }
    QButtonGroup* radio() const { return m_radio; }

public slots:
    // "Uložit".
    void suiButton2Click();

private:
    QGridLayout* block(std::span<const Line> lines);
    QWidget* twoColumns(std::span<const Line> left, std::span<const Line> right);
    QWidget* journalTab();
    QLineEdit* newEdit(const char* key, int characters);
    QCheckBox* newCheck(const char* key, const char* caption);

    SettingsEditor& m_editor;
    QTabWidget* m_tabs;
    QComboBox* m_typUcto;
    QTableWidget* m_grid = nullptr;
    QButtonGroup* m_radio = nullptr;
    QMap<QString, QLineEdit*> m_edits;
    QMap<QString, QCheckBox*> m_checks;
    std::string m_savedBezStredisko;
};

} // namespace kex::ui
