#pragma once
// "Tervan05 - servis": the workstation and the company that files for it, in two collapsible
// panels. Every field and the check box are kept in the form-state store however the form
// closes; nothing else reads them.
#include <QDialog>
#include <QList>

class QCheckBox;
class QLineEdit;
class QSettings;
class QToolButton;

namespace kex::ui {

class TFmozno : public QDialog {
    Q_OBJECT
public:
    // `store` may be null (nothing kept); otherwise it must outlive the dialog.
    TFmozno(QWidget* parent, QSettings* store, const QString& workstationNumber);

    QToolButton* panelButton(int panel) const { return m_headers[panel]; }
    void done(int result) override;

public slots:
    // Opens one panel (collapsing the other) or collapses it.
    void togglePanel(int panel, bool open);

private:
    void save();

    QSettings* m_store;
    QList<QLineEdit*> m_fields;
    QCheckBox* m_centrum;
    QToolButton* m_headers[2];
    QWidget* m_bodies[2];
};

} // namespace kex::ui
