#pragma once
// " Uzavřené  Účetní období": moves the suite's closed accounting period. Opens on the period
// stored now (on the current month when the stored value is no period), asks before it stores.
#include "dialogs/EngineDialog.h"

class QSpinBox;

namespace kex {
class PeriodClosing;
}

namespace kex::ui {

class TFuo : public EngineDialog {
    Q_OBJECT
public:
    // Reads the stored period; the engine's failure to read it is thrown from here.
    TFuo(QWidget* parent, PeriodClosing& closing);

    QSpinBox* monthField() const { return m_month; }
    QSpinBox* yearField() const { return m_year; }

public slots:
    // "OK": stores the period once the accountant confirms, then closes.
    void suiButton1Click();

private:
    PeriodClosing& m_closing;
    QSpinBox* m_month;
    QSpinBox* m_year;
};

} // namespace kex::ui
