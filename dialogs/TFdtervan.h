#pragma once
// "Tervan - definice": which invoice-header fields an issued invoice may have corrected.
// "Uložit" stores the checked fields and leaves the dialog open.
#include <QList>

#include "dialogs/EngineDialog.h"

class QCheckBox;

namespace kex {
class SuiteDefinitions;
}

namespace kex::ui {

class TFdtervan : public EngineDialog {
    Q_OBJECT
public:
    TFdtervan(QWidget* parent, SuiteDefinitions& definitions);
    const QList<QCheckBox*>& boxes() const { return m_boxes; }

public slots:
    void UlozitClick();

private:
    SuiteDefinitions& m_definitions;
    QList<QCheckBox*> m_boxes;
};

} // namespace kex::ui
