#pragma once
// The totals under "Účto" and "Saldo": how many lines (records) the working tables hold and their
// sums, as the server adds them up. Under "Účto" the difference of MD and DAL shows in red when
// it is not zero, since such a posting cannot be committed.
#include <QFrame>

#include "engine/PostingSession.h"

class QLabel;

namespace kex::ui {

class TotalsBar : public QFrame {
    Q_OBJECT
public:
    enum class Kind { Lines, Records };
    explicit TotalsBar(Kind kind, QWidget* parent = nullptr);

    void showSums(const WorkingSums& sums);
    void clear();
    // Whether the difference is shown as one (red): MD and DAL differ by half a tenth of a cent or more.
    bool differs() const { return m_differs; }

private:
    QLabel* value(const char* caption, const char* name);

    Kind m_kind;
    QLabel* m_count = nullptr;
    QLabel* m_md = nullptr;
    QLabel* m_dal = nullptr;
    QLabel* m_difference = nullptr;
    QLabel* m_castka = nullptr;
    bool m_differs = false;
};

} // namespace kex::ui
