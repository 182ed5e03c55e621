#pragma once
// The quick filter (Ctrl+F): a line under the grids whose text narrows the rows of the grid it
// was opened for to those with a cell containing it. Esc or its close button clears and hides it.
#include <QTimer>
#include <QWidget>

class QLabel;
class QLineEdit;

namespace kex::ui {

class QuickFilterBar : public QWidget {
    Q_OBJECT
public:
    explicit QuickFilterBar(QWidget* parent = nullptr);

    // Shows the bar for the grid named `what` ("Seznam zaúčtování", "PV", …) with the focus in it.
    void open(const QString& what, const QString& text);
    QLineEdit* edit() const { return m_edit; }

signals:
    // The text to filter by, a moment after the typing stopped; empty when the bar closes.
    void filterChanged(const QString& text);

public slots:
    void closeBar();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_what;
    QLineEdit* m_edit;
    QTimer m_delay;
};

} // namespace kex::ui
