#pragma once
// The small "working" window shown while the program waits for something it cannot show
// progress of (the update server). Not modal: it only tells the accountant what is going on.
#include <QDialog>

class QLabel;

namespace kex::ui {

class Tpracuji : public QDialog {
    Q_OBJECT
public:
    Tpracuji(QWidget* parent, const QString& text);
    // Shows the window in front and lets it paint before the caller blocks.
    void showNow();
    QString text() const;

private:
    QLabel* m_label;
};

} // namespace kex::ui
