#pragma once
// The find dialog: the number of a source document and its kind. Created for one use.
#include <QDialog>
#include <optional>
#include <string>

class QComboBox;
class QLineEdit;

namespace kex::ui {

struct FindRequest {
    std::string kind;   // FA, VC, PV, VP, VV, KA, PO
    std::string number; // as typed
};

class TFnajdid : public QDialog {
    Q_OBJECT
public:
    explicit TFnajdid(QWidget* parent);

    // Shows the dialog modally; the number and kind after "OK", nothing after "Zpět" or closing.
    std::optional<FindRequest> ask();
    // The kind of document of an item of "Typ dokladu"; no item chosen (-1) means a receipt.
    static const char* KindOfItem(int index);

private:
    QLineEdit* m_number;
    QComboBox* m_kind;
};

} // namespace kex::ui
